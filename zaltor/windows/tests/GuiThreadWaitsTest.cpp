// The windows' waits keep the event loop going: a pause of the operations' clock, and a library
// call that blocks, both let a timer of the GUI thread fire meanwhile.
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>

#include "platform/Clock.h"
#include "zaltor/shell/connect/tests/ScriptedPanel.h"
#include "zaltor/windows/EventLoopClock.h"
#include "zaltor/windows/UnblockedCalls.h"

namespace zaltor::windows {
namespace {

TEST(GuiThreadWaits, APauseProcessesEventsAndLastsItsTime) {
    TEventLoopClock clock(tessel::SteadyClock::instance());
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    const uint64_t start = clock.nowMs();
    clock.sleepMs(40);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.nowMs() - start, 40u);
}

// A library whose StartPanel returns only once the GUI thread has run a timer.
class WaitingLibrary final : public testing::ScriptedPanel {
public:
    using ScriptedPanel::ScriptedPanel;
    std::atomic<bool> released{false};
    int32_t StartPanel(int32_t line, const char *port, intptr_t wnd, uint16_t address) override {
        while (!released) std::this_thread::yield();
        return ScriptedPanel::StartPanel(line, port, wnd, address);
    }
};

TEST(GuiThreadWaits, ALibraryCallRunsWhileTheEventLoopGoesOnAndItsAnswerOrErrorComesBack) {
    tessel::ManualClock manual;
    WaitingLibrary library(manual);
    TUnblockedCalls calls(library);
    QTimer::singleShot(1, [&] { library.released = true; });
    EXPECT_EQ(calls.StartPanel(3, "COM3", 0, 5), 1);
    EXPECT_EQ(library.calls.back(), "StartPanel 3 COM3 0 5");

    library.closeRaises = true;
    EXPECT_THROW(calls.CloseCom(3), std::runtime_error);
    LintraEventRecord reply{};
    const uint8_t none[12] = {};
    EXPECT_EQ(calls.SendCmdGetReply(3, 5, 0x56, 0, none, &reply), 0);
    EXPECT_EQ(library.exchanges.size(), 1u);
}

}  // namespace
}  // namespace zaltor::windows
