/*
 * The main window for loading M50 panel configurations: the operator picks a database alias, logs
 * in if the alias needs it, and gets a grid of panel rows with a blocks count for the current row.
 * Toolbar and menu actions then run one operation at a time against the selected panel or typed
 * connection values: writing its configuration from the database, saving it to a file, loading it
 * from a file, or opening the console and setup dialogs. Each operation is wrapped by
 * beginOperation and endOperation, which set busy_, disable every command, and always close the
 * connection afterwards. The window registers one records window with the library for its whole
 * lifetime, so connections have a handle to report to, and unregisters it on destruction.
 */
#include "zaltor/windows/panels/FmPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <new>

#include "zaltor/config/ConfigFile.h"
#include "zaltor/config/sequences/SavePanelToFile.h"
#include "zaltor/config/sequences/WriteFromDatabase.h"
#include "zaltor/config/sequences/WriteOperations.h"
#include "zaltor/shell/connect/CloseConnection.h"
#include "zaltor/shell/connect/ConnectByTable.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/panels/PanelsTexts.h"

namespace zaltor::windows {

namespace {

namespace names = panels_texts;

// Shows text as an information box under the shared caption; the overload below resolves a named
// text first.
void inform(shell::IEngineUi &ui, std::string_view text) {
    ui.showMessage(text, shell::kMessageCaption, shell::MessageIcon::Information);
}
void inform(shell::IEngineUi &ui, const i18n::TNamedText &text) { inform(ui, i18n::text(text)); }

// The main window takes no records of its own: the library still needs a window to send them to.
intptr_t ignoreRecords(void *, uint32_t, uintptr_t, intptr_t) { return 0; }

}  // namespace

// Builds the widgets first, because the gauge and the indicator wrap Gauge1 and StatusBar1; the
// records window is registered before any command can connect, and FormCreate runs last, once the
// signals are wired.
TFmPanels::TFmPanels(const TWindowsEnvironment &env, TWindowUi &ui, IWindowDialogs &dialogs,
                     const shell::TAliasList &aliases)
    : env_(env), ui_(ui), dialogs_(dialogs), aliases_(aliases) {
    setObjectName("FmPanels");
    setWindowTitle(qtText("Zaltor - загрузка конфигурации пультов M50"));
    setMinimumSize(580, 340);

    auto *central = new QWidget(this);
    AliasBox = new QComboBox(central);
    AliasBox->setObjectName("AliasBox");
    AliasBox->setMinimumContentsLength(16);
    AliasBtn = new QPushButton(qtText("Выбрать"), central);
    AliasBtn->setObjectName("AliasBtn");
    AliasBtn->setDefault(true);
    AliasBtn->setToolTip(qtText("Соединение с БД и загрузка списка панелей"));
    // Stays disabled until FormCreate finds at least one usable alias.
    AliasBtn->setEnabled(false);
    DBEditBloks = new QLineEdit(central);
    DBEditBloks->setObjectName("DBEditBloks");
    DBEditBloks->setReadOnly(true);
    DBEditBloks->setMaximumWidth(80);
    EFind = new QLineEdit(central);
    EFind->setObjectName("EFind");
    DBGridPanels = new QTableView(central);
    DBGridPanels->setObjectName("DBGridPanels");
    DBGridPanels->setModel(&model_);
    DBGridPanels->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridPanels->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridPanels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridPanels->verticalHeader()->hide();
    DBGridPanels->setWordWrap(false);
    DBGridPanels->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column sizes to its contents except the description, which takes the spare width.
    DBGridPanels->horizontalHeader()->setSectionResizeMode(TPanelListModel::kDescriptionColumn, QHeaderView::Stretch);
    Gauge1 = new QProgressBar(central);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, kGaugeMax);
    Gauge1->setValue(0);
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");

