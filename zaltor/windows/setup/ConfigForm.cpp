/*
 * A dialog that edits, connects and commands a list of connection entries. The list is read from a
 * file when the dialog is built and written back when it is destroyed. A grid shows one row per
 * entry, and a two-column editor shows the selected entry's parameters. Changing the row runs
 * select, then readEditor to commit the old row, then showEntry to fill the new one, then
 * updateActions. Each editor change goes back through readEditor into the entry and the grid.
 * Connect, disconnect and commands act on the current entry through the shared connectionEnv_, and
 * their notes land in live_'s two panes. The flags connecting_ and filling_ stop re-entry while a
 * connect runs or the editor is being filled.
 */
#include "zaltor/windows/setup/ConfigForm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <ctime>

#include "zaltor/console/OperatorCommands.h"
#include "zaltor/setup/ConnectionFile.h"
#include "zaltor/setup/SetupCommands.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/setup/ConfigFormTexts.h"

namespace zaltor::windows {

namespace {

namespace names = config_texts;

// Grid column indexes; GridColumns is the column count (4), used both for the table width and for
// refreshGrid's cell array.
enum GridColumn { RowNumber, Kind, Host, Address, GridColumns };

// The command actions in Tag order.
constexpr const char *kCommandNames[] = {"CommandStopReq",     "CommandStartReq",    "CommandSetTime",
                                         "CommandStopAlarm",   "CommandResetBuffer", "CommandGetZoneInfo",
                                         "CommandGuardOn",     "CommandGuardOff"};

}  // namespace

// connectionEnv_ carries the calls, the ui, the clock, the shared line numbering and the log name
// to every entry; its progress callback stays empty until pbStat exists further down.
TConfigForm::TConfigForm(const TWindowsEnvironment &env, shell::IEngineUi &ui, QWidget *parent,
                         std::filesystem::path listFile, setup::LineNumbers &lines)
    : QDialog(parent),
      env_(env),
      ui_(ui),
      listFile_(std::move(listFile)),
      connectionEnv_{env.calls, ui, env.clock, lines, "Zaltor.log", {}} {
    setObjectName("ConfigForm");
    setWindowTitle(QString::fromUtf8("Параметры подключения панели"));
    setMinimumSize(620, 450);

    // The row count is fixed at kConnectionCount, while refreshGrid writes only entries_.size()
    // rows, so any extra rows stay blank.
    grdConn = new QTableWidget(int(setup::kConnectionCount), GridColumns, this);
    grdConn->setObjectName("grdConn");
    grdConn->setHorizontalHeaderLabels({"", qtText(names::IDS_ColKind), qtText(names::IDS_ColAddress), ""});
    grdConn->verticalHeader()->hide();
    grdConn->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConn->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConn->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConn->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdConn->horizontalHeader()->setStretchLastSection(true);
    grdConn->verticalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance('W') + 2);
    grdConn->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // Starts with no rows; showEntry sizes it to the selected entry's parameter list.
    veProps = new QTableWidget(0, 2, this);
    veProps->setObjectName("veProps");
    veProps->setHorizontalHeaderLabels({qtText(names::IDS_ColParameter), qtText(names::IDS_ColValue)});
    veProps->verticalHeader()->hide();
    veProps->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    veProps->horizontalHeader()->setStretchLastSection(true);

