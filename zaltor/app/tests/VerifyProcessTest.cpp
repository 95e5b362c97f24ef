// zaltor --verify and --diff against m50-sim holding the demo site's smallest panel (3: address 2
// on COM5): a zone write the panel acknowledges but drops is found by the read-back, zones are
// compared by their number, the audit sends nothing that writes and names a changed row, and the
// same batch write reads the site from a database on a private Firebird server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"
#include "zaltor/app/tests/ZaltorRun.h"
#ifdef ZALTOR_FIREBIRD_TESTS
#include "testsupport/FirebirdServer.h"
#include "zaltor/shell/db/StoredCredentials.h"
#endif

namespace zaltor::test {
namespace {

// The lines of the log that begin with `prefix`.
std::vector<std::string> LinesOf(const std::string &log, const std::string &prefix) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(prefix)) lines.push_back(line);
    return lines;
}

std::string LastLine(const std::string &log) {
    std::string last;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) last = line;
    return last;
}

// The command codes of the frames the simulator received, from its wire log: "rx A6 02 51 ...".
std::set<int> CommandsHeard(const std::string &wire) {
    std::set<int> codes;
    std::istringstream in(wire);
    for (std::string line; std::getline(in, line);) {
        const size_t rx = line.find(" rx ");
        if (rx == std::string::npos) continue;
        std::istringstream bytes(line.substr(rx + 4));
        std::string length, address, code;
        if (bytes >> length >> address >> code) codes.insert(std::stoi(code, nullptr, 16));
    }
    return codes;
}

class VerifyProcessTest : public ::testing::Test {
protected:
    VerifyProcessTest() {
        // One write and one read-back of the panel is some 2200 commands.
        host_.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=0\n");
        MapPort("COM5", sim_.ready().substr(10));
    }
    void UseAlias(const std::string &section) { host_.dir().write("aliases.ini", section); }
    // The demo site in an SQLite database reached as DEMO; answers the database file.
    std::string UseDemoSite() {
        const std::string db = (host_.dir() / "site.db").string();
        CreateSqliteSite(db);
        UseAlias("[DEMO]\nDriver=STANDARD\nPath=" + db + "\n");
        StoreCredentials("DEMO", "", "");
        return db;
    }
    std::string Control(const std::string &command) { return sim_.command(control_, command); }

    testsupport::IsolatedHost host_;
    testsupport::ScopedEnv aliases_{"TESSEL_ALIASES", (host_.dir() / "aliases.ini").string()};
    const std::string control_ = (host_.dir() / "sim.sock").string();
    const std::string wire_ = (host_.dir() / "wire.log").string();
    sim::test::SimChild sim_{M50_SIM, {"--pty", "--panel", "2", "--control", control_, "--log", wire_}};
};

TEST_F(VerifyProcessTest, AZoneWriteThePanelDroppedIsListedAndFailsTheRun) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    UseDemoSite();
    ASSERT_EQ(Control("fault 2 drop-write 0x52 times 1"), "ok");

    const Outcome run = Zaltor("--verify DEMO 3");
    EXPECT_EQ(run.status, 1) << run.tail();
    // The first zone written is zone 1 (inverted, short-circuit control); only it differs.
    const std::vector<std::string> lines = LinesOf(run.err, "verify: ");
    ASSERT_FALSE(lines.empty()) << run.tail();
    for (const std::string &line : lines) EXPECT_EQ(line.rfind("verify: зона 1: ", 0), 0u) << line;
    EXPECT_EQ(LastLine(run.err), "итог: различий: " + std::to_string(lines.size()));
}

// Zones 1 and 2 of the first block swapped in the database: the panel keeps zones by number, so
// slot order is no difference. The P03 write the panel drops cannot be read back: the run says
// so instead of calling it checked.
TEST_F(VerifyProcessTest, ZonesCompareByNumberAndAnUnreadableTableIsNamed) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    RunSql(UseDemoSite(), "UPDATE SNSTAB SET ZONENUMBER = 3 - ZONENUMBER WHERE TCN = 301 AND INN IN (1, 2)");
    ASSERT_EQ(Control("fault 2 drop-write 0x66 times 1"), "ok");

    const Outcome run = Zaltor("--verify DEMO 3");
    EXPECT_EQ(run.status, 0) << run.tail();
    EXPECT_EQ(LinesOf(run.err, "verify: "), std::vector<std::string>{}) << run.tail();
    EXPECT_EQ(LinesOf(run.err, "не проверено: "),
              std::vector<std::string>{"не проверено: таблица P03 (блоки M39 2): ни одна команда чтения её не возвращает"});
    EXPECT_EQ(LastLine(run.err), "итог: панель содержит то, что записано");
}

