// What the line log says when an exchange over TCP fails, for each way it can fail: a site
// engineer tells a dead socket from a confused gateway by these lines.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lintra/ports/intlcb/NetFraming.h"
#include "lintra/ports/intlcb/NetLcbTransport.h"
#include "lintra/ports/intlcb/tests/ScriptedStream.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "lintra/runtime/CommonProc.h"
#include "platform/Clock.h"
#include "testsupport/Hex.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

// The line whose log file, Line1lintra.log, the tests read.
constexpr int kLine = 1;

using testing::SetUserDword;

// Wraps the hex body in a network message of the given type, as the gateway would send it.
std::vector<uint8_t> message(uint32_t type, const char *hex) {
    const std::vector<uint8_t> body = testsupport::hexBytes(hex);
    return NetMessage(type, body.data(), body.size());
}

// For each way of failing, the records that contain "GetAnswer::" must be exactly the cause, if
// there is one, followed by the closing record, in that order.
TEST(NetAnswerLogTest, EachFailureNamesItsCauseBeforeTheSocketCloses) {
    // The level-5 record that ends every case.
    const std::string closing = "5 GetAnswer::Закрываем сокет из-за ошибки или неответа";
    const struct {
        const char *name;
        std::vector<uint8_t> incoming;
        bool socketFails;
        std::vector<std::string> records;
    } cases[] = {
        {"socket error", {}, true, {"3 GetAnswer::select вернула: -1", closing}},
        {"nothing came", {}, false, {closing}},
        {"a header of another type", message(2, "A4 07 00 A0"), false, {"4 GetAnswer::Приём: левый заголовок", closing}},
        {"the header cut short", {0, 0, 0, 0, 4, 0}, false, {"4 GetAnswer::Приняли не то...", closing}},
    };
    // Each case runs in its own isolated host with fresh log settings and a fresh CommonProcLoad,
    // so the records of one case never mix with another's.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::IsolatedHost host;
        SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 8);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line1", 8);
        CommonProcLoad();
        tessel::ManualClock clock;
        // Each connect gets a scripted stream fed with the case's bytes. closedAtEnd makes the
        // stream fail once those bytes run out, which is the case expected to log select returning
        // -1.
        TNetLcbTransport transport{[&](std::string &) -> std::unique_ptr<TNetStream> {
                                       auto stream = std::make_unique<test::ScriptedStream>(c.incoming);
                                       stream->closedAtEnd = c.socketFails;
                                       return stream;
                                   },
                                   clock, kLine, "hello", "127.0.0.1:5000"};
        // The transmit opens the connection. GetAnswer then reads from the scripted stream and
        // fails in every case.
        transport.TransmitMsg(PanelFrame::fromBytes(testsupport::hexBytes("A4 07 02 A2")));
        PanelFrame answer;
        EXPECT_FALSE(transport.GetAnswer(answer));
        CommonProcUnload();
        std::vector<std::string> records;
        // Only GetAnswer records are compared, so what connect or transmit logs does not change
        // the outcome.
        for (const std::string &record : testing::logRecords(host.dir() / "Line1lintra.log"))
            if (record.find("GetAnswer::") != std::string::npos) records.push_back(record);
        EXPECT_EQ(records, c.records);
    }
}

// When the stream factory throws, TransmitMsg logs the exception's text as a connect error and the
// transport stays unconnected. GetAnswer then fails as well.
TEST(NetAnswerLogTest, AConnectThatThrowsIsLoggedAndLeavesTheLineWithoutConnection) {
    testsupport::IsolatedHost host;
    // With levels capped at 3, the connect error at level 3 is the only record the log may hold.
    SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 3);
    SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line1", 3);
    CommonProcLoad();
    tessel::ManualClock clock;
    TNetLcbTransport transport{[](std::string &) -> std::unique_ptr<TNetStream> {
                                   throw std::runtime_error("no sockets left");
                               },
                               clock, kLine, "hello", "127.0.0.1:5000"};
    transport.TransmitMsg(PanelFrame::fromBytes(testsupport::hexBytes("A4 07 02 A2")));
    EXPECT_FALSE(transport.connected());
    PanelFrame answer;
    EXPECT_FALSE(transport.GetAnswer(answer));
    CommonProcUnload();
    EXPECT_EQ(testing::logRecords(host.dir() / "Line1lintra.log"),
              std::vector<std::string>{"3 TransmitMsg::Ошибка при коннекте: no sockets left"});
}

}  // namespace
}  // namespace lintra
