// What the line log says when a gateway's answer fails: a dead socket, silence and bytes that
// begin no frame each leave their own trail before the socket closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lintra/ports/netrs/tests/ScriptedGateway.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "lintra/runtime/CommonProc.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

using testing::SetUserDword;

TEST(GatewayReadLogTest, EachFailureNamesItsCauseBeforeTheSocketCloses) {
    const std::vector<uint8_t> poll = test::frame({0xA4, test::kGatewayAddress, 0x56, 0});
    const struct {
        const char *name;
        std::vector<uint8_t> incoming;
        bool socketFails;
        std::vector<std::string> records;
    } cases[] = {
        {"socket error", {}, true, {"4 select вернула -1", "5 Закрываем сокет"}},
        {"nothing came", {}, false, {"5 Закрываем сокет"}},
        {"no frame start", {0x55, 0xA4}, false, {"5 Ответ без начала посылки", "5 Закрываем сокет"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::IsolatedHost host;
        SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 5);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line3", 5);
        // Loaded only after the settings are written, so this case's levels are in force.
        CommonProcLoad();
        tessel::ManualClock clock;
        test::ScriptedGatewayStream::Script script;
        // A stream that closes once drained gives the Closed result, which logs the select record
        // before the close.
        script.closesWhenDrained = c.socketFails;
        // With no answer queued, the read meets silence and logs only the close.
        if (!c.incoming.empty()) script.answers.push_back(c.incoming);
        GatewayPort port{std::make_unique<test::ScriptedGatewayStream>(script, clock), 3, clock};
        // The write has to succeed first, so that noConnection_ is clear and read actually waits
        // for an answer.
        ASSERT_EQ(port.write(poll.data(), poll.size()), static_cast<int>(poll.size()));
        uint8_t buffer[PanelFrame::kBufferSize];
        // Every failure gives 0 bytes.
        EXPECT_EQ(port.read(buffer, sizeof buffer), 0);
        // Unloaded before the log file is read.
        CommonProcUnload();
        EXPECT_EQ(testing::logRecords(host.dir() / "Line3lintra.log"), c.records);
    }
}

}  // namespace
}  // namespace lintra
