// Finding a panel's connection in the site database (SQLite in memory, the few columns used).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "zaltor/shell/connect/ConnectByTable.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"

namespace zaltor::shell {
namespace {

// Each test gets a fresh in-memory SQLite database under its own connection name. It holds a root
// row 1, controllers 2 and 3, of which only 2 has an ETHERNETADTAB row, and panels 10 to 14, one
// for each way a panel's parent can be found.
struct ConnectByTableTest : ::testing::Test {
    // The Qt SQL drivers need a QCoreApplication, so one is made once for the suite. argc and argv
    // are static because QCoreApplication keeps referring to them for as long as it lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "zaltor_connect_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    ConnectByTableTest() {
        // The named connection can be removed in the destructor without touching Qt's default
        // connection.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("connect-test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        EXPECT_TRUE(db.open());
        run("CREATE TABLE CTAB (N INTEGER, PARENT INTEGER, ADDR INTEGER, CTYPE VARCHAR(40), PORT INTEGER, "
            "LINE INTEGER)");
        run("CREATE TABLE ETHERNETADTAB (CN INTEGER, IPADDR VARCHAR(40), SERVNAME VARCHAR(20))");
        run("INSERT INTO CTAB VALUES (1, NULL, NULL, 'ПК', NULL, NULL)");
        run("INSERT INTO CTAB VALUES (2, 1, NULL, 'ZIDI50', NULL, NULL)");
        run("INSERT INTO CTAB VALUES (3, 1, NULL, 'ZIDI50', NULL, NULL)");
        run("INSERT INTO ETHERNETADTAB VALUES (2, '10.0.0.5', '21302')");
        // A stored ADDR is negative or zero, and the lookup reports its magnitude, so -5 here
        // becomes address 5.
        run("INSERT INTO CTAB VALUES (10, 1, -5, 'Пульт M50', 2, 3)");    // on a serial port
        run("INSERT INTO CTAB VALUES (11, 2, -6, 'Пульт M50', 1, 4)");    // behind a network controller
        run("INSERT INTO CTAB VALUES (12, 3, -7, 'Пульт M50', 4, 5)");    // its controller has no address row
        run("INSERT INTO CTAB VALUES (13, 99, -8, 'Пульт M50', 6, 7)");   // parent not in the table
        run("INSERT INTO CTAB VALUES (14, NULL, -9, 'Пульт M50', 8, 9)");  // no parent
    }

    // The member handle is dropped before removeDatabase, because Qt warns when a connection is
    // removed while a QSqlDatabase still refers to it.
    ~ConnectByTableTest() override {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("connect-test"));
    }

    // Every setup statement must succeed, and a failure prints the statement that failed.
    void run(const char *sql) { EXPECT_TRUE(QSqlQuery(db).exec(QString::fromUtf8(sql))) << sql; }

    QSqlDatabase db;
};

// Panel 11 takes its host and network port from controller 2's ETHERNETADTAB row. Panels 12, 13
// and 14 have a controller without an address row, a missing parent and a NULL parent, and all of
// them end with an empty host and network port. The handle and line id stay -1 because nothing is
// opened, and panel 42 is not found at all.
TEST_F(ConnectByTableTest, ValuesOfEachKindOfPanel) {
    struct Case {
        int panel;
        int line, address, port;
        const char *host, *networkPort;
    };
    const Case cases[] = {
        {10, 3, 5, 2, "", ""},
        {11, 4, 6, 1, "10.0.0.5", "21302"},
        {12, 5, 7, 4, "", ""},
        {13, 7, 8, 6, "", ""},
        {14, 9, 9, 8, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        const auto found = findPanelConnection(db, c.panel);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->line, c.line);
        EXPECT_EQ(found->address, c.address);
        EXPECT_EQ(found->portNumber, c.port);
        EXPECT_EQ(found->host, c.host);
        EXPECT_EQ(found->networkPort, c.networkPort);
        EXPECT_EQ(found->driverHandle, -1);
        EXPECT_EQ(found->lineId, -1);
    }
    EXPECT_FALSE(findPanelConnection(db, 42));
}

