// The connection console as the operator uses it, headless: over a scripted panel, the test's
// window registry delivering records as the library's polling thread would, and a user
// interface that writes the message boxes down.
#include "zaltor/windows/console/FmChoise.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <sstream>

#include "testsupport/Hex.h"
#include "testsupport/TempDir.h"
#include "zaltor/console/PaneLog.h"
#include "zaltor/console/RecordLines.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"
#include "zaltor/windows/tests/FakeLintraWindows.h"

namespace zaltor::windows {
namespace {

using console::EventRecord;

// Epoch seconds the manual clock starts at; with TZ forced to UTC this is the local time that the
// message times and the btnSetTime bytes are checked against.
constexpr int64_t k5March2026At0904Utc = 1772701440;
constexpr int kWaitMs = 5000;  // upper bound for the panes to catch up; never a timing assertion

// The scripted panel, with the bytes of every command the console sends.
class CommandPanel final : public zaltor::testing::ScriptedPanel {
public:
    using ScriptedPanel::ScriptedPanel;
    std::vector<std::string> commands;  // "LCBCommand line cmd count" or "Pult line address cmd: bytes"

    // Lets the scripted panel answer first, then copies the newest entry of calls into commands,
    // so both logs read alike for LCB commands and the answer passes through unchanged.
    int32_t LCBCommand(uint16_t line, uint16_t cmd, uint16_t count, const uint8_t *params) override {
        const int32_t result = ScriptedPanel::LCBCommand(line, cmd, count, params);
        commands.push_back(calls.back());
        return result;
    }
    // Records the command with its parameter bytes in hex before forwarding, so tests can compare
    // exact payloads such as "Pult 1 2 80: 01 07".
    int32_t SendPultCommand(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                            const uint8_t *params) override {
        commands.push_back("Pult " + std::to_string(line) + " " + std::to_string(address) + " " +
                           std::to_string(cmd) + ": " +
                           testsupport::toHex(std::vector<uint8_t>(params, params + count)));
        return ScriptedPanel::SendPultCommand(line, address, cmd, count, params);
    }
    // Counts every StartPanel entry in calls, one per connection the console opened since calls
    // was last cleared.
    size_t starts() const {
        return size_t(std::count_if(calls.begin(), calls.end(), [](auto &c) { return c.starts_with("StartPanel"); }));
    }
    // True only for an exact "CloseCom <line>" entry; closed(1) looks for "CloseCom 1".
    bool closed(int line) const {
        return std::find(calls.begin(), calls.end(), "CloseCom " + std::to_string(line)) != calls.end();
    }
};

// A panel message as the library delivers it: address 5, code 0x57, time 05.03 hh:mm, line 1.
EventRecord message(uint8_t hour, uint8_t minute, uint8_t zone = 3) {
    // A fixed record image; only hour, minute and data[1] are varied below.
    const std::vector<uint8_t> bytes =
        testsupport::hexBytes("01 00 05 00 57 00 03 05 09 04 09 00 04 03 0C 00 00 00 00 01 02 00");
    EventRecord record;
    // Copies sizeof record bytes out of the vector, so the hex string has to be at least that
    // long.
    std::memcpy(&record, bytes.data(), sizeof record);
    record.hour = hour;
    record.minute = minute;
    record.data[1] = zone;
    return record;
}

// Splits pane text on newlines; std::getline yields nothing for empty text, so an empty pane gives
// zero lines rather than one empty line.
std::vector<std::string> lines(const QPlainTextEdit *memo) {
    std::vector<std::string> result;
    std::istringstream in(memo->toPlainText().toStdString());
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The raw line and the described line(s) of a record, as the panes show them.
std::string rawText(const EventRecord &r) { return console::rawLine(r); }
// The described form joins its lines with CRLF while the pane shows plain newlines, so the
// expectation is normalized the same way; the optional is dereferenced, so describedLine must give
// a value for these records.
std::string describedText(const EventRecord &r) {
    QString text = QString::fromStdString(*console::describedLine(r));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}

struct FmChoiseTest : ::testing::Test {
    // Members are built before the body runs, so tz has already set TZ to UTC when tzset makes the
    // C library reread it; local-time formatting then matches the manual clock.
    FmChoiseTest() { tzset(); }

    testsupport::ScopedEnv tz{"TZ", "UTC"};
    testsupport::TempDir dir;
    tessel::ManualClock clock{1000, k5March2026At0904Utc};
    CommandPanel panel{clock};
    zaltor::testing::FakeLintraWindows windows;
    zaltor::testing::RecordingUi ui;
    shell::OperationState state;
    shell::ZaltorLog log{dir / "Zaltor.log"};
    // Declaration order matters: panel, windows, clock, state and log exist before env refers to
    // them, and env exists before dialog is built from it.
    TWindowsEnvironment env{panel, windows, clock, state, log, shell::ZaltorParams{}};
    int databaseAsked = 0;
    QSqlDatabase database;
    // The dialog asks for its database through this factory; counting the calls lets a test check
    // that only a table-row connection opens it (1 for that case, 0 for typed values).
    TFmChoise dialog{env, ui, [this] {
                         ++databaseAsked;
                         return database;
                     }};

    // Fails the test by name when a child is missing instead of only returning null, so a renamed
    // widget is reported clearly.
    template <class W = QWidget>
    W *child(const char *name) {
        W *found = dialog.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char *name) {
        // As a click does: nothing when disabled. (A mouse click at the centre of a radio
        // button can miss its label.)
        if (auto *b = child<QAbstractButton>(name)) b->click();
    }
    QPlainTextEdit *memo(const char *name) { return child<QPlainTextEdit>(name); }

    // Runs body inside the modal loop of the showing `show` starts, then closes the window
    // unless body did.
    template <class Show>
    void whileShown(Show show, const std::function<void()> &body) {
        // singleShot(0) queues body to run once the modal loop started by show() is spinning;
        // show() blocks until the window closes.
        QTimer::singleShot(0, &dialog, [&] {
            body();
            // Closing ends the modal loop; without it show() would not return and the test would
            // hang.
            if (dialog.isVisible()) dialog.close();
        });
        show();
    }
    void inConsole(const TParameterRequest &request, const std::function<void()> &body) {
        whileShown([&] { dialog.runConsole(request); }, body);
    }
    // chosen stays empty when the dialog answers nothing, as after Close.
    std::optional<console::ConsoleForm> choosing(const TParameterRequest &request, const std::function<void()> &body) {
        std::optional<console::ConsoleForm> chosen;
        whileShown([&] { chosen = dialog.chooseParameters(request); }, body);
        return chosen;
    }

    // The window handle the connection was given: the one records go to.
    intptr_t notifiedWindow() const {
        // Reads each call as name, line, port and handle and returns the handle of the first
        // StartPanel; 0 means no connection was started yet.
        for (const std::string &call : panel.calls) {
            std::istringstream fields(call);
            std::string name, line, port;
            long long wnd = 0;
            if (fields >> name >> line >> port >> wnd && name == "StartPanel") return intptr_t(wnd);
        }
        return 0;
    }
    // Clears only commands and keeps calls, so notifiedWindow and closed still see this
    // connection's StartPanel.
    void connectAndCheck() {
        click("ConnBtn");
        ASSERT_FALSE(ui.messages.empty());
        ASSERT_EQ(ui.messages.back(), "Сообщение: Связь установлена!");
        ASSERT_TRUE(windows.registered(notifiedWindow()));
        panel.commands.clear();  // the connection's own polling commands
    }
};

// Sends each character as a key click carrying text, so the widget's own editing runs as it would
// for typed input.
void typeText(QWidget *widget, const QString &text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Ctrl+A selects the current text first, so the typed text replaces it instead of being appended.
void retype(QWidget *widget, const QString &text) {
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    typeText(widget, text);
}

TEST_F(FmChoiseTest, ParameterModeAnswersTheTypedValuesOnOkAndEachShowingStartsAfresh) {
    // The request's text becomes item 0's caption; with the fourth value false that item starts
    // selected, as checked below.
    const TParameterRequest request{12, QStringLiteral("Пульт 12"), true, false};
    const auto chosen = choosing(request, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры подключения панели"));
        EXPECT_TRUE(child("btnOK")->isVisible());
        EXPECT_EQ(child<QRadioButton>("RGParamsItem0")->text(), QStringLiteral("Пульт 12"));
        EXPECT_TRUE(child<QRadioButton>("RGParamsItem0")->isChecked());
        // Item 1 is the manual entry; selecting it enables the spin boxes that the retype calls
        // then fill.
        click("RGParamsItem1");
        retype(child("edAddr"), QStringLiteral("17"));
        retype(child("edLine"), QStringLiteral("3"));
        retype(child("edCom"), QStringLiteral("64"));
        click("CBNCX");
        typeText(child("EHost"), QStringLiteral("10.0.0.5"));
        typeText(child("EPort"), QStringLiteral("4001"));
        typeText(child("EPass"), QStringLiteral("пароль1"));
        EXPECT_EQ(child<QLineEdit>("EPass")->echoMode(), QLineEdit::Password);
        click("btnOK");
    });
    // The answer carries every typed value, the network fields included because CBNCX was ticked.
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->manualSelected);
    EXPECT_EQ(chosen->address, 17);
    EXPECT_EQ(chosen->line, 3);
    EXPECT_EQ(chosen->portNumber, 64);
    EXPECT_TRUE(chosen->viaNetController);
    EXPECT_EQ(chosen->host, "10.0.0.5");
    EXPECT_EQ(chosen->networkPort, "4001");
    EXPECT_EQ(chosen->password, "пароль1");
    EXPECT_TRUE(ui.messages.empty());

    // The next showing starts from the ranges' initial values with the box unticked; Close
    // answers nothing.
    const auto cancelled = choosing(request, [&] {
        // Each spin box's range and initial value on a fresh showing, whatever the previous
        // showing typed (17, 3 and 64 above).
        struct Field {
            const char *name;
            int min, max, value;
        };
        for (const Field &f : {Field{"updAddr", 0, 255, 1}, Field{"updLine", 1, 255, 1},
                               Field{"updCOM", 1, 64, 1}, Field{"updZone", 1, 200, 1}}) {
            auto *spin = child<QSpinBox>(f.name);
            EXPECT_EQ(std::make_tuple(spin->minimum(), spin->maximum(), spin->value()),
                      std::make_tuple(f.min, f.max, f.value))
                << f.name;
        }
        EXPECT_FALSE(child<QCheckBox>("CBNCX")->isChecked());
        EXPECT_EQ(child<QProgressBar>("Pb1")->maximum(), 200);
        click("btnClose");
    });
    EXPECT_FALSE(cancelled);
}

TEST_F(FmChoiseTest, FieldsFollowTheGroupAndTheNetworkControllerBox) {
    struct Case {
        std::optional<int> panelNumber;
        bool manual;
        bool tick;          // CBNCX ticked once the item is selected
        bool backToTable;   // item 0 selected again afterwards
        bool connectionValues, networkValues;
    };
    // Item 1 enables the connection values, ticking CBNCX also enables the network fields, and
    // returning to item 0 disables both even with the box still ticked.
    const Case cases[] = {
        {12, false, false, false, false, false},
        {12, true, false, false, true, false},
        {12, true, true, false, true, true},
        {12, true, true, true, false, false},
        // Without a database the manual item is forced.
        {std::nullopt, false, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panelNumber.value_or(-1) << " manual " << c.manual << " tick "
                                          << c.tick << " back " << c.backToTable);
        choosing({c.panelNumber, QStringLiteral("Пульт"), true, c.manual}, [&] {
            if (c.tick) child<QCheckBox>("CBNCX")->setChecked(true);
            if (c.backToTable) click("RGParamsItem0");
            for (const char *name : {"updAddr", "lblAddr", "updLine", "lblLine", "updCOM", "lblCom", "CBNCX"})
                EXPECT_EQ(child(name)->isEnabled(), c.connectionValues) << name;
            for (const char *name : {"EHost", "lblHost", "EPort", "lblPort", "EPass", "lblPass"})
                EXPECT_EQ(child(name)->isEnabled(), c.networkValues) << name;
        });
    }
}

// A separately named in-memory SQLite connection, removed at the end so later tests can add the
// same name again.
TEST_F(FmChoiseTest, ConnectsByValuesOrByTheDatabasesRowAndCommandsUseThatConnection) {
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fmchoise-test"));
    database.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
    QSqlQuery query(database);
    ASSERT_TRUE(query.exec(QStringLiteral("create table ctab (n integer, ctype text, port integer, addr integer, "
                                          "line integer, parent integer)")));
    // The row for panel 12 stores addr as -4, yet the third case expects StartPanel to get address
    // 4.
    ASSERT_TRUE(query.exec(QStringLiteral("insert into ctab values (12, 'ПУЛЬТ M50', 3, -4, 7, 0)")));

    struct Case {
        std::optional<int> panelNumber;
        bool manual;
        int line, port, address;  // what StartPanel gets
        int databaseAsked;
    };
    // Typed: address 9 on COM2, line 1. In the database: address 4 on COM3, line 7.
    const Case cases[] = {
        {std::nullopt, false, 1, 2, 9, 0},
        {12, true, 1, 2, 9, 0},
        {12, false, 7, 3, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panelNumber.value_or(-1) << " manual " << c.manual);
        panel.calls.clear();
        databaseAsked = 0;
        // The typed values are set before connecting, so the cases that use them see address 9 on
        // COM2.
        inConsole({c.panelNumber, QStringLiteral("Пульт"), true, c.manual}, [&] {
            EXPECT_FALSE(child("btnOK")->isVisible());
            child<QSpinBox>("updAddr")->setValue(9);
            child<QSpinBox>("updCOM")->setValue(2);
            connectAndCheck();
            // Guard-on with updZone's initial value 1 goes to the same line and address that
            // StartPanel got, giving "80: 01 01".
            click("btnGuardOn");
        });
        const std::string line = std::to_string(c.line), address = std::to_string(c.address);
        // front() is this case's StartPanel because calls was cleared at the start of the case.
        EXPECT_EQ(panel.calls.front(), "StartPanel " + line + " COM" + std::to_string(c.port) + " " +
                                           std::to_string(notifiedWindow()) + " " + address);
        EXPECT_EQ(panel.commands, std::vector<std::string>{"Pult " + line + " " + address + " 80: 01 01"});
        EXPECT_EQ(databaseAsked, c.databaseAsked);
    }
    // The handle is dropped before removeDatabase, since Qt warns when a connection being removed
    // is still in use.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fmchoise-test"));
}

TEST_F(FmChoiseTest, ASecondConnectOpensNoSecondConnection) {
    inConsole({}, [&] {
        // Once while the first connection is still searching, once after it succeeded.
        bool nested = false;
        // onEvents runs while the first Connect is still searching; std::exchange lets the nested
        // click happen only once.
        ui.onEvents = [&] {
            if (!std::exchange(nested, true)) click("ConnBtn");
        };
        click("ConnBtn");
        ui.onEvents = nullptr;
        // The second click comes after the first connection has succeeded.
        click("ConnBtn");
        EXPECT_TRUE(nested);
        // After both clicks the dialog is idle again: buttons enabled and progress back at 0.
        EXPECT_TRUE(child("btnOK")->isEnabled());
        EXPECT_TRUE(child("btnClose")->isEnabled());
        EXPECT_EQ(child<QProgressBar>("Pb1")->value(), 0);
    });
    // One StartPanel and one success message: neither the nested nor the later click started
    // another connection.
    EXPECT_EQ(panel.starts(), 1u);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Связь установлена!"});
    EXPECT_EQ(lines(memo("mmDescEvents")), (std::vector<std::string>{"=> установить связь", "Связь установлена"}));
}

TEST_F(FmChoiseTest, AFailedConnectionIsReportedAndLeavesNothingOpen) {
    panel.script = [](const zaltor::testing::Exchange &) { return zaltor::testing::Scripted{}; };  // only 101
    inConsole({}, [&] {
        click("ConnBtn");
        // Drops whatever the failed attempt sent, so the check below sees only what btnStopAlarm
        // sends afterwards.
        panel.commands.clear();
        click("btnStopAlarm");
    });
    EXPECT_EQ(ui.messages.back(), "Сообщение: Нет связи!");
    EXPECT_TRUE(panel.closed(1));
    EXPECT_TRUE(panel.commands.empty());
    EXPECT_EQ(lines(memo("mmDescEvents")).back(), "Нет связи");
}

TEST_F(FmChoiseTest, OperatorCommandsByTag) {
    struct Case {
        const char *button;
        int tag;
        std::vector<std::string> commands;
        std::string echo;
    };
    // Each button's Tag and the commands it sends for address 2 and zone 7; btnZoneInfo sends
    // three commands.
    const std::vector<Case> cases = {
        {"btnStartReq", 100, {"LCBCommand 1 6 0"}, "=> Восстановить опрос"},
        {"btnStopReq", 200, {"LCBCommand 1 5 0"}, "=> Остановить опрос"},
        // 5 March 2026, 09:04 local time.
        {"btnSetTime", 300, {"Pult 1 2 3: 03 05 09 04 26"}, "=> Установить время"},
        {"btnZoneInfo", 500, {"Pult 1 2 81: 07", "Pult 1 2 104: 00 07", "Pult 1 2 104: 01 07"},
         "=> Инф. о зоне - зона 7"},
        {"btnGuardOn", 600, {"Pult 1 2 80: 01 07"}, "=> Поставить на охр. - зона 7"},
        {"btnGuardOff", 700, {"Pult 1 2 80: 00 07"}, "=> Снять с охраны - зона 7"},
        {"btnStopAlarm", 800, {"Pult 1 2 105: 00"}, "=> Снять тревогу"},
    };
    inConsole({}, [&] {
        child<QSpinBox>("updAddr")->setValue(2);
        child<QSpinBox>("updZone")->setValue(7);
        // Not connected: nothing is sent or echoed.
        for (const Case &c : cases) click(c.button);
        EXPECT_TRUE(panel.commands.empty());
        EXPECT_TRUE(memo("mmDescEvents")->toPlainText().isEmpty());

        connectAndCheck();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            EXPECT_EQ(child(c.button)->property("Tag").toInt(), c.tag);
            // Cleared per button so each case sees only its own commands.
            panel.commands.clear();
            click(c.button);
            EXPECT_EQ(panel.commands, c.commands);
            EXPECT_EQ(lines(memo("mmDescEvents")).back(), c.echo);
        }
    });
}

TEST_F(FmChoiseTest, ARecordFromTheLibrarysThreadReachesBothPanesAndPausedPanesDropIt) {
    // Three records that differ only in their time.
    const EventRecord first = message(9, 4), dropped = message(10, 0), last = message(11, 30);
    inConsole({}, [&] {
        connectAndCheck();
        const intptr_t wnd = notifiedWindow();
        QPlainTextEdit *raw = memo("mmEvents");
        QPlainTextEdit *described = memo("mmDescEvents");

        windows.deliver(wnd, first);
        // The window procedure only hands the record over; the panes take it on the GUI loop.
        EXPECT_TRUE(raw->toPlainText().isEmpty());
        // qWaitFor spins the event loop, and that is what lets the queued hand-over reach the
        // panes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !raw->toPlainText().isEmpty(); }, kWaitMs));
        EXPECT_EQ(raw->toPlainText().toStdString(), rawText(first));
        EXPECT_EQ(raw->toPlainText().toStdString(), "05 57 05.03-09:04 04 03 0C 00 00 00 00 01 02 - 01");
        // The described pane keeps the connection notes above the record's two lines.
        EXPECT_EQ(described->toPlainText().toStdString(),
                  "=> установить связь\nСвязь установлена\n"
                  "05 57 05.03-09:04  (01) Внутреннее событие охранного пульта 258:\n"
                  " установка зоны 3 на охрану, пользователь 12");

        // Dropped while paused, not kept for later.
        click("btnPauseEvents");
        click("btnPauseDescEvents");
        // Delivered while both panes are paused; the expectations below show it never appears, not
        // even after resuming.
        windows.deliver(wnd, dropped);
        click("btnPauseEvents");
        click("btnPauseDescEvents");
        windows.deliver(wnd, last);
        // Exactly two raw lines, first and last: the dropped record was not queued for later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines(raw).size() == 2; }, kWaitMs));
        EXPECT_EQ(lines(raw), (std::vector<std::string>{rawText(first), rawText(last)}));
        EXPECT_TRUE(described->toPlainText().toStdString().ends_with(describedText(first) + "\n" +
                                                                     describedText(last)));
    });
}

TEST_F(FmChoiseTest, AFullPaneIsEmptiedBeforeTheLineThatFollows) {
    inConsole({}, [&] {
        connectAndCheck();
        const intptr_t wnd = notifiedWindow();
        QPlainTextEdit *raw = memo("mmEvents");
        // A PaneLog with the console's limit models what the pane should hold, fed the same raw
        // lines.
        console::PaneLog expected(console::kConsolePaneLimit);
        int delivered = 0;
        auto deliverUpTo = [&](int count) {
            for (; delivered < count; ++delivered) {
                // Hour, minute and zone cycle so that each line differs; delivery 61 gives 01:01
                // and zone 61.
                const EventRecord record = message(uint8_t(delivered / 60 % 24), uint8_t(delivered % 60),
                                                   uint8_t(delivered % 200));
                windows.deliver(wnd, record);
                expected.append(rawText(record));
            }
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto shown = lines(raw);
                    // Waits until the last expected line is shown, since delivery to the pane is
                    // asynchronous.
                    return !shown.empty() && shown.back() == expected.lines().back();
                },
                kWaitMs));
        };
        // Just up to the limit: nothing emptied yet.
        int full = 0;
        // full ends as the number of records whose lines first bring the model to at least 20000
        // characters.
        for (console::PaneLog probe(console::kConsolePaneLimit); probe.characters() < 20000; ++full)
            probe.append(rawText(message(uint8_t(full / 60 % 24), uint8_t(full % 60), uint8_t(full % 200))));
        deliverUpTo(full);
        EXPECT_EQ(lines(raw).size(), size_t(full));
        EXPECT_GE(raw->toPlainText().size(), 20000);

