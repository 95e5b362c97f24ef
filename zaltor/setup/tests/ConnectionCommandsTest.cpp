/*
 * Checks that each setup Tag makes its own panel calls on a connected local entry, and that a
 * disconnected entry refuses a command without making calls or showing messages.
 */
#include <gtest/gtest.h>

#include <optional>

#include "zaltor/setup/SetupCommands.h"
#include "zaltor/setup/tests/SetupFixture.h"

namespace zaltor::setup {
namespace {

using Strings = std::vector<std::string>;

class ConnectionCommands : public ::testing::Test, public testing::SetupFixture {
protected:
    // Clears the calls that Connect recorded, so a test sees only the calls its command makes.
    TConnection connectedEntry() {
        TConnection entry = localEntry();
        EXPECT_TRUE(entry.Connect(env));
        panel.calls.clear();
        return entry;
    }
};

// The clock reads 2026-06-15 12:00 UTC: the clock command sends 06 15 12 00 26.
TEST_F(ConnectionCommands, EveryTagMakesItsCalls) {
    const std::vector<std::pair<int, Strings>> cases = {
        {0, {"LCBCommand 1 5 0"}},
        {1, {"LCBCommand 1 6 0"}},
        {2, {"SendPultCommand 1 5 3: 06 15 12 00 26"}},
        {3, {"SendPultCommand 1 5 105: 00"}},
        {4, {}},
        {5, {"SendPultCommand 1 5 81: C8", "SendPultCommand 1 5 104: 00 C8", "SendPultCommand 1 5 104: 01 C8"}},
        {6, {"SendPultCommand 1 5 80: 01 C8"}},
        {7, {"SendPultCommand 1 5 80: 00 C8"}},
    };
    TConnection entry = connectedEntry();
    for (const auto &[tag, calls] : cases) {
        SCOPED_TRACE(tag);
        // Cleared for every tag, so each case is compared with that command's calls alone.
        panel.calls.clear();
        const std::optional<console::OperatorCommand> command = setupCommandForTag(tag);
        ASSERT_TRUE(command);
        // The 200 passed here appears as C8 (hex 200) in the calls for tags 5 to 7.
        EXPECT_TRUE(entry.SendCommand(env, *command, 200));
        EXPECT_EQ(panel.calls, calls);
    }
    // Tags just past each end of the table give none.
    EXPECT_EQ(setupCommandForTag(8), std::nullopt);
    EXPECT_EQ(setupCommandForTag(-1), std::nullopt);
}

TEST_F(ConnectionCommands, RefusedSilentlyWhenNotConnected) {
    TConnection entry = connectedEntry();
    entry.Disconnect(env);
    panel.calls.clear();
    EXPECT_FALSE(entry.SendCommand(env, console::OperatorCommand::StopAlarm, 1));
    EXPECT_TRUE(panel.calls.empty());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zaltor::setup
