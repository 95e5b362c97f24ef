// The zaltor program in batch mode against m50-sim on a pseudo-terminal, with the demo site in
// an SQLite database reached by alias: the write, the read-back check, a file round trip,
// every exit status a caller can meet, stop signals in the middle of a write and a caller that
// stopped reading.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"
#include "zaltor/app/tests/ZaltorRun.h"

namespace zaltor::test {
namespace {

void RunSql(const std::string &path, const std::string &sql) {
    sqlite3 *handle = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(handle);
}

class BatchProcessTest : public ::testing::Test {
protected:
    BatchProcessTest() {
        const std::string db = (host_.dir() / "site.db").string();
        CreateSqliteSite(db);
        ::setenv("TESSEL_ALIASES", host_.dir().write("aliases.ini", "[DEMO]\nDriver=STANDARD\nPath=" + db + "\n").c_str(), 1);
        StoreCredentials("DEMO", "", "");
        // No pause after a good answer: a full write is 2186 commands.
        host_.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=0\n");
        MapPort("COM3", sim_.ready().substr(10));
        MapPort("COM4", "/nonexistent/tty");
    }
    ~BatchProcessTest() override { ::unsetenv("TESSEL_ALIASES"); }

    testsupport::IsolatedHost host_;
    sim::test::SimChild sim_{M50_SIM, {"--pty", "--panel", "5"}};
};

TEST_F(BatchProcessTest, WritesTheDemoPanelAndReadsBackWhatItWrote) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    const Outcome run = Zaltor("--verify DEMO 1");
    EXPECT_EQ(run.status, 0) << run.tail();
    EXPECT_NE(run.err.find("итог: панель содержит то, что записано"), std::string::npos);

    const Outcome saved = Zaltor("--save panel.xml DEMO 1");
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(Zaltor("--load panel.xml DEMO 1").status, 0);
    std::ofstream("cut.xml") << FileText("panel.xml").substr(0, 4000);
    EXPECT_EQ(Zaltor("--load cut.xml DEMO 1").status, 1) << "an incomplete file is refused without --force";
}

TEST_F(BatchProcessTest, EveryRefusalHasItsExitStatus) {
    struct Case {
        const char *args;
        int status;
    };
    const Case cases[] = {
        {"--help", 0},   {"--version", 0}, {"DEMO", 2},       {"DEMO 1 2", 2}, {"DEMO x1", 2},
        {"NOSUCH 1", 3}, {"DEMO 101", 4},  {"DEMO 999", 4},   {"DEMO 2", 5},
        // The audit ends as a write would, and never turns into one.
        {"--diff --verify DEMO 1", 2}, {"--diff NOSUCH 1", 3}, {"--diff DEMO 101", 4}, {"--diff DEMO 2", 5},
    };
    std::ofstream("Zaltor.log").close();  // the diagnostic log is kept only when it exists
    for (const Case &c : cases) EXPECT_EQ(Zaltor(c.args).status, c.status) << c.args;
    EXPECT_NE(FileText("Zaltor.log").find("Инициализация СОМ порта COM4 Addr=7"), std::string::npos);
    // The unknown alias is named once, with the reason.
    const std::string unknownAlias = Zaltor("NOSUCH 1").err;
    EXPECT_NE(unknownAlias.find("(Alias=NOSUCH): alias не описан в "), std::string::npos) << unknownAlias;
    EXPECT_EQ(unknownAlias.find("Alias=NOSUCH"), unknownAlias.rfind("Alias=NOSUCH")) << unknownAlias;
}

// A panel is written whole or not at all: a table the build cannot read is never taken for one
// without rows, or every card, password and section would be written empty; a value that does
// not fit its command is never cut to fit.
TEST_F(BatchProcessTest, ABuildThatCannotReadOrFitItsRowsWritesNothing) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    struct Case {
        const char *change;
        const char *named;
    };
    const Case cases[] = {
        {"DROP TABLE PULTUSERS", "PULTUSERS"},
        {"ALTER TABLE PULTUSERS RENAME COLUMN PASSW TO PASSWORD", "PASSW"},
        {"DROP TABLE PULTSECTIONS", "PULTSECTIONS"},
        {"UPDATE SNSTAB SET DELAYSET=300 WHERE TCN=101 AND INN=1", "SNSTAB TCN=101 INN=1: значение поля DELAYSET=300"},
        {"UPDATE CTAB SET ADDR=65531 WHERE N=1", "CTAB N=1: значение поля ADDR=65531"},
        {"UPDATE CTAB SET PORT=4294967299 WHERE N=1", "CTAB N=1: значение поля PORT=4294967299"},
    };
    const std::string db = (host_.dir() / "site.db").string();
    for (const Case &c : cases) {
        std::filesystem::remove(db);
        CreateSqliteSite(db);
        RunSql(db, c.change);
        const Outcome run = Zaltor("DEMO 1");
        EXPECT_EQ(run.status, 3) << c.change << run.tail();
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.tail();
        EXPECT_EQ(run.err.find("Прописывается"), std::string::npos) << "nothing is written";
    }
}

