/*
 * Builds and drives the panel connection console: the parameter fields, a column of operator
 * command buttons, two log panes over a placeholder picture, and the dialog buttons. The
 * constructor needs a fixed order. The controls come first, then TLivePanes over the pane memos,
 * then the engine link using the live panes' window handle and the progress bar, then View.
 * ConsoleSession comes last because it uses the link and the view, and prepare needs the session.
 * Button handlers check connecting_ and pass the work to the session, which answers through View.
 * The pane buttons share handlers and are told apart by their Tag property.
 */
#include "zaltor/windows/console/FmChoise.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "zaltor/windows/console/EngineConsoleLink.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {
namespace {

// Pane tags; paneByTag treats every tag other than kRawTag as the described pane.
constexpr int kRawTag = 1;
constexpr int kDescribedTag = 2;

QSpinBox *spinBox(QWidget *parent, const char *name, const char *editName) {
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The spin box's own line edit stands for the edit field beside the up-down control.
    if (auto *edit = spin->findChild<QLineEdit *>()) edit->setObjectName(QString::fromLatin1(editName));
    return spin;
}

void setRange(QSpinBox &spin, const console::FieldRange &range) {
    // The range is set first so that the initial value is not clamped to the previous range.
    spin.setRange(range.min, range.max);
    spin.setValue(range.initial);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QWidget *buddy) {
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// Label and field pairs in the grid's rows 1.. from `column` on.
void addRows(QGridLayout &grid, int column, std::initializer_list<std::pair<QLabel *, QWidget *>> rows) {
    // Row 0 is left for the group box that buildParameters puts above the rows.
    int row = 1;
    for (const auto &[caption, field] : rows) {
        grid.addWidget(caption, row, column);
        // For column 2, the labels go in column 2 and the fields in column 3, on rows 1 to 3.
        grid.addWidget(field, row++, column + 1);
    }
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int tag = 0) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Tag 0 means no property; the OK and Close buttons have none.
    if (tag != 0) b->setProperty("Tag", tag);
    // Keeps Enter from pressing a button just because it has focus.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Passes the session's callbacks to the window's panes, message boxes and buttons.
class TFmChoise::View final : public console::ConsoleView {
public:
    explicit View(TFmChoise &window) : w_(window) {}
    void note(std::string_view line) override { w_.note(line); }
    void showMessage(std::string_view message) override {
        w_.ui_.showMessage(message, shell::kMessageCaption, shell::MessageIcon::Information);
    }
    // The session turns off OK and Close together; done also refuses to close while connecting_ is
    // set.
    void setDialogButtonsEnabled(bool enabled) override {
        w_.btnOk_->setEnabled(enabled);
        w_.btnClose_->setEnabled(enabled);
    }
    // Resetting progress only clears the bar's value; its range is left as set.
    void resetProgress() override { w_.pb1_->setValue(0); }

private:
    TFmChoise &w_;
};

TFmChoise::TFmChoise(const TWindowsEnvironment &env, shell::IEngineUi &ui, std::function<QSqlDatabase()> database,
                     QWidget *parent)
    : QDialog(parent), env_(env), ui_(ui) {
    setObjectName(QStringLiteral("FmChoise"));
    setWindowTitle(QStringLiteral("Параметры подключения панели"));
    buildControls();

    // Needs the memos, so it must run after buildControls.
    live_ = std::make_unique<TLivePanes>(*raw_.memo, *described_.memo, console::kConsolePaneLimit, env_.windows);
    // The link reports progress on pb1_ and registers the live panes' window as the target for
    // line records.
    link_ = std::make_unique<TEngineConsoleLink>(env_, ui_, *pb1_, std::move(database), live_->window());
    view_ = std::make_unique<View>(*this);
    session_ = std::make_unique<console::ConsoleSession>(*link_, *view_);
    // Starts as a default showing: with no panel number, the manual choice is selected.
    prepare(TParameterRequest{}, true);

    // Room for a few dozen lines in each pane; the user cannot shrink it below this.
    adjustSize();
    // Keeps the larger size in each direction, e.g. a size hint of 500×700 becomes 640×700.
    resize(size().expandedTo(QSize(640, 600)));
    setMinimumSize(size());
}

// Runs even if the window was never shown, so any open connection is closed and its window
// unregistered.
TFmChoise::~TFmChoise() { session_->closeWindow(); }

// ---------------------------------------------------------------------------------------------
// Controls

void TFmChoise::buildControls() {
    auto *layout = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives spare width to the parameters, not the command column.
    topLayout->addWidget(buildParameters(), 1);
    topLayout->addWidget(buildPanelOps());
    layout->addWidget(top);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlArea"));
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    image1_ = new QLabel(area);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setAlignment(Qt::AlignCenter);
    image1_->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96, 96));
    image1_->setMinimumHeight(120);
    areaLayout->addWidget(image1_, 1);
    // Both panes visible: each takes half of the area; one visible: all of it.
    areaLayout->addWidget(buildPane(raw_, kRawTag, QStringLiteral("Events"), QStringLiteral("Протокол")), 1);
    areaLayout->addWidget(
        buildPane(described_, kDescribedTag, QStringLiteral("DescEvents"), QStringLiteral("Расшифровка")), 1);
    layout->addWidget(area, 1);
    layout->addWidget(buildButtons());