    pbStat = new QProgressBar(this);
    pbStat->setObjectName("pbStat");
    pbStat->hide();
    updZone = new QSpinBox(this);
    updZone->setObjectName("updZone");
    // CommandExecute casts the zone to uint8_t, and 1..200 fits in that byte.
    updZone->setRange(1, 200);
    if (auto *edit = updZone->findChild<QLineEdit *>()) edit->setObjectName("edZone");
    btnClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    btnClose->setObjectName("btnClose");
    // Close rejects, and every reject goes through done(), which disconnects before the dialog
    // closes.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *lists = new QHBoxLayout;
    lists->addWidget(grdConn, 1);
    lists->addWidget(veProps, 1);
    auto *panes = new QSplitter(Qt::Vertical, this);
    // buildPane sets mmEvents and mmDesc through its reference parameter, so both exist before
    // live_ is built below; the pane buttons' handlers use live_ only when they are pressed.
    panes->addWidget(buildPane(mmEvents, "mmEvents", "Протокол", true));
    panes->addWidget(buildPane(mmDesc, "mmDesc", "Расшифровка", false));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pbStat, 1);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildActions());
    layout->addLayout(lists);
    layout->addWidget(panes, 1);
    layout->addLayout(bottom);

    live_ = std::make_unique<TLivePanes>(*mmEvents, *mmDesc, console::kSetupPaneLimit, env_.windows);
    // Connect reports its progress here; the bar takes max as its upper bound and position as its
    // value.
    connectionEnv_.progress = [this](int max, int position) {
        pbStat->setRange(0, max);
        pbStat->setValue(position);
    };
    // An unreadable or missing file falls back to the default list; every entry then gets the same
    // window from live_, so the messages of all connected panels reach the same two panes.
    entries_ = setup::readConnectionFile(listFile_).value_or(setup::defaultConnections());
    for (setup::TConnection &entry : entries_) entry.window = live_->window();

    // Only the new row is taken from the signal; a cleared selection arrives as -1 and select maps
    // it to no entry.
    connect(grdConn, &QTableWidget::currentCellChanged, this, [this](int row) { select(row); });
    // itemChanged also fires while showEntry fills the table; readEditor ignores those changes
    // through filling_.
    connect(veProps, &QTableWidget::itemChanged, this, [this] { readEditor(); });
    // current_ is still -1 here, so updateActions leaves every action disabled until a row is
    // chosen.
    refreshGrid();
    updateActions();
    resize(900, 640);
}

TConfigForm::~TConfigForm() {
    // A form destroyed without being closed still disconnects here; the write's result is not
    // checked.
    disconnectAll();
    setup::writeConnectionFile(listFile_, entries_);  // a list that cannot be written is only lost
}

// The connection actions and the zone field on one row, the commands on the next.
QWidget *TConfigForm::buildActions() {
    auto *rows = new QWidget(this);
    auto *bar = new QToolBar(rows);
    bar->setObjectName("ToolBar1");
    itemConnect_ = bar->addAction(QString::fromUtf8("Подключиться"), this, &TConfigForm::ItemConnectExecute);
    itemConnect_->setObjectName("ItemConnect");
    itemDisconnect_ = bar->addAction(QString::fromUtf8("Отключиться"), this, &TConfigForm::ItemDisconnectExecute);
    itemDisconnect_->setObjectName("ItemDisconnect");
    bar->addSeparator();
    auto *zoneLabel = new QLabel(QString::fromUtf8("Номер зоны:"), bar);
    zoneLabel->setObjectName("lblZone");
    bar->addWidget(zoneLabel);
    bar->addWidget(updZone);
    auto *commandBar = new QToolBar(rows);
    commandBar->setObjectName("ToolBar2");
    // The tag is the index into kCommandNames and also the argument passed to setupCommandForTag
    // and CommandExecute, so the order of the names must match the tag order.
    for (int tag = 0; tag < int(std::size(kCommandNames)); ++tag) {
        const auto command = setup::setupCommandForTag(tag);
        QAction *action =
            commandBar->addAction(qtText(console::commandCaption(*command)), this, [this, tag] { CommandExecute(tag); });
        action->setObjectName(kCommandNames[tag]);
        action->setProperty("Tag", tag);
        commands_.push_back(action);
    }
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(commandBar);
    return rows;
}

QWidget *TConfigForm::buildPane(QPlainTextEdit *&memo, const char *name, const char *caption, bool raw) {
    auto *pane = new QWidget(this);
    memo = new QPlainTextEdit(pane);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setUndoRedoEnabled(false);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *pause = new QPushButton(QString::fromUtf8("Пауза"), pane);
    pause->setCheckable(true);
    auto *save = new QPushButton(QString::fromUtf8("Сохранить"), pane);
    auto *clear = new QPushButton(QString::fromUtf8("Очистить"), pane);
    auto *copy = new QPushButton(QString::fromUtf8("Копировать"), pane);
    // Drops the two-letter prefix: "mmDesc" gives "Desc", so the buttons become "btnPauseDesc",
    // "btnSaveDesc" and so on, and the label becomes "lblDesc".
    const QString suffix = QString::fromLatin1(name).mid(2);
    pause->setObjectName("btnPause" + suffix);
    save->setObjectName("btnSave" + suffix);
    clear->setObjectName("btnClear" + suffix);
    copy->setObjectName("btnCopy" + suffix);
    // raw picks the pane: true for the raw protocol pane, false for the described one.
    connect(pause, &QPushButton::toggled, this,
            [this, raw](bool on) { raw ? live_->setRawPaused(on) : live_->setDescribedPaused(on); });
    connect(save, &QPushButton::clicked, this,
            [this, raw] { savePaneLines(this, raw ? live_->rawLog() : live_->describedLog(), ui_); });
    connect(clear, &QPushButton::clicked, this, [this, raw] { raw ? live_->clearRaw() : live_->clearDescribed(); });
    connect(copy, &QPushButton::clicked, memo, &QPlainTextEdit::copy);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QString::fromUtf8(caption), pane);
    title->setObjectName("lbl" + suffix);
    header->addWidget(title, 1);
    for (QPushButton *b : {pause, save, clear, copy}) {
        // Buttons in a QDialog are auto-default, so without this, Enter could press a pane button
        // instead of doing nothing.
        b->setAutoDefault(false);
        header->addWidget(b);
    }
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(memo, 1);
    return pane;
}