TEST_F(VerifyProcessTest, DiffReadsOnlyAndNamesTheZoneOfAChangedRow) {
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    const std::string db = UseDemoSite();
    ASSERT_EQ(Zaltor("DEMO 3").status, 0);

    const size_t written = FileText(wire_).size();
    const Outcome same = Zaltor("--diff DEMO 3");
    EXPECT_EQ(same.status, 0) << same.tail();
    EXPECT_EQ(LinesOf(same.err, "diff: "), std::vector<std::string>{}) << same.tail();
    EXPECT_EQ(LastLine(same.err), "итог: панель содержит то, что дает база данных");
    // Blocks, zone count, keys, section quarters, zones, zone delays: the read and nothing else
    // but the library's own poll for the panel's events (0x56), which goes on under any work.
    std::set<int> heard = CommandsHeard(FileText(wire_).substr(written));
    heard.erase(0x56);
    EXPECT_EQ(heard, (std::set<int>{91, 93, 12, 85, 81, 104}));

    RunSql(db, "UPDATE SNSTAB SET GRD = 1 - GRD WHERE TCN = 301 AND INN = 3");
    const Outcome changed = Zaltor("--diff DEMO 3");
    EXPECT_EQ(changed.status, 1) << changed.tail();
    EXPECT_EQ(LinesOf(changed.err, "diff: "),
              std::vector<std::string>{"diff: зона 3: grd 01 в базе данных, 00 в панели"});
    EXPECT_EQ(LastLine(changed.err), "итог: различий: 1");
}

#ifdef ZALTOR_FIREBIRD_TESTS
using testsupport::FirebirdServer;

// Runs a script with isql-fb in `database` on `server`; its output lands in isql.txt.
bool Isql(const FirebirdServer &server, const std::string &database, const std::string &script) {
    const std::string command = "isql-fb -q -b -ch UTF8 -user " + std::string(FirebirdServer::kUser) + " -password '" +
                                server.password() + "' '" + server.server() + ":" + database + "' -i '" + script +
                                "' > isql.txt 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(VerifyProcessTest, WritesThePanelFromASiteOnAFirebirdServer) {
    if (const std::string why = FirebirdServer::unavailable(); !why.empty()) GTEST_SKIP() << why;
    if (std::system("command -v isql-fb > /dev/null") != 0) GTEST_SKIP() << "no isql-fb";
    ASSERT_EQ(sim_.ready().rfind("ready pty ", 0), 0u) << sim_.ready();
    FirebirdServer server;
    const std::string database = server.createDatabase("site.fdb");
    ASSERT_TRUE(Isql(server, database, SCHEMA_FIREBIRD_SQL)) << FileText("isql.txt");
    // isql runs the statements in a transaction of its own; BEGIN is SQLite's way to open one.
    std::string site = FileText(SITE_SQL);
    const size_t begin = site.find("\nBEGIN;\n");
    ASSERT_NE(begin, std::string::npos);
    site.erase(begin + 1, 7);
    ASSERT_TRUE(Isql(server, database, host_.dir().write("site-firebird.sql", site).string())) << FileText("isql.txt");

    UseAlias("[FBDEMO]\nDriver=INTRBASE\nServer=" + server.server() + "\nDatabase=" + database + "\n");
    StoreCredentials("FBDEMO", shell::invertBytes(FirebirdServer::kUser), shell::invertBytes(server.password()));
    const Outcome run = Zaltor("--verify FBDEMO 3");
    EXPECT_EQ(run.status, 0) << run.tail();
    EXPECT_NE(run.err.find("итог: панель содержит то, что записано"), std::string::npos) << run.tail();
}
#endif

}  // namespace
}  // namespace zaltor::test