    auto *aliasRow = new QHBoxLayout;
    const auto label = [central](const char *name, const char *caption) {
        auto *l = new QLabel(qtText(caption), central);
        l->setObjectName(name);
        return l;
    };
    aliasRow->addWidget(label("Label1", "Alias в BDE:"));
    aliasRow->addWidget(AliasBox, 1);
    aliasRow->addWidget(AliasBtn);
    aliasRow->addSpacing(16);
    aliasRow->addWidget(label("Label2", "Число подключенных блоков:"));
    aliasRow->addWidget(DBEditBloks);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(label("Label3", "Поиск по названию:"));
    findRow->addWidget(EFind, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(aliasRow);
    layout->addLayout(findRow);
    layout->addWidget(DBGridPanels, 1);
    layout->addWidget(Gauge1);
    setCentralWidget(central);

    gauge_ = std::make_unique<TGaugeBar>(*Gauge1);
    indicator_ = std::make_unique<TOperationIndicator>(*this, *StatusBar1, ui_, env_.state);
    // The engine UI shows its operation indicator through this pointer; the destructor clears it
    // before indicator_ is destroyed.
    ui_.setIndicator(indicator_.get());
    // The handle the library reports records to; the destructor unregisters it only when it is
    // nonzero.
    recordWindow_ = env_.windows.RegisterWindow(&ignoreRecords, nullptr);
    buildCommands();

    connect(AliasBtn, &QPushButton::clicked, this, &TFmPanels::AliasBtnClick);
    connect(EFind, &QLineEdit::textChanged, this, &TFmPanels::EFindChange);
    // Moving the current row refreshes the blocks count.
    connect(DBGridPanels->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFmPanels::showBlocks);
    FormCreate(aliases);
}

// Runs before the members are destroyed, so the UI stops using the indicator while it still
// exists.
TFmPanels::~TFmPanels() {
    ui_.setIndicator(nullptr);
    if (recordWindow_ != 0) env_.windows.UnregisterWindow(recordWindow_);
}

// Creates an action owned by the window and keeps it in commands_, so Bttns can enable or disable
// every command at once.
QAction *TFmPanels::addCommand(const char *name, const char *text, QStyle::StandardPixmap icon) {
    auto *action = new QAction(style()->standardIcon(icon), qtText(text), this);
    action->setObjectName(name);
    action->setToolTip(qtText(text));
    action->setStatusTip(qtText(text));
    commands_ << action;
    return action;
}

void TFmPanels::buildCommands() {
    QAction *refresh = addCommand("NewBtn", "Обновить список панелей", QStyle::SP_BrowserReload);
    QAction *load = addCommand("FromFileBtn", "Загрузить конфигурацию из файла", QStyle::SP_DialogOpenButton);
    // The load and save actions carry their tag as a property, and their slots pass the same tag
    // to FromFileClick.
    load->setProperty("Tag", kFileLoadTag);
    QAction *write = addCommand("FromBDBtn", "Загрузить конфигурацию из БД", QStyle::SP_ArrowDown);
    QAction *save = addCommand("ToFileBtn", "Выгрузить конфигурацию в файл", QStyle::SP_DialogSaveButton);
    save->setProperty("Tag", kFileSaveTag);
    QAction *console = addCommand("btnZaltor", "Проверить связь с панелью", QStyle::SP_ComputerIcon);
    console->setProperty("Tag", 300);
    QAction *panelConsole = addCommand("ConsoleBtn", "Консоль подключения панели", QStyle::SP_FileDialogDetailedView);
    QAction *about = addCommand("N8", "О программе", QStyle::SP_MessageBoxInformation);
    QAction *quit = addCommand("CloseBtn", "Выход", QStyle::SP_DialogCloseButton);

    connect(refresh, &QAction::triggered, this, &TFmPanels::NewBtnClick);
    connect(load, &QAction::triggered, this, [this] { FromFileClick(kFileLoadTag); });
    connect(write, &QAction::triggered, this, &TFmPanels::FromBDClick);
    connect(save, &QAction::triggered, this, [this] { FromFileClick(kFileSaveTag); });
    connect(console, &QAction::triggered, this, &TFmPanels::btnZaltorClick);
    connect(panelConsole, &QAction::triggered, this, &TFmPanels::ConsoleClick);
    connect(about, &QAction::triggered, this, &TFmPanels::N8Click);
    // Closing goes through closeEvent, which refuses while an operation is busy.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *commands = menuBar()->addMenu(qtText("Команды"));
    commands->setObjectName("mnuCommands");
    // ConsoleBtn appears in the menu only; the toolbar lists the other commands.
    commands->addActions({refresh, write, save, load, console, panelConsole});
    commands->addSeparator();
    commands->addAction(quit);
    QMenu *help = menuBar()->addMenu(qtText("Справка"));
    help->setObjectName("mnuHelp");
    help->addAction(about);
    QToolBar *toolbar = addToolBar(qtText("Команды"));
    toolbar->setObjectName("ToolBar1");
    toolbar->setMovable(false);
    toolbar->addActions({refresh, write, save, load, console});
    toolbar->addSeparator();
    toolbar->addActions({about, quit});
}

// Lists only the aliases usableAliases keeps; with none, the box stays empty and AliasBtn
// disabled.
void TFmPanels::FormCreate(const shell::TAliasList &aliases) {
    AliasBox->addItems(usableAliases(aliases));
    if (AliasBox->count() == 0) return;
    AliasBox->setCurrentIndex(0);
    AliasBtn->setEnabled(true);
}

void TFmPanels::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    raise();
    activateWindow();
}