// Dropping ETHERNETADTAB fails only the lookups that read it: panel 11 sits behind controller 2,
// while panel 10 is on a serial port. Once CTAB is gone, every lookup fails.
TEST_F(ConnectByTableTest, ADatabaseErrorFailsTheLookup) {
    run("DROP TABLE ETHERNETADTAB");
    EXPECT_FALSE(findPanelConnection(db, 11));
    EXPECT_TRUE(findPanelConnection(db, 10));  // the address table is only asked for behind a controller
    run("DROP TABLE CTAB");
    EXPECT_FALSE(findPanelConnection(db, 10));
}

// Cut to fit, these would open another port or address another panel.
TEST_F(ConnectByTableTest, AValueThatDoesNotFitTheConnectionIsRefusedByName) {
    struct Case {
        const char *row;
        const char *problem;
    };
    // ADDR must lie in -65535..0, and PORT and LINE in 0..255. 65531 and -65536 fall just outside
    // ADDR's range, 4294967299 is 2^32 + 3, and 'COM3' is not a number at all.
    const Case cases[] = {
        {"(20, NULL, 65531, 'Пульт M50', 3, 1)", "CTAB N=20: значение поля ADDR=65531 вне диапазона -65535..0"},
        {"(20, NULL, -65536, 'Пульт M50', 3, 1)", "CTAB N=20: значение поля ADDR=-65536 вне диапазона -65535..0"},
        {"(20, NULL, -5, 'Пульт M50', 4294967299, 1)", "CTAB N=20: значение поля PORT=4294967299 вне диапазона 0..255"},
        {"(20, NULL, -5, 'Пульт M50', 'COM3', 1)", "CTAB N=20: значение поля PORT=COM3 вне диапазона 0..255"},
        {"(20, NULL, -5, 'Пульт M50', 3, 300)", "CTAB N=20: значение поля LINE=300 вне диапазона 0..255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Row 20 is deleted first so that each case sees only its own row.
        run("DELETE FROM CTAB WHERE N=20");
        run((std::string("INSERT INTO CTAB VALUES ") + c.row).c_str());
        std::string problem;
        EXPECT_FALSE(findPanelConnection(db, 20, &problem));
        EXPECT_EQ(problem, c.problem);
        // A fresh fixture per case keeps the panel calls and the messages of each case apart.
        // connectByTable shows the same problem text behind "Ошибка: " and calls nothing on the
        // panel.
        testing::EngineFixture f;
        PanelConnection connection;
        EXPECT_FALSE(connectByTable(f.ctx, db, 20, 0, nullptr, connection));
        EXPECT_TRUE(f.panel.calls.empty()) << "nothing is opened";
        EXPECT_EQ(f.ui.messages, std::vector<std::string>{std::string("Ошибка: ") + c.problem});
    }
    run("INSERT INTO CTAB VALUES (21, NULL, -65535, 'Пульт M50', 255, 255)");
    const auto edge = findPanelConnection(db, 21);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->address, 65535);
}

TEST_F(ConnectByTableTest, ConnectsWithWhatItFound) {
    testing::EngineFixture f;
    PanelConnection connection;
    EXPECT_TRUE(connectByTable(f.ctx, db, 11, 0, nullptr, connection));
    EXPECT_EQ(f.panel.calls[0], "DriverCreate 1 HOST=10.0.0.5\r\nPORT=21302\r\nLogLevel=7\r\n");
    EXPECT_EQ(f.panel.calls[1], "DriverLineCreate 4 0 4 null");
    EXPECT_EQ(f.panel.calls[3], "StartPanel 4 LIN7 0 6");
    EXPECT_EQ(connection.driverHandle, 4);

    // An unknown panel calls nothing on the panel and leaves lineStarted false.
    testing::EngineFixture unknown;
    EXPECT_FALSE(connectByTable(unknown.ctx, db, 42, 0, nullptr, connection));
    EXPECT_TRUE(unknown.panel.calls.empty());
    EXPECT_FALSE(connection.lineStarted);
}

}  // namespace
}  // namespace zaltor::shell
