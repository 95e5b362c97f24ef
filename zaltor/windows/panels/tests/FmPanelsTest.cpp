// The panel list window over the demo site in SQLite and a simulated panel behind the library's
// calls: the alias list, the login loop, the list and its search, and the three operations with
// their messages, abort and clean-up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QSqlQuery>
#include <QTest>
#include <deque>
#include <fstream>
#include <sstream>

#include "testsupport/TempDir.h"
#include "zaltor/shell/connect/tests/ScriptedPanel.h"
#include "zaltor/windows/panels/FmPanels.h"
#include "zaltor/windows/tests/FakeLintraWindows.h"

namespace zaltor::windows {
namespace {

// Reads the whole file into a string. The result is empty when the file cannot be opened.
std::string fileText(const std::string &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The schema, then each script, into a new SQLite database.
void createSite(const std::string &path, std::initializer_list<std::string> scripts) {
    sqlite3 *handle = nullptr;
    // ASSERT_EQ returns from this helper only, not from the calling test, so the caller carries on
    // even if the open fails.
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    for (const std::string &script : scripts)
        EXPECT_EQ(sqlite3_exec(handle, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << script;
    sqlite3_close(handle);
}

// Answers every box itself: messages are written down as "caption: text".
class ScriptedUi final : public TWindowUi {
public:
    // Each message box is recorded as "caption: text", which is why the expected strings begin
    // with a caption such as "Сообщение: ".
    std::vector<std::string> messages;
    // The reply to every yes/no question; true means yes to aborting.
    bool abortAnswer = true;
    int questions = 0;
    std::function<void()> onProgress;

    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon) override {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    }
    // Counts the questions so tests can check the abort question was asked exactly once.
    bool askYesNo(std::string_view, std::string_view) override {
        ++questions;
        return abortAnswer;
    }
    // Calls the base first so the window's own progress handling runs. The hook then lets a test
    // look at, or act on, the window in the middle of an operation.
    void progress(int number, std::string_view text) override {
        TWindowUi::progress(number, text);
        if (onProgress) onProgress();
    }
    bool said(const std::string &message) const {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

class ScriptedDialogs final : public IWindowDialogs {
public:
    // Logins are handed out in order, and an empty queue answers as if the operator cancelled.
    std::deque<std::optional<shell::TDatabaseLogin>> logins;
    // Records the user name each login dialog was opened with.
    std::vector<QString> loginUsers;  // the user name each login dialog was shown with
    // Returned unchanged by every chooseConnection call; when left empty it acts as a cancel.
    std::optional<console::ConsoleForm> connection;
    // Filled by both chooseConnection and runConsole, so tests can inspect what the window asked
    // for.
    std::vector<TParameterRequest> requests;
    QString saveFile, loadFile;
    int consoles = 0;
    int setups = 0;

    std::optional<shell::TDatabaseLogin> askLogin(const QString &, const QString &userName) override {
        loginUsers.push_back(userName);
        if (logins.empty()) return std::nullopt;
        auto login = logins.front();
        logins.pop_front();
        return login;
    }
    std::optional<console::ConsoleForm> chooseConnection(const TParameterRequest &request) override {
        requests.push_back(request);
        return connection;
    }
    void runConsole(const TParameterRequest &request) override {
        requests.push_back(request);
        ++consoles;
    }
    void runSetup() override { ++setups; }
    QString chooseSaveFile() override { return saveFile; }
    QString chooseLoadFile() override { return loadFile; }
    void showAbout() override {}
};

struct FmPanelsTest : ::testing::Test {
    testsupport::TempDir dir;
    // Sets TESSEL_ALIASES to the aliases.ini path inside the temporary directory.
    testsupport::ScopedEnv aliasesFile{"TESSEL_ALIASES", (dir / "aliases.ini").string()};
    tessel::ManualClock clock;
    testing::ScriptedPanel panel{clock, 5};
    testing::FakeLintraWindows windows;
    shell::OperationState state;
    shell::ZaltorLog log{dir / "Zaltor.log"};
    ScriptedUi ui;
    ScriptedDialogs dialogs;
    // The window's environment, built entirely from the simulated panel, fake windows, the manual
    // clock and the log in the temp directory.
    TWindowsEnvironment env{panel, windows, clock, state, log, shell::ZaltorParams{}};
    std::unique_ptr<TFmPanels> window;

    // Writes the alias file, then builds a new window from it. Resetting the unique_ptr destroys
    // any window made earlier in the same test.
    TFmPanels &open(const std::string &aliases) {
        dir.write("aliases.ini", aliases);
        window = std::make_unique<TFmPanels>(env, ui, dialogs, shell::TAliasList::load({(dir / "aliases.ini").string()}));
        return *window;
    }
    // The demo site under the alias DEMO, connected, its list loaded.
    TFmPanels &demo() {
        // SCHEMA_SQL and SITE_SQL are paths to scripts. The schema runs first, so the site data
        // has its tables to go into.
        createSite((dir / "demo.db").string(), {fileText(SCHEMA_SQL), fileText(SITE_SQL)});
        TFmPanels &w = open("[DEMO]\nDriver=STANDARD\nPath=demo.db\n");
        // Clicking the alias button connects and loads the panel list. A database file asks for no
        // login.
        w.AliasBtnClick();
        return w;
    }
    // Looks up a command action by its object name, such as "FromBDBtn".
    QAction *command(const char *name) const { return window->findChild<QAction *>(name); }
    static console::ConsoleForm manualForm() {
        console::ConsoleForm form;
        form.manualSelected = true;
        form.address = 5;
        form.line = 1;
        form.portNumber = 3;
        return form;
    }
    size_t startedPanels() const {
        // rfind with position 0 only matches at the start, so this counts the calls whose name
        // begins with "StartPanel".
        return size_t(std::count_if(panel.calls.begin(), panel.calls.end(),
                                    [](const std::string &call) { return call.rfind("StartPanel", 0) == 0; }));
    }
};

// Only the STANDARD, INTRBASE and ORACLE drivers are offered. They sort by raw character code:
// "Site1" comes before "ora" because 'S' (83) is less than 'o' (111), which is less than 's'
// (115). With nothing offered, the alias button is off and the box has no current index.
TEST_F(FmPanelsTest, OffersTheAliasesOfTheThreeDriversSorted) {
    struct Case {
        const char *aliases;
        QStringList offered;
    };
    const Case cases[] = {
        {"[site2]\nDriver=INTRBASE\n[dbf]\nDriver=DBASE\n[Site1]\nDriver=STANDARD\n[ora]\nDriver=ORACLE\n",
         {"Site1", "ora", "site2"}},
        {"[dbf]\nDriver=DBASE\n[px]\nDriver=PARADOX\n[none]\n", {}},
    };
    for (const Case &c : cases) {
        // Each case builds a new window, which replaces the previous one.
        TFmPanels &w = open(c.aliases);
        QStringList offered;
        for (int i = 0; i < w.AliasBox->count(); ++i) offered << w.AliasBox->itemText(i);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(w.AliasBtn->isEnabled(), !c.offered.isEmpty());
        EXPECT_EQ(w.AliasBox->currentIndex(), c.offered.isEmpty() ? -1 : 0);
    }
}

TEST_F(FmPanelsTest, ListsTheDemoPanelsWithRowNumbersAndBlockCounts) {
    TFmPanels &w = demo();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(dialogs.loginUsers.empty()) << "a database file asks for no login";
    const QAbstractItemModel &model = *w.DBGridPanels->model();
    // The demo site holds four panels.
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("№ п/п"));
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), QString::fromUtf8("К чему подключена"));
    EXPECT_EQ(model.index(2, 0).data().toInt(), 3);
    EXPECT_EQ(model.index(3, 1).data().toInt(), 4);
    // Column 5 shows a positive 6 for the fourth panel even though the value is stored negated.
    EXPECT_EQ(model.index(3, 5).data().toInt(), 6) << "the address is stored negated";
    EXPECT_EQ(model.index(3, 6).data().toString(), QString::fromUtf8("Сетевой контроллер, корпус Б"));
    EXPECT_EQ(w.currentRow(), 0);

    // The block count is checked against a direct count of CTAB rows whose PARENT is the panel
    // number. Selecting row 1 (panel 2) must switch the field to that panel's count.
    QSqlQuery count(w.dataModule().database());
    ASSERT_TRUE(count.exec("select count(*) from ctab where parent=1") && count.next());
    EXPECT_EQ(w.DBEditBloks->text(), count.value(0).toString());
    w.DBGridPanels->selectRow(1);
    ASSERT_TRUE(count.exec("select count(*) from ctab where parent=2") && count.next());
    EXPECT_EQ(w.DBEditBloks->text(), count.value(0).toString()) << "the count follows the current row";
}

TEST_F(FmPanelsTest, FindsByDescriptionPrefixInAnyCaseAndReturnsToTheFirstRowWhenCleared) {
    TFmPanels &w = demo();
    // Typing one key at a time fires the change handler after every character. Mixed-case "кОр"
    // must still land on row 3.
    for (const QChar c : QString::fromUtf8("кОр"))
        QTest::sendKeyEvent(QTest::Click, w.EFind, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(w.EFind->text(), QString::fromUtf8("кОр"));
    EXPECT_EQ(w.currentRow(), 3);
    w.EFind->setText(QString::fromUtf8("скл"));
    EXPECT_EQ(w.currentRow(), 1);
    w.EFind->setText(QString::fromUtf8("Нет такой"));
    // Text that matches nothing leaves the current row where it was. Clearing the field goes back
    // to row 0.
    EXPECT_EQ(w.currentRow(), 1) << "no match leaves the row";
    w.EFind->clear();
    EXPECT_EQ(w.currentRow(), 0);
}

TEST_F(FmPanelsTest, ASiteWithoutPanelsOrWithoutItsTableSaysSo) {
    struct Case {
        std::string script;
        std::string message;
    };
    // The first site has a CTAB table whose only row the list does not take as an M50 panel, so
    // the no-panels text appears. The second site has no CTAB table at all, so the no-table text
    // appears.
    const Case cases[] = {
        {fileText(SCHEMA_SQL) + "INSERT INTO CTAB (N, PARENT, CTYPE, OPIS) VALUES (1, 1, 'ПК', 'ПК');",
         "Сообщение: В данной конфигурации отсутствуют панели M50.\n"
         "Для их добавления воспользуйтесь \"Virurudorizaом\"."},
        {"CREATE TABLE OTHER (N INTEGER);",
         "Сообщение: Невозможно загрузить список панелей.\nОтсутствует или испорчена таблица контроллеров."},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own file name, so the second site is not written over the first.
        const std::string file = "site" + std::to_string(++n) + ".db";
        createSite((dir / file).string(), {c.script});
        ui.messages.clear();
        TFmPanels &w = open("[S]\nDriver=STANDARD\nPath=" + file + "\n");
        w.AliasBtnClick();
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(w.DBGridPanels->model()->rowCount(), 0);
    }
}

TEST_F(FmPanelsTest, AServerLoginIsAskedAgainAfterARefusalAndEndsSilentlyWhenCancelled) {
    // Nothing listens on port 1: every login is refused at once.
    TFmPanels &w = open("[FB]\nDriver=INTRBASE\nServer=127.0.0.1/1\nDatabase=/nowhere/site.fdb\n");
    // No logins are queued, so the first dialog answers as cancelled: one dialog and no message.
    w.AliasBtnClick();
    EXPECT_TRUE(ui.messages.empty()) << "cancelled at once: no message";
    EXPECT_EQ(dialogs.loginUsers.size(), 1u);

    dialogs.loginUsers.clear();
    // A refused login shows the wrong-login message and opens the dialog again with the name just
    // tried. The cancel that follows ends the attempt without another message.
    dialogs.logins = {shell::TDatabaseLogin{"SYSDBA", "wrong"}, std::nullopt};
    w.AliasBtnClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Нет соединения с БД. Неправильное имя/пароль"});
    EXPECT_EQ(dialogs.loginUsers, (std::vector<QString>{"", "SYSDBA"})) << "the dialog comes back with the name";
    EXPECT_FALSE(w.dataModule().connected());
}

TEST_F(FmPanelsTest, WritesTheSelectedPanelFromTheDatabaseWithTheControlsOffMeanwhile) {
    TFmPanels &w = demo();
    bool controlsOffDuringWrite = true;
    bool statusShowsProgress = true;
    // Runs on every progress step. It checks that the commands, the alias button and the search
    // field stay off, that the indicator is shown, and that the status bar shows the indicator's
    // tip ending with a period.
    ui.onProgress = [&] {
        controlsOffDuringWrite = controlsOffDuringWrite && !command("FromBDBtn")->isEnabled() &&
                                 !w.AliasBtn->isEnabled() && !w.EFind->isEnabled() && w.indicator().shown();
        statusShowsProgress = statusShowsProgress && w.StatusBar1->currentMessage() == w.indicator().tip() &&
                              w.StatusBar1->currentMessage().endsWith('.');
    };
    w.FromBDClick();
    EXPECT_TRUE(ui.said("Сообщение: Загрузка данных прошла успешно")) << ::testing::PrintToString(ui.messages);
    EXPECT_TRUE(controlsOffDuringWrite);
    EXPECT_TRUE(statusShowsProgress);
    // Once the write finishes, the controls come back, the indicator hides, the status bar returns
    // to dashes and the gauge resets to 0.
    EXPECT_TRUE(command("FromBDBtn")->isEnabled() && w.AliasBtn->isEnabled() && w.EFind->isEnabled());
    EXPECT_FALSE(w.indicator().shown());
    EXPECT_EQ(w.StatusBar1->currentMessage(), "----------");
    EXPECT_EQ(w.Gauge1->value(), 0);
    EXPECT_GT(panel.exchanges.size(), 1000u);
    // The serial port is closed even after a successful run.
    EXPECT_NE(std::find(panel.calls.begin(), panel.calls.end(), "CloseCom 1"), panel.calls.end());
}

TEST_F(FmPanelsTest, AnAbortStopsTheWriteBeforeItsNextCommand) {
    TFmPanels &w = demo();
    size_t exchangesAtAbort = 0;
    int progressCalls = 0;
    ui.onProgress = [&] {
        // Clicks abort on the 200th progress step. ASSERT_NE inside the lambda returns only from
        // the lambda.
        if (++progressCalls != 200) return;
        ASSERT_NE(w.indicator().abortButton(), nullptr) << "offscreen has no notification area";
        exchangesAtAbort = panel.exchanges.size();
        w.indicator().abortButton()->click();
    };
    w.FromBDClick();
    EXPECT_EQ(ui.questions, 1);
    // Exactly one more exchange goes out after the click: the command already being shown.
    EXPECT_EQ(panel.exchanges.size(), exchangesAtAbort + 1) << "the command being shown goes out, none after it";
    EXPECT_TRUE(ui.said("Сообщение: Операция прервана"));
    EXPECT_FALSE(ui.said("Сообщение: Загрузка данных прошла успешно"));
    EXPECT_TRUE(command("FromBDBtn")->isEnabled());
}

TEST_F(FmPanelsTest, AnsweringNoToTheAbortQuestionLetsTheWriteGoOn) {
    TFmPanels &w = demo();
    // Answering no to the abort question must let the write run to its end.
    ui.abortAnswer = false;
    int progressCalls = 0;
    ui.onProgress = [&] {
        if (++progressCalls == 200) w.indicator().abortButton()->click();
    };
    w.FromBDClick();
    EXPECT_EQ(ui.questions, 1);
    EXPECT_TRUE(ui.said("Сообщение: Загрузка данных прошла успешно"));
}

TEST_F(FmPanelsTest, SavesAPanelToAFileAndLoadsTheFileIntoAPanel) {
    // Without a database the console is asked for the values, its database item off.
    TFmPanels &w = open("");
    dialogs.connection = manualForm();
    dialogs.saveFile = QString::fromStdString((dir / "panel.xml").string());
    w.FromFileClick(kFileSaveTag);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].panelNumber);
    EXPECT_FALSE(dialogs.requests[0].groupEnabled);
    EXPECT_TRUE(dialogs.requests[0].manualSelected);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Операция завершена"});
    const std::string saved = fileText(dialogs.saveFile.toStdString());
    EXPECT_NE(saved.find("<Main>"), std::string::npos);

    ui.messages.clear();
    panel.exchanges.clear();
    // The file just saved is loaded back into the panel.
    dialogs.loadFile = dialogs.saveFile;
    w.FromFileClick(kFileLoadTag);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Операция завершена"});
    EXPECT_GT(panel.exchanges.size(), 100u);
}

TEST_F(FmPanelsTest, FileCommandsEndEarlyOnAMissingOrUnreadableFileOrWithNoPanelToAskFor) {
    TFmPanels &w = open("");
    dialogs.connection = manualForm();
    dialogs.loadFile = QString::fromStdString((dir / "missing.xml").string());
    w.FromFileClick(kFileLoadTag);
    // The missing-file error carries the "Ошибка" caption and the file name, and no panel is ever
    // started.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Ошибка: Файл " + dialogs.loadFile.toStdString() + " не найден"});
    EXPECT_EQ(startedPanels(), 0u);

    // Files that would blank what they lack in the panel are refused before it is connected.
    const std::pair<const char *, const char *> refused[] = {
        {"<Main><P89 Nomer=\"1\"", "файл прочитан не полностью"},
        {"<Main></Main>", "в файле нет ни одной записи"},
        {"<Main><Block_Req Num='1' Addr='0' cType='M31'></Block_Req></Main>", "строки 1"},
        {"<Main><LastZone LastZoneNum='3'></LastZone>\n<ZoneInfo ZoneNumber='1' Grd='7' Inv='0' ShContr='0' "
         "AutoSet='0'></ZoneInfo></Main>",
         "пропущено элементов с неверными значениями: 1, строки 2"},
    };
    for (const auto &[document, why] : refused) {
        SCOPED_TRACE(document);
        ui.messages.clear();
        dialogs.loadFile = QString::fromStdString(dir.write("refused.xml", document).string());
        w.FromFileClick(kFileLoadTag);
        ASSERT_EQ(ui.messages.size(), 1u);
        // Each refused file gives the read-error text with the file name filled in, then a newline
        // and the reason. No panel is started, so nothing was connected.
        EXPECT_EQ(ui.messages[0].rfind("Ошибка: Ошибка при чтении конфигурации из файла или неверный формат\nфайла " +
                                           dialogs.loadFile.toStdString() + "\n",
                                       0),
                  0u);
        EXPECT_NE(ui.messages[0].find(why), std::string::npos) << ui.messages[0];
        EXPECT_EQ(startedPanels(), 0u);
    }

    // A connected site with an empty list: no console, nothing connected.
    createSite((dir / "empty.db").string(), {fileText(SCHEMA_SQL)});
    TFmPanels &empty = open("[E]\nDriver=STANDARD\nPath=empty.db\n");
    // A connected site with no panels needs no console question and starts no panel. It still
    // reports that the operation finished.
    empty.AliasBtnClick();
    ui.messages.clear();
    dialogs.requests.clear();
    const size_t started = startedPanels();
    dialogs.saveFile = QString::fromStdString((dir / "none.xml").string());
    empty.FromFileClick(kFileSaveTag);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(startedPanels(), started);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Операция завершена"});
}

TEST_F(FmPanelsTest, TheSetupWindowAndTheConsoleOpenFromTheirCommands) {
    TFmPanels &w = demo();
    // With row 1 (panel 2) selected, the console request carries that panel number and the
    // database item formatted with PAN_FromDatabase, here the "Склад" description and port 4.
    w.DBGridPanels->selectRow(1);
    command("btnZaltor")->trigger();
    EXPECT_EQ(dialogs.setups, 1);
    command("ConsoleBtn")->trigger();
    ASSERT_EQ(dialogs.consoles, 1);
    EXPECT_EQ(dialogs.requests[0].panelNumber, 2);
    EXPECT_EQ(dialogs.requests[0].databaseItem, QString::fromUtf8("Взять из БД (Склад: Порт4)"));
    EXPECT_TRUE(dialogs.requests[0].groupEnabled);
    EXPECT_FALSE(dialogs.requests[0].manualSelected);
    EXPECT_GE(w.minimumWidth(), 580);
    EXPECT_GE(w.minimumHeight(), 340);
}

}  // namespace
}  // namespace zaltor::windows