        // One more record empties the pane before it is added, leaving just that line.
        deliverUpTo(full + 1);
        EXPECT_EQ(lines(raw), expected.lines());
        EXPECT_EQ(lines(raw).size(), 1u);

        // Emptied in the middle of a batch: the pane still shows exactly what its log holds.
        deliverUpTo(2 * full + 40);
        EXPECT_EQ(lines(raw), expected.lines());
        EXPECT_EQ(lines(raw).size(), 40u);
    });
}

TEST_F(FmChoiseTest, PanesShowHideClearAndSave) {
    inConsole({}, [&] {
        QWidget *rawPane = child("pnlEvents");
        QWidget *describedPane = child("pnlDescEvents");
        auto *rawToggle = child<QPushButton>("btnToggleEvents");
        auto *describedToggle = child<QPushButton>("btnToggleDescEvents");
        EXPECT_EQ(rawToggle->text(), QStringLiteral("&Протокол"));
        EXPECT_EQ(describedToggle->text(), QStringLiteral("&Расшифровка"));
        // Initial layout: raw pane hidden, described pane shown, and the toggles' checked states
        // matching.
        EXPECT_FALSE(rawPane->isVisible());
        EXPECT_TRUE(describedPane->isVisible());
        EXPECT_FALSE(child("Image1")->isVisible());
        EXPECT_EQ(std::make_pair(rawToggle->isChecked(), describedToggle->isChecked()), std::make_pair(false, true));

        click("btnToggleEvents");
        EXPECT_TRUE(rawPane->isVisible());
        click("btnCloseDescEvents");
        EXPECT_FALSE(describedPane->isVisible());
        EXPECT_EQ(std::make_pair(rawToggle->isChecked(), describedToggle->isChecked()), std::make_pair(true, false));
        EXPECT_FALSE(child("Image1")->isVisible());
        click("btnCloseEvents");
        // Image1 shows only while both panes are hidden.
        EXPECT_TRUE(child("Image1")->isVisible());
        click("btnToggleEvents");
        EXPECT_FALSE(child("Image1")->isVisible());

        connectAndCheck();
        const intptr_t wnd = notifiedWindow();
        QPlainTextEdit *raw = memo("mmEvents");
        windows.deliver(wnd, message(9, 4));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !raw->toPlainText().isEmpty(); }, kWaitMs));
        click("btnClearEvents");
        EXPECT_TRUE(raw->toPlainText().isEmpty());
        // A record after Clear is shown again: clearing empties the pane but does not stop
        // delivery.
        windows.deliver(wnd, message(9, 5));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !raw->toPlainText().isEmpty(); }, kWaitMs));

        // The save dialog gets a name without extension; the file gets ".log". The name is typed
        // into the dialog's name field: selectFile leaves that field alone once it has the focus.
        // The dialog reads its directory on a thread of its own and may refuse a name until it
        // has: try again until it closes.
        QTimer answer;
        // Polls every 10 ms because the click blocks in the file dialog's own modal loop, where
        // the timer keeps firing.
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *name = files != nullptr ? files->findChild<QLineEdit *>("fileNameEdit") : nullptr;
            // No file dialog, or no name field yet: try again on the next tick.
            if (name == nullptr) return;
            name->setText(QString::fromStdString((dir / "raw").string()));
            static_cast<QDialog *>(files)->accept();  // QFileDialog's own accept is protected
        });
        answer.start();
        click("btnSaveEvents");
        answer.stop();
    });
    // Only the record delivered after Clear is saved, with ".log" appended and a trailing newline.
    EXPECT_EQ(dir.read("raw.log"), rawText(message(9, 5)) + "\n");
}