void TFmPanels::closeEvent(QCloseEvent *event) {
    // An operation runs nested in the event loop; it ends through the abort request, not here.
    if (busy_) event->ignore();
    else QMainWindow::closeEvent(event);
}

// -1 when the grid has no current index.
int TFmPanels::currentRow() const {
    const QModelIndex current = DBGridPanels->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A panel number only when the table is open, the row exists and its nct is not null; otherwise
// nullopt, and FromBDClick then does nothing.
std::optional<int> TFmPanels::currentPanel() const {
    const int row = currentRow();
    if (!panelsOpen_ || row < 0 || size_t(row) >= model_.rows().size()) return std::nullopt;
    const QVariant &nct = model_.rows()[size_t(row)].nct;
    if (nct.isNull()) return std::nullopt;
    return nct.toInt();
}

// Drops the previous connection and list first, so a cancelled or failed login leaves an empty
// window instead of the old alias's panels.
void TFmPanels::AliasBtnClick() {
    dmod_.disconnect();
    panelsOpen_ = false;
    model_.setRows({});
    DBEditBloks->clear();
    EFind->clear();
    const auto alias = aliases_.find(AliasBox->currentText().toStdString());
    if (!alias) return;
    // Loops until connected: with a login dialog, a wrong login is reported and asked for again;
    // cancelling the dialog ends the attempt.
    for (;;) {
        shell::TDatabaseLogin login;
        const bool loginAsked = asksForLogin(*alias);
        if (loginAsked) {
            const auto typed = dialogs_.askLogin(AliasBox->currentText(), lastUserName_);
            if (!typed) return;
            lastUserName_ = typed->userName;
            login = *typed;
        }
        std::string error;
        if (dmod_.connect(*alias, login, &error)) break;
        // Without a login to retry, the reason is all the operator can act on.
        if (!loginAsked) return inform(ui_, error);
        inform(ui_, names::PAN_WrongLogin);
    }
    LoadPanels();
}

// panelsOpen_ records whether the table could be read at all, apart from whether it has rows; on
// failure the grid is emptied.
bool TFmPanels::openPanels() {
    std::optional<std::vector<TPanelRow>> rows = dmod_.panels();
    panelsOpen_ = rows.has_value();
    model_.setRows(rows ? std::move(*rows) : std::vector<TPanelRow>{});
    showBlocks();
    return panelsOpen_;
}

// Shows empty text when no panel is current or the blocks query gives nothing.
void TFmPanels::showBlocks() {
    const std::optional<int> panel = currentPanel();
    const std::optional<int> blocks = panel ? dmod_.blocks(*panel) : std::nullopt;
    DBEditBloks->setText(blocks ? QString::number(*blocks) : QString());
}

// Tells apart a table that could not be read from one with no rows, and selects the first row
// otherwise.
void TFmPanels::LoadPanels() {
    if (!openPanels()) {
        inform(ui_, names::PAN_NoPanelTable);
        return;
    }
    if (model_.rows().empty()) {
        inform(ui_, names::PAN_NoPanels);
        return;
    }
    DBGridPanels->selectRow(0);
}

// Refreshes only with a database connection and, unlike LoadPanels, shows no message when the
// table fails or is empty.
void TFmPanels::NewBtnClick() {
    if (!dmod_.connected()) return;
    if (openPanels() && !model_.rows().empty()) DBGridPanels->selectRow(0);
}

// Empty text goes back to row 0; otherwise findDescription's row is used, and a negative or
// out-of-range result leaves the selection as it is.
void TFmPanels::EFindChange(const QString &text) {
    if (!panelsOpen_) return;
    const int row = text.isEmpty() ? 0 : model_.findDescription(text);
    if (row >= 0 && size_t(row) < model_.rows().size()) DBGridPanels->selectRow(row);
}

// AliasBtn is re-enabled only when there is an alias to choose.
void TFmPanels::Bttns(bool enabled) {
    for (QAction *command : commands_) command->setEnabled(enabled);
    AliasBox->setEnabled(enabled);
    AliasBtn->setEnabled(enabled && AliasBox->count() > 0);
    EFind->setEnabled(enabled);
    DBEditBloks->setEnabled(enabled);
}

// busy_ makes closeEvent refuse; env_.state.operation starts true and is then overwritten by the
// connect result.
void TFmPanels::beginOperation() {
    busy_ = true;
    env_.state.operation = true;
    Bttns(false);
    ui_.showIndicator();
}

// The clean-up of every path: the connection closed (errors ignored), the controls back.
void TFmPanels::endOperation(shell::EngineContext &ctx, shell::PanelConnection &connection) {
    // Exceptions from closing are swallowed so the controls always come back and busy_ is always
    // cleared.
    try {
        shell::closeConnection(ctx, connection);
    } catch (...) {
    }
    Bttns(true);
    busy_ = false;
}

// Connects by the selected panel's table row and writes its configuration from the database;
// exceptions are swallowed so endOperation always runs.
void TFmPanels::FromBDClick() {
    const std::optional<int> panel = currentPanel();
    if (!panel) return;
    beginOperation();
    shell::EngineContext ctx = env_.context(ui_, gauge_.get());
    shell::PanelConnection connection;
    try {
        env_.state.operation = shell::connectByTable(ctx, dmod_.database(), *panel, recordWindow_, nullptr, connection);
        if (env_.state.operation) {
            ConfigImage image;
            writeFromDatabase(ctx, connection, dmod_.database(), *panel, image);
        } else {
            inform(ui_, names::PAN_NoPanelLink);
        }
    } catch (...) {
    }
    endOperation(ctx, connection);
    // Guarded on its own so a failure here cannot escape the slot.
    try {
        ui_.hideIndicator();
    } catch (...) {
    }
}

// With no database connection: no panel and the manual item. Connected but no current panel:
// nullopt. Otherwise the panel number and an item text built from the row's description and port.
std::optional<TParameterRequest> TFmPanels::connectionRequest() const {
    if (!dmod_.connected()) return TParameterRequest{std::nullopt, QString(), false, true};
    const std::optional<int> panel = currentPanel();
    if (!panel) return std::nullopt;
    const TPanelRow &row = model_.rows()[size_t(currentRow())];
    const std::string item =
        i18n::format(names::PAN_FromDatabase, {row.description.toStdString(), row.port.toString().toStdString()});
    return TParameterRequest{panel, qtText(item), true, false};
}

// The table row is used only when there is a panel number and the operator kept the table item;
// otherwise typed values, with the network fields copied only when CBNCX was ticked.
bool TFmPanels::openConnection(shell::EngineContext &ctx, const console::ConsoleForm &form,
                               const TParameterRequest &request, shell::PanelConnection &connection) {
    if (request.panelNumber && !form.manualSelected)
        return shell::connectByTable(ctx, dmod_.database(), *request.panelNumber, recordWindow_, nullptr, connection);
    connection.address = form.address;
    connection.line = form.line;
    connection.portNumber = form.portNumber;
    if (form.viaNetController) {
        connection.host = form.host;
        connection.networkPort = form.networkPort;
    }
    return shell::connectByValues(ctx, connection, recordWindow_, nullptr);
}

// Before the panel is connected: a file that must not be written never reaches it.
bool TFmPanels::readLoadFile(const std::string &file, RecordBuffer &buffer) {
    // An empty refusal means the file was read and may be written.
    const std::string refusal = loadWriteRefusal(loadConfigFile(file, buffer), false);
    if (refusal.empty()) return true;
    ui_.showMessage(i18n::format(names::PAN_FileReadError, {file}) + "\n" + refusal, shell::kErrorCaption,
                    shell::MessageIcon::Error);
    return false;
}

// Save reads the panel into the file; load writes the buffer's records and reports only a Failed
// result.
void TFmPanels::saveOrLoad(shell::EngineContext &ctx, shell::PanelConnection &connection, int tag,
                           const std::string &file, RecordBuffer &buffer) {
    if (tag == kFileSaveTag) {
        savePanelToFile(ctx, connection, buffer, file);
        return;
    }
    ConfigImage image;
    if (writeFromRecords(ctx, connection, buffer, image) == SequenceResult::Failed)
        ui_.showMessage(i18n::text(names::PAN_LoadFailed), shell::kErrorCaption, shell::MessageIcon::Information);
}

// Asks for the connection before the file, checks that a load file exists, and reads it before
// connecting, so a cancelled dialog or a refused file ends the command before any operation
// starts.
void TFmPanels::FromFileClick(int tag) {
    std::optional<TParameterRequest> request = connectionRequest();
    std::optional<console::ConsoleForm> form;
    if (request) {
        form = dialogs_.chooseConnection(*request);
        if (!form) return;
    }
    const QString file = tag == kFileSaveTag ? dialogs_.chooseSaveFile() : dialogs_.chooseLoadFile();
    if (file.isEmpty()) return;
    if (tag == kFileLoadTag && !QFileInfo::exists(file)) {
        ui_.showMessage(i18n::format(names::PAN_FileNotFound, {file.toStdString()}), shell::kErrorCaption,
                        shell::MessageIcon::Error);
        return;
    }
    // Allocated on the heap inside try: a bad_alloc is reported to the operator and the command
    // ends before connecting.
    std::unique_ptr<RecordBuffer> buffer;
    try {
        buffer = std::make_unique<RecordBuffer>();
    } catch (const std::bad_alloc &) {
        ui_.showMessage(i18n::text(names::PAN_OutOfMemory), shell::kErrorCaption, shell::MessageIcon::Error);
        return;
    }
    if (tag == kFileLoadTag && !readLoadFile(file.toStdString(), *buffer)) return;
    beginOperation();
    shell::EngineContext ctx = env_.context(ui_, gauge_.get());
    shell::PanelConnection connection;
    try {
        if (form) env_.state.operation = openConnection(ctx, *form, *request, connection);
        if (form && env_.state.operation) saveOrLoad(ctx, connection, tag, file.toStdString(), *buffer);
    } catch (...) {
    }
    endOperation(ctx, connection);
    // The success message depends on env_.state.operation as it stands after the connection
    // attempt.
    if (env_.state.operation) inform(ui_, names::PAN_OperationDone);
}

void TFmPanels::btnZaltorClick() { dialogs_.runSetup(); }

// The console on its own, with the selected panel as its database entry.
void TFmPanels::ConsoleClick() {
    const std::optional<TParameterRequest> request = connectionRequest();
    // Without a request the console starts with no panel and the manual item, the same request
    // used when there is no database connection.
    dialogs_.runConsole(request ? *request : TParameterRequest{std::nullopt, QString(), false, true});
}

void TFmPanels::N8Click() { dialogs_.showAbout(); }

}  // namespace zaltor::windows