// Panel 2's port does not exist: a file refused with status 1 was refused before connecting.
TEST_F(BatchProcessTest, ALoadFileThatWouldBlankWhatItLacksIsRefusedBeforeConnecting) {
    struct Case {
        const char *file;
        const char *document;
        const char *why;
    };
    const Case cases[] = {
        {"empty.xml", "<Main></Main>", "в файле нет ни одной записи"},
        {"unknown.xml", "<Main><Block_Req Num='1' Addr='0' cType='M31'></Block_Req></Main>", "строки 1"},
        {"skipped.xml",
         "<Main><LastZone LastZoneNum='3'></LastZone>\n<Block_Req Num='1' Addr='70000' cType='M31'></Block_Req></Main>",
         "пропущено элементов с неверными значениями: 1, строки 2"},
    };
    for (const Case &c : cases) {
        std::ofstream(c.file) << c.document;
        const Outcome run = Zaltor(std::string("--load ") + c.file + " DEMO 2");
        EXPECT_EQ(run.status, 1) << c.file << run.tail();
        EXPECT_NE(run.err.find(std::string("Файл ") + c.file + " не записан в панель: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    }
    EXPECT_EQ(Zaltor("--force --load empty.xml DEMO 2").status, 5) << "--force writes it: the port is tried";
}

// A program that calls zaltor where there is a display is never left waiting for a box: a
// command line with a panel number or an option is refused on standard error at once.
TEST_F(BatchProcessTest, WithADisplayNoRefusalWaitsForAPerson) {
    ::setenv("DISPLAY", ":0", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A library beside the program is taken even when it cannot be loaded.
    std::filesystem::create_directory("copy");
    std::filesystem::copy_file(ZALTOR, "copy/zaltor");
    std::ofstream("copy/liblintra.so") << "not a library";
    struct Case {
        std::string command;
        int status;
        const char *says;
    };
    const std::string zaltor = ZALTOR;
    const Case cases[] = {
        {zaltor + " DEMO 1 2", 2, "Usage: zaltor"},
        {zaltor + " --bogus DEMO 1", 2, "Usage: zaltor"},
        {zaltor + " --verify DEMO 1 2 3", 2, "Usage: zaltor"},
        {zaltor + " DEMO x1", 2, "Usage: zaltor"},
        {"copy/zaltor DEMO 1", 6, "Ошибка инициализации lintra.dll"},
    };
    for (const Case &c : cases) {
        // 124 is timeout's: the program was waiting for someone to close a box.
        const int status = std::system(("timeout 30 " + c.command + " 2> err.txt").c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.command;
        EXPECT_NE(FileText("err.txt").find(c.says), std::string::npos) << c.command;
    }
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
}

TEST_F(BatchProcessTest, StopSignalsInTheMiddleOfAWriteCloseTheLineAndFail) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    for (int stop : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(stop));
        std::filesystem::remove("err.txt");
        const pid_t child = ::fork();
        if (child == 0) {
            ::freopen("err.txt", "w", stderr);
            ::execl(ZALTOR, ZALTOR, "DEMO", "1", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Once the zone settings are being written the connection is up and the write under way.
        for (int i = 0; i < 3000 && FileText("err.txt").find("зон") == std::string::npos; ++i) ::usleep(10000);
        ::kill(child, stop);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(FileText("err.txt").find("Операция прервана"), std::string::npos);
    }
}

// A caller that stopped reading: writing to the closed standard error does not end the run.
TEST_F(BatchProcessTest, AClosedStandardErrorEndsNoRun) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::execl(ZALTOR, ZALTOR, "DEMO", "999", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4);  // not an M50 panel, said to nobody
}

}  // namespace
}  // namespace zaltor::test