TEST_F(FmChoiseTest, EveryWayOfClosingClosesTheConnection) {
    struct Case {
        const char *how;
        bool parameterMode;
        std::function<void(FmChoiseTest &)> close;
    };
    const Case cases[] = {
        {"Close", false, [](FmChoiseTest &t) { t.click("btnClose"); }},
        {"title bar", false, [](FmChoiseTest &t) { t.dialog.close(); }},
        {"OK", true, [](FmChoiseTest &t) { t.click("btnOK"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        panel.calls.clear();
        whileShown(
            [&] {
                if (c.parameterMode)
                    dialog.chooseParameters({});
                else
                    dialog.runConsole({});
            },
            [&] {
                connectAndCheck();
                // Moves the progress bar away from 0 so the check after closing proves each way of
                // closing resets it.
                child<QProgressBar>("Pb1")->setValue(50);
                c.close(*this);
                EXPECT_FALSE(dialog.isVisible());
            });
        EXPECT_TRUE(panel.closed(1));
        EXPECT_EQ(child<QProgressBar>("Pb1")->value(), 0);
    }

    // The next showing starts not connected.
    panel.commands.clear();
    // With commands cleared, btnStopAlarm sending nothing shows the new showing is not connected.
    inConsole({}, [&] { click("btnStopAlarm"); });
    EXPECT_TRUE(panel.commands.empty());
}

TEST_F(FmChoiseTest, DisconnectClosesAndCommandsStop) {
    inConsole({}, [&] {
        connectAndCheck();
        click("StopConnBtn");
        EXPECT_TRUE(panel.closed(1));
        click("btnStopAlarm");
        EXPECT_TRUE(panel.commands.empty());
        const auto shown = lines(memo("mmDescEvents"));
        EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
                  (std::vector<std::string>{"=> Завершить связь", "связь завершена"}));
        // Connecting again is allowed once disconnected.
        click("ConnBtn");
        // Two StartPanel entries: the first connection and the reconnect.
        EXPECT_EQ(panel.starts(), 2u);
    });
}

TEST_F(FmChoiseTest, DestroyingTheWindowClosesItsConnectionAndUnregistersIt) {
    auto other = std::make_unique<TFmChoise>(env, ui, [] { return QSqlDatabase(); });
    // Each TFmChoise registers its own window with the fake registry: the fixture's dialog and
    // this one make two.
    EXPECT_EQ(windows.count(), 2u);
    EXPECT_EQ(other->minimumSize(), other->size());
    QTimer::singleShot(0, other.get(), [&] {
        if (auto *b = other->findChild<QPushButton *>(QStringLiteral("ConnBtn"))) b->click();
        other->hide();  // hidden without closing: the connection stays open
    });
    other->runConsole({});
    ASSERT_FALSE(panel.closed(1));
    // Destruction alone closes the connection and unregisters its window, leaving only the
    // fixture's.
    other.reset();
    EXPECT_TRUE(panel.closed(1));
    EXPECT_EQ(windows.count(), 1u);
}

}  // namespace
}  // namespace zaltor::windows
