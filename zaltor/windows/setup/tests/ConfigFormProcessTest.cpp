// Two entries of the setup window connected at once through the real liblintra.so: a panel on a
// serial port (m50-sim on a pseudo-terminal mapped to COM5) and a panel behind a network
// controller (ncx-sim on loopback TCP, its line at slot 0). Each answers a zone command, and
// both answers reach the window's panes, each from its own line.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "platform/Registry.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"
#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"
#include "zaltor/windows/EventLoopClock.h"
#include "zaltor/windows/UnblockedCalls.h"
#include "zaltor/windows/setup/ConfigForm.h"
#include "zaltor/windows/setup/tests/EditorInput.h"

namespace zaltor::windows {
namespace {

constexpr int kWaitMs = 20000;  // upper bound for the answers to show; never a timing assertion

struct ConfigFormProcessTest : ::testing::Test {
    testsupport::IsolatedHost host;
    sim::test::SimChild panel{M50_SIM, {"--pty", "--panel", "5", "--log", (host.dir() / "m50.log").string()}};
    sim::test::SimChild controller{NCX_SIM,
                                   {"--tcp", "0", "--t2", "0:6", "--log", (host.dir() / "ncx.log").string()}};
    shell::TLintraBinding binding;
    zaltor::testing::RecordingUi ui;
    shell::OperationState state;
    shell::ZaltorLog log{host.dir() / "Zaltor.log"};
    setup::LineNumbers lines;
};

TEST_F(ConfigFormProcessTest, ALocalAndANetworkEntryConnectedAtOnceBothReachThePanes) {
    ASSERT_EQ(panel.ready().rfind("ready pty ", 0), 0u) << panel.ready();
    ASSERT_EQ(controller.ready().rfind("ready tcp ", 0), 0u) << controller.ready();
    {
        auto ports = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\Ports", true);
        ASSERT_TRUE(ports && ports->writeString("COM5", panel.ready().substr(10)));
    }
    ASSERT_TRUE(binding.bindFile(LINTRA_LIBRARY)) << binding.error();
    TUnblockedCalls calls(binding);
    TEventLoopClock clock(tessel::SteadyClock::instance());
    const TWindowsEnvironment env{calls, binding, clock, state, log, {}};
    TConfigForm form(env, ui, nullptr, host.dir() / "zaltor.dat", lines);

    form.grdConn->setCurrentCell(0, 0);
    testing::typeIntoEditor(form, "тип", QString::fromUtf8("локальное"));
    testing::typeIntoEditor(form, "порт COM", "5");
    testing::typeIntoEditor(form, "адрес", "5");
    form.ItemConnectExecute();
    ASSERT_TRUE(form.entries()[0].connected) << ::testing::PrintToString(ui.messages);

    form.grdConn->setCurrentCell(1, 0);
    testing::typeIntoEditor(form, "хост", "127.0.0.1");
    testing::typeIntoEditor(form, "сетевой порт", QString::fromStdString(controller.ready().substr(10)));
    testing::typeIntoEditor(form, "порт COM", "1");
    testing::typeIntoEditor(form, "адрес", "6");
    form.ItemConnectExecute();
    ASSERT_TRUE(form.entries()[1].connected) << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(form.entries()[0].line, 1);
    EXPECT_EQ(form.entries()[1].line, 2);

    for (int row : {0, 1}) {
        form.grdConn->setCurrentCell(row, 0);
        form.CommandExecute(5);  // zone information: the answers come as records
    }
    const auto answered = [&](const char *line) {
        return form.mmDesc->toPlainText().contains(QString::fromUtf8(line) + QString::fromUtf8(") Информация о зоне"));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered("(01") && answered("(02"); }, kWaitMs))
        << form.mmDesc->toPlainText().toStdString();
    EXPECT_TRUE(form.mmEvents->toPlainText().contains(" - 01") && form.mmEvents->toPlainText().contains(" - 02"));
    form.reject();  // the Close button
    EXPECT_FALSE(form.entries()[0].connected || form.entries()[1].connected);
}

}  // namespace
}  // namespace zaltor::windows