// Every item is rebuilt on each call. Row index 1 with host "ncx-hall", address 12 and viaNcx set
// gives "2", the kind text, "ncx-hall", "12"; without viaNcx the host cell is empty. Connected
// entries are drawn bold.
void TConfigForm::refreshGrid() {
    for (int row = 0; row < int(entries_.size()); ++row) {
        const setup::TConnection &entry = entries_[size_t(row)];
        const QString cells[GridColumns] = {QString::number(row + 1), qtText(entry.kindText()),
                                            entry.viaNcx ? QString::fromStdString(entry.host) : QString(),
                                            QString::number(entry.address)};
        QFont font = grdConn->font();
        font.setBold(entry.connected);
        for (int column = 0; column < GridColumns; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setFont(font);
            grdConn->setItem(row, column, item);
        }
    }
}

// Connect needs a selected entry that is not connected; Disconnect and the commands need the
// selected entry connected. All three stay off while a connect is running.
void TConfigForm::updateActions() {
    const bool selected = current_ >= 0;
    const bool connected = selected && entries_[size_t(current_)].connected;
    itemConnect_->setEnabled(selected && !connected && !connecting_);
    itemDisconnect_->setEnabled(connected && !connecting_);
    for (QAction *command : commands_) command->setEnabled(connected && !connecting_);
}

// Another row: the editor goes back into the entry it showed first; a row it cannot be read
// into keeps the selection where it was.
void TConfigForm::select(int row) {
    // A change arriving during a connect is ignored, and so is a repeat of the current row.
    if (row == current_ || connecting_) return;
    // If the old entry cannot take the editor's rows, the grid goes back to the old row. The
    // signal blocker keeps that setCurrentCell from calling select again.
    if (current_ >= 0 && !readEditor()) {
        const QSignalBlocker block(grdConn);
        grdConn->setCurrentCell(current_, RowNumber);
        return;
    }
    current_ = row >= 0 && row < int(entries_.size()) ? row : -1;
    showEntry();
    updateActions();
}

void TConfigForm::showEntry() {
    // setItem fires itemChanged; with filling_ set, readEditor leaves the entry alone during the
    // fill.
    filling_ = true;
    veProps->setRowCount(0);
    if (current_ >= 0) {
        const setup::TConnection &entry = entries_[size_t(current_)];
        const std::vector<setup::EditorRow> rows = entry.toEditor();
        veProps->setRowCount(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            const setup::EditorRow &row = rows[size_t(i)];
            auto *key = new QTableWidgetItem(qtText(row.key));
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            veProps->setItem(i, 0, key);
            auto *value = new QTableWidgetItem(qtText(row.value));
            // A connected entry shows every value read-only, which is why connect and disconnect
            // call showEntry again afterwards.
            const bool editable = !row.readOnly && !entry.connected;
            if (!editable) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
            veProps->setItem(i, 1, value);
            // A pick list becomes a combo over the value cell. Its choice is copied into the value
            // item, which fires itemChanged and so reaches readEditor. The starting text is set
            // before the connect, so it is not echoed back.
            if (!row.pickList.empty() && editable) {
                auto *pick = new QComboBox(veProps);
                for (const std::string &choice : row.pickList) pick->addItem(qtText(choice));
                pick->setCurrentText(qtText(row.value));
                connect(pick, &QComboBox::currentTextChanged, this, [value](const QString &text) { value->setText(text); });
                veProps->setCellWidget(i, 1, pick);
            }
        }
    }
    filling_ = false;
}

