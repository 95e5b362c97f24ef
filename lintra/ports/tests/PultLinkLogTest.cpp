// The link's log lines as a site engineer reads them in the line log.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lintra/ports/PultLink.h"
#include "lintra/ports/tests/FakePort.h"
#include "lintra/ports/tests/FrameFixtures.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "lintra/runtime/CommonProc.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

constexpr int kLine = 3;

using testing::SetUserDword;

// The isolated host gives each test its own settings and log directory; the manual clock starts at
// 0.
struct PultLinkLogTest : ::testing::Test {
    testsupport::IsolatedHost host;
    tessel::ManualClock clock{0};
    test::FakePort port{clock};
    TPultLink link{port, clock, kLine, 5};

    // The settings are written before CommonProcLoad because the library reads them at load.
    // Levels up to 10 are allowed, so level-10 read and write records appear.
    void SetUp() override {
        SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 10);
        SetUserDword("Software\\Tessel\\Lintra\\PortServer", "CycleCount", 0);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line3", 10);
        CommonProcLoad();
        port.setTimeouts(TPultLink::kTimeouts);
    }
    void TearDown() override { CommonProcUnload(); }

    // "level text" of each record of the line log; the logs are closed first.
    std::vector<std::string> records() {
        // Unloading closes the logs, so the file is complete before it is read.
        CommonProcUnload();
        return lintra::testing::logRecords(host.dir() / "Line3lintra.log");
    }
};

TEST_F(PultLinkLogTest, PollingExchange) {
    // Mode 0 logs its speed as 10400. The first frame goes out as one byte and then three, the two
    // writes of a marked first byte. The "A1 05" frame gets a level-3 record and no write at all.
    link.SetConnParam(0);
    link.TransmitMsg(test::frameOf("A4 05 56 F2"));
    link.TransmitMsg(test::frameOf("A1 05"));
    PanelFrame buffer;
    // The first answer is read as one byte and then three. The second read gets nothing and logs
    // at level 6. The third gets 2 of the 5 bytes it asked for and is logged as cut short.
    port.scriptHex("A4 05 00 A9");
    link.GetAnswer(buffer);
    link.GetAnswer(buffer);
    port.scriptHex("A6 05 57");
    link.GetAnswer(buffer);
    // ResyncLine writes the exchange counters as a level-4 record.
    link.ResyncLine();
    EXPECT_EQ(records(), (std::vector<std::string>{
                             "6 TPultControl.SetConnParam:: 10400",
                             "8 Отсылка: ",
                             "10 TPultControl.TransmitMsg::WriteFile(1) ",
                             "10 TPultControl.TransmitMsg::WriteFile=1",
                             "10 TPultControl.TransmitMsg::WriteFile(3) ",
                             "10 TPultControl.TransmitMsg::WriteFile=3",
                             "3 Отсылка: левые данные",
                             "10 TPultControl.GetAnswer::ReadFile(1)",
                             "10 TPultControl.GetAnswer::ReadFile=1",
                             "10 TPultControl.GetAnswer::ReadFile(3)",
                             "10 TPultControl.GetAnswer::ReadFile=3",
                             "8 Пришла посылка ",
                             "10 TPultControl.GetAnswer::ReadFile(1)",
                             "10 TPultControl.GetAnswer::ReadFile=0",
                             "6 Неответ пакета(0)",
                             "10 TPultControl.GetAnswer::ReadFile(1)",
                             "10 TPultControl.GetAnswer::ReadFile=1",
                             "10 TPultControl.GetAnswer::ReadFile(5)",
                             "10 TPultControl.GetAnswer::ReadFile=2",
                             "6 Не дождались конца ответа(2)",
                             "4 Статистика по обмену: число отсылок - 2, число неответов - 0, "
                             "число непонятых посылок - 0",
                         }));
}

TEST_F(PultLinkLogTest, DirectExchangeWithoutAnswer) {
    // Mode 1 logs its speed as 19200_8. Each failed write logs strerror(EIO) at level 4 and is
    // still followed by a one-byte read that returns 0. The attempt block appears exactly twice
    // before the no-answer record.
    link.SetConnParam(1);
    port.failWrites(EIO);
    link.SendCmdGetRepl(test::frameOf("A4 05 5D"));
    const std::string attempt[] = {
        "7 Direct send: ",
        "10 TPultControl.SendCmdGetRepl::WriteFile(4) ",
        "4 TPultControl.SendCmdGetRepl::WriteFile error: " + std::string(std::strerror(EIO)),
        "10 TPultControl.SendCmdGetRepl::ReadFile(1)",
        "10 TPultControl.SendCmdGetRepl::ReadFile=0",
    };
    std::vector<std::string> expected = {"6 TPultControl.SetConnParam:: 19200_8"};
    // The attempt lines are built once and inserted twice, matching the single repeat.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), std::begin(attempt), std::end(attempt));
    expected.push_back("6 Direct send: no answer on speed 19200_8");
    expected.push_back("7 received: ");
    EXPECT_EQ(records(), expected);
}

TEST_F(PultLinkLogTest, DirectExchangeAnswered) {
    link.SetConnParam(1);
    port.scriptHex("A5 05 5A 10 05");
    link.SendCmdGetRepl(test::frameOf("A4 05 5D"));
    // Only the last five records are compared: after the first byte, the read asks for the
    // announced length 5 minus the byte already read, which is 4.
    const auto all = records();
    const std::vector<std::string> tail(all.end() - 5, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "10 TPultControl.SendCmdGetRepl::ReadFile(1)",
                        "10 TPultControl.SendCmdGetRepl::ReadFile=1",
                        "10 TPultControl.SendCmdGetRepl::ReadFile(4) ",
                        "10 TPultControl.SendCmdGetRepl::ReadFile= 4",
                        "7 SendCmdGetReply: ",
                    }));
}

}  // namespace
}  // namespace lintra
