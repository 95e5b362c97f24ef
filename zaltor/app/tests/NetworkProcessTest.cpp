// zaltor in batch mode on the demo site's panel 4, which lies behind a network controller: the
// write and the read-back through ncx-sim over loopback TCP, and its serial port COM1 (here a
// device that does not exist) when the controller has no network row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"
#include "zaltor/app/tests/ZaltorRun.h"

namespace zaltor::test {
namespace {

class NetworkProcessTest : public ::testing::Test {
protected:
    NetworkProcessTest() {
        CreateSqliteSite(db_);
        ::setenv("TESSEL_ALIASES", host_.dir().write("aliases.ini", "[DEMO]\nDriver=STANDARD\nPath=" + db_ + "\n").c_str(), 1);
        StoreCredentials("DEMO", "", "");
        host_.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=0\n");
        std::ofstream("Zaltor.log").close();  // the diagnostic log is kept only when it exists
    }
    ~NetworkProcessTest() override { ::unsetenv("TESSEL_ALIASES"); }

    void Sql(const std::string &statement) {
        sqlite3 *handle = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
        sqlite3_close(handle);
    }

    testsupport::IsolatedHost host_;
    const std::string db_ = (host_.dir() / "site.db").string();
};

TEST_F(NetworkProcessTest, WritesAndVerifiesThePanelThroughTheController) {
    // Panel 4: address 6 on the controller line at slot 0 (its PORT 1).
    sim::test::SimChild ncx(NCX_SIM, {"--tcp", "0", "--t2", "0:6"});
    ASSERT_EQ(ncx.ready().rfind("ready tcp ", 0), 0u) << ncx.ready();
    Sql("UPDATE ETHERNETADTAB SET SERVNAME='" + ncx.ready().substr(10) + "' WHERE CN=9");

    const Outcome run = Zaltor("--verify DEMO 4");
    EXPECT_EQ(run.status, 0) << run.tail();
    EXPECT_NE(run.err.find("итог: панель содержит то, что записано"), std::string::npos) << run.tail();
    const std::string log = FileText("Zaltor.log");
    EXPECT_NE(log.find("Связь найдена"), std::string::npos);
}

TEST_F(NetworkProcessTest, AControllerWithoutANetworkRowLeavesThePanelOnItsSerialPort) {
    MapPort("COM1", "/nonexistent/tty");
    Sql("DELETE FROM ETHERNETADTAB WHERE CN=9");
    EXPECT_EQ(Zaltor("DEMO 4").status, 5);
    EXPECT_NE(FileText("Zaltor.log").find("Инициализация СОМ порта COM1 Addr=6"), std::string::npos);
}

}  // namespace
}  // namespace zaltor::test