// Each edit goes into the current entry at once.
bool TConfigForm::readEditor() {
    // Nothing to read counts as success, so select may move on.
    if (filling_ || current_ < 0) return true;
    std::vector<setup::EditorRow> rows;
    for (int i = 0; i < veProps->rowCount(); ++i) {
        const QTableWidgetItem *key = veProps->item(i, 0);
        const QTableWidgetItem *value = veProps->item(i, 1);
        // A missing cell returns false, and select then keeps the old row selected.
        if (key == nullptr || value == nullptr) return false;
        // Only keys and values are rebuilt; the read-only flags and pick lists are not needed to
        // read the rows back.
        rows.push_back({key->text().toStdString(), value->text().toStdString(), false, {}});
    }
    setup::TConnection &entry = entries_[size_t(current_)];
    if (entry.connected) return true;  // a connected entry's rows are read-only
    const bool read = entry.fromEditor(rows);
    // The grid is refreshed whatever fromEditor returns, so it shows the entry as it now stands.
    refreshGrid();
    return read;
}

void TConfigForm::ItemConnectExecute() {
    if (current_ < 0 || connecting_ || entries_[size_t(current_)].connected) return;
    setup::TConnection &entry = entries_[size_t(current_)];
    // Connect runs inside this call. Until it returns, connecting_ disables the actions, blocks
    // row changes and makes done() refuse, and the Close button is greyed.
    connecting_ = true;
    updateActions();
    pbStat->setValue(0);
    pbStat->show();
    btnClose->setEnabled(false);
    live_->note(i18n::text(names::IDS_NoteConnect));
    const bool connected = entry.Connect(connectionEnv_);
    const std::string_view outcome = i18n::text(connected ? names::IDS_Connected : names::IDS_NotConnected);
    live_->note(outcome);
    // The outcome goes to the described pane and also to a message box.
    ui_.showMessage(outcome, setup::kSetupCaption, shell::MessageIcon::Information);
    connecting_ = false;
    refreshGrid();
    pbStat->hide();
    btnClose->setEnabled(true);
    showEntry();
    updateActions();
}

void TConfigForm::ItemDisconnectExecute() {
    if (current_ < 0 || connecting_) return;
    setup::TConnection &entry = entries_[size_t(current_)];
    live_->note(i18n::text(names::IDS_NoteDisconnect));
    entry.Disconnect(connectionEnv_);
    refreshGrid();
    // The done note is written only if the entry reports itself disconnected after the call.
    if (!entry.connected) live_->note(i18n::text(names::IDS_Disconnected));
    showEntry();
    updateActions();
}

void TConfigForm::CommandExecute(int tag) {
    const std::optional<console::OperatorCommand> command = setup::setupCommandForTag(tag);
    // Commands go only to a connected, selected entry and never during a connect; a tag without a
    // command is ignored.
    if (!command || current_ < 0 || connecting_ || !entries_[size_t(current_)].connected) return;
    std::string echo = "=> " + std::string(console::commandCaption(*command));
    if (console::commandTakesZone(*command))
        echo += i18n::format(names::IDS_ZoneEcho, {std::to_string(updZone->value())});
    if (*command == console::OperatorCommand::SetTime) {
        // The time comes from the environment's wall clock and is shown in local time, so the echo
        // follows TZ.
        const std::time_t now = std::time_t(env_.clock.wallSeconds());
        std::tm local{};
        localtime_r(&now, &local);
        // "%H:%M" needs 6 bytes including the terminator, which fits in 8.
        char time[8];
        std::strftime(time, sizeof time, "%H:%M", &local);
        echo += std::string(" - ") + time;
    }
    live_->note(echo);
    // The zone is passed with every command, whether or not the command uses one.
    entries_[size_t(current_)].SendCommand(connectionEnv_, *command, uint8_t(updZone->value()));
}

void TConfigForm::disconnectAll() {
    for (setup::TConnection &entry : entries_)
        if (entry.connected) entry.Disconnect(connectionEnv_);
}

void TConfigForm::done(int result) {
    // While a connect is running, the dialog cannot be closed by any route.
    if (connecting_) return;
    disconnectAll();
    // The grid is redrawn so the disconnected entries lose their bold before the dialog closes.
    refreshGrid();
    QDialog::done(result);
}

}  // namespace zaltor::windows