    // Only the described pane is visible at first; paneShown then sets the toggles and hides the
    // picture.
    raw_.panel->hide();
    paneShown();
}

QWidget *TFmChoise::buildParameters() {
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("pnlParams"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    rgParams_ = new QGroupBox(box);
    rgParams_->setObjectName(QStringLiteral("RGParams"));
    auto *group = new QVBoxLayout(rgParams_);
    rbDatabase_ = new QRadioButton(rgParams_);
    rbDatabase_->setObjectName(QStringLiteral("RGParamsItem0"));
    rbManual_ = new QRadioButton(QStringLiteral("&Указать вручную"), rgParams_);
    rbManual_->setObjectName(QStringLiteral("RGParamsItem1"));
    group->addWidget(rbDatabase_);
    group->addWidget(rbManual_);
    // In the two-button group, any change of choice toggles rbManual_, so one connection covers
    // both buttons.
    QObject::connect(rbManual_, &QRadioButton::toggled, this, [this] { updateFields(); });
    // Spans all four columns of the two label and field pairs below.
    grid->addWidget(rgParams_, 0, 0, 1, 4);

    updAddr_ = spinBox(box, "updAddr", "edAddr");
    updLine_ = spinBox(box, "updLine", "edLine");
    updCom_ = spinBox(box, "updCOM", "edCom");
    lblAddr_ = label(box, "lblAddr", QStringLiteral("&Адрес:"), updAddr_);
    lblLine_ = label(box, "lblLine", QStringLiteral("&Линия:"), updLine_);
    lblCom_ = label(box, "lblCom", QStringLiteral("&Порт:"), updCom_);
    addRows(*grid, 0, {{lblAddr_, updAddr_}, {lblLine_, updLine_}, {lblCom_, updCom_}});

    cbNcx_ = new QCheckBox(QStringLiteral("через NCX M50"), box);
    cbNcx_->setObjectName(QStringLiteral("CBNCX"));
    QObject::connect(cbNcx_, &QCheckBox::toggled, this, [this] { updateFields(); });
    // Row 4 is the first free row below the three rows at rows 1 to 3.
    grid->addWidget(cbNcx_, 4, 0, 1, 2);

    eHost_ = new QLineEdit(box);
    eHost_->setObjectName(QStringLiteral("EHost"));
    ePort_ = new QLineEdit(box);
    ePort_->setObjectName(QStringLiteral("EPort"));
    ePass_ = new QLineEdit(box);
    ePass_->setObjectName(QStringLiteral("EPass"));
    ePass_->setEchoMode(QLineEdit::Password);
    lblHost_ = label(box, "lblHost", QStringLiteral("&Хост:"), eHost_);
    lblPort_ = label(box, "lblPort", QStringLiteral("П&орт:"), ePort_);
    lblPass_ = label(box, "lblPass", QStringLiteral("Па&роль:"), ePass_);
    addRows(*grid, 2, {{lblHost_, eHost_}, {lblPort_, ePort_}, {lblPass_, ePass_}});

    auto *conn = button(box, QStringLiteral("ConnBtn"), QStringLiteral("Установить связь"));
    auto *stop = button(box, QStringLiteral("StopConnBtn"), QStringLiteral("Завершить связь"));
    QObject::connect(conn, &QPushButton::clicked, this, [this] { connectPanel(); });
    QObject::connect(stop, &QPushButton::clicked, this, [this] { disconnectPanel(); });
    grid->addWidget(conn, 5, 0, 1, 2);
    grid->addWidget(stop, 5, 2, 1, 2);

    pb1_ = new QProgressBar(box);
    pb1_->setObjectName(QStringLiteral("Pb1"));
    // The same range is set again on every prepare.
    pb1_->setRange(0, console::kConnectProgressMax);
    pb1_->setValue(0);
    pb1_->setTextVisible(false);
    grid->addWidget(pb1_, 6, 0, 1, 4);
    return box;
}

QWidget *TFmChoise::buildPanelOps() {
    auto *ops = new QWidget(this);
    ops->setObjectName(QStringLiteral("pnlPanelOps"));
    auto *layout = new QVBoxLayout(ops);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *zoneRow = new QHBoxLayout;
    updZone_ = spinBox(ops, "updZone", "edZone");
    zoneRow->addWidget(label(ops, "lblZone", QStringLiteral("Номер &зоны:"), updZone_));
    zoneRow->addWidget(updZone_);
    layout->addLayout(zoneRow);

    struct Row {
        const char *name;
        int tag;
    };
    // The tags are what console::consoleCommandForTag maps to commands; each button's caption
    // comes from its command.
    constexpr Row kButtons[] = {{"btnStartReq", 100}, {"btnStopReq", 200},  {"btnSetTime", 300},
                                {"btnZoneInfo", 500}, {"btnGuardOn", 600},  {"btnGuardOff", 700},
                                {"btnStopAlarm", 800}};
    for (const Row &row : kButtons) {
        const auto command = console::consoleCommandForTag(row.tag);
        auto *b = button(ops, QString::fromLatin1(row.name), qtText(console::commandCaption(*command)), row.tag);
        // The handler reads the tag back from the button, so every command button shares one path.
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { operatorCommand(b->property("Tag").toInt()); });
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return ops;
}

QWidget *TFmChoise::buildPane(Pane &pane, int tag, const QString &suffix, const QString &caption) {
    pane.panel = new QWidget(this);
    pane.panel->setObjectName(QStringLiteral("pnl") + suffix);
    auto *layout = new QVBoxLayout(pane.panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(caption, pane.panel);
    title->setObjectName(QStringLiteral("lbl") + suffix);
    header->addWidget(title, 1);
    pane.pause = button(pane.panel, QStringLiteral("btnPause") + suffix, QStringLiteral("Пауза"), tag);
    // Checkable, so toggled delivers the paused state to pausePane.
    pane.pause->setCheckable(true);
    auto *save = button(pane.panel, QStringLiteral("btnSave") + suffix, QStringLiteral("Сохранить"), tag);
    auto *clear = button(pane.panel, QStringLiteral("btnClear") + suffix, QStringLiteral("Очистить"), tag);
    auto *close = new QToolButton(pane.panel);
    close->setObjectName(QStringLiteral("btnClose") + suffix);
    close->setProperty("Tag", tag);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Закрыть"));
    header->addWidget(pane.pause);
    header->addWidget(save);
    header->addWidget(clear);
    header->addWidget(close);
    layout->addLayout(header);

    pane.memo = new QPlainTextEdit(pane.panel);
    pane.memo->setObjectName(QStringLiteral("mm") + suffix);
    pane.memo->setReadOnly(true);
    // The pane is only ever appended to, so the undo history is turned off.
    pane.memo->setUndoRedoEnabled(false);
    // Without wrapping, each record stays on one visual line.
    pane.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(pane.memo, 1);

    // One handler per kind of button, told apart by Tag.
    auto tagOf = [](QObject *sender) { return sender->property("Tag").toInt(); };
    // Each lambda reads the tag from its own captured button.
    QObject::connect(pane.pause, &QPushButton::toggled, this,
                     [this, b = pane.pause, tagOf](bool on) { pausePane(tagOf(b), on); });
    QObject::connect(save, &QPushButton::clicked, this, [this, save, tagOf] { savePane(tagOf(save)); });
    QObject::connect(clear, &QPushButton::clicked, this, [this, clear, tagOf] { clearPane(tagOf(clear)); });
    QObject::connect(close, &QToolButton::clicked, this, [this, close, tagOf] { closePane(tagOf(close)); });
    return pane.panel;
}

QWidget *TFmChoise::buildButtons() {
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlButtons"));
    auto *layout = new QHBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    raw_.toggle = button(bottom, QStringLiteral("btnToggleEvents"), QStringLiteral("&Протокол"), kRawTag);
    described_.toggle =
        button(bottom, QStringLiteral("btnToggleDescEvents"), QStringLiteral("&Расшифровка"), kDescribedTag);
    btnOk_ = button(bottom, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnClose_ = button(bottom, QStringLiteral("btnClose"), QStringLiteral("Закрыть"));
    for (Pane *pane : {&raw_, &described_}) {
        // Clicking flips the checked state at once; paneShown then sets it back from the pane's
        // real visibility.
        pane->toggle->setCheckable(true);
        QObject::connect(pane->toggle, &QPushButton::clicked, this,
                         [this, b = pane->toggle] { togglePane(b->property("Tag").toInt()); });
    }
    // Both paths end in done, which can refuse to close while connecting.
    QObject::connect(btnOk_, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(btnClose_, &QPushButton::clicked, this, [this] { reject(); });
    layout->addStretch(1);
    for (QPushButton *b : {raw_.toggle, described_.toggle, btnOk_, btnClose_}) layout->addWidget(b);
    layout->addStretch(1);
    return bottom;
}

// ---------------------------------------------------------------------------------------------
// Showing and the parameter fields

void TFmChoise::prepare(const TParameterRequest &request, bool okVisible) {
    // Every showing resets the fields to their initial values, so nothing carries over from the
    // last showing.
    setRange(*updAddr_, console::kAddressField);
    setRange(*updLine_, console::kLineField);
    setRange(*updCom_, console::kPortField);
    setRange(*updZone_, console::kZoneField);
    pb1_->setRange(0, console::kConnectProgressMax);
    pb1_->setValue(0);
    cbNcx_->setChecked(false);

    rbDatabase_->setText(request.databaseItem);
    // A disabled group locks the user into whichever choice is set below.
    rgParams_->setEnabled(request.groupEnabled);
    // Without a database entry only the typed values can be used.
    const bool manual = request.manualSelected || !request.panelNumber;
    (manual ? rbManual_ : rbDatabase_)->setChecked(true);

    btnOk_->setVisible(okVisible);
    btnOk_->setEnabled(true);
    btnClose_->setEnabled(true);
    // The session is told the panel before updateFields asks it for field states.
    session_->show(request.panelNumber);
    updateFields();
}

console::ConsoleForm TFmChoise::form() const {
    console::ConsoleForm f;
    // A snapshot of the controls. The text fields are turned into std::string with
    // QString::toStdString, which gives UTF-8.
    f.manualSelected = rbManual_->isChecked();
    f.address = updAddr_->value();
    f.line = updLine_->value();
    f.portNumber = updCom_->value();
    f.viaNetController = cbNcx_->isChecked();
    f.host = eHost_->text().toStdString();
    f.networkPort = ePort_->text().toStdString();
    f.password = ePass_->text().toStdString();
    return f;
}

void TFmChoise::updateFields() {
    // session_ is null only during construction, and then every field is disabled.
    const console::FieldStates states = session_ ? session_->fieldStates(rbManual_->isChecked(), cbNcx_->isChecked())
                                                 : console::FieldStates{false, false};
    // connectionValues covers address, line, port and the NCX box; networkValues covers host, port
    // and password.
    for (QWidget *w : {static_cast<QWidget *>(updAddr_), static_cast<QWidget *>(updLine_),
                       static_cast<QWidget *>(updCom_), static_cast<QWidget *>(lblAddr_),
                       static_cast<QWidget *>(lblLine_), static_cast<QWidget *>(lblCom_),
                       static_cast<QWidget *>(cbNcx_)})
        w->setEnabled(states.connectionValues);
    for (QWidget *w : {static_cast<QWidget *>(eHost_), static_cast<QWidget *>(ePort_), static_cast<QWidget *>(ePass_),
                       static_cast<QWidget *>(lblHost_), static_cast<QWidget *>(lblPort_),
                       static_cast<QWidget *>(lblPass_)})
        w->setEnabled(states.networkValues);
}

std::optional<console::ConsoleForm> TFmChoise::chooseParameters(const TParameterRequest &request) {
    prepare(request, true);
    // Close, Escape or the title bar give no result.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return form();
}

void TFmChoise::runConsole(const TParameterRequest &request) {
    prepare(request, false);
    // The dialog result is not used; the console is only run until it is closed.
    exec();
}

void TFmChoise::done(int result) {
    // While a connection is being made, closing is ignored and the window stays open.
    if (connecting_) return;
    // The session closes its window before the dialog closes.
    session_->closeWindow();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Connection and commands

void TFmChoise::connectPanel() {
    if (connecting_) return;
    // Set around connect because the operation lets events run; clicks on Connect, Stop, commands
    // or Close that arrive meanwhile return at their guards.
    connecting_ = true;
    session_->connect(form());
    connecting_ = false;
}

void TFmChoise::disconnectPanel() {
    if (connecting_) return;
    session_->disconnect();
}

void TFmChoise::operatorCommand(int tag) {
    const auto command = console::consoleCommandForTag(tag);
    // An unknown tag does nothing.
    if (connecting_ || !command) return;
    const std::time_t now = static_cast<std::time_t>(env_.clock.wallSeconds());
    std::tm local{};
    // Commands get the local broken-down time from the environment's wall clock.
    localtime_r(&now, &local);
    // The zone goes as its number cut to 8 bits and as the text shown in the box.
    session_->command(*command, static_cast<uint8_t>(updZone_->value()), updZone_->text().toStdString(), local);
}

// ---------------------------------------------------------------------------------------------
// Panes

TFmChoise::Pane &TFmChoise::paneByTag(int tag) { return tag == kRawTag ? raw_ : described_; }

void TFmChoise::togglePane(int tag) {
    Pane &pane = paneByTag(tag);
    // A hidden pane is shown and a visible one hidden.
    pane.panel->setVisible(pane.panel->isHidden());
    paneShown();
}

void TFmChoise::closePane(int tag) {
    paneByTag(tag).panel->hide();
    paneShown();
}

// The toggles show which panes are visible; the picture fills the area when none is.
void TFmChoise::paneShown() {
    // Visible panes show as checked toggles.
    for (Pane *pane : {&raw_, &described_}) pane->toggle->setChecked(!pane->panel->isHidden());
    image1_->setVisible(raw_.panel->isHidden() && described_.panel->isHidden());
}

void TFmChoise::pausePane(int tag, bool paused) {
    // Only the live output is paused; the pause button's checked state is the only record of it.
    if (tag == kRawTag)
        live_->setRawPaused(paused);
    else
        live_->setDescribedPaused(paused);
}

void TFmChoise::savePane(int tag) {
    // The lines saved come from the pane's log kept by the live panes.
    savePaneLines(this, tag == kRawTag ? live_->rawLog() : live_->describedLog(), ui_);
}

void TFmChoise::clearPane(int tag) {
    if (tag == kRawTag)
        live_->clearRaw();
    else
        live_->clearDescribed();
}

// Session notes go to the live panes.
void TFmChoise::note(std::string_view line) { live_->note(line); }

}  // namespace zaltor::windows
