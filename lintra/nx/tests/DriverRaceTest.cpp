// Driver API handles used by one thread while another destroys them. Every command holds what
// it uses alive for its whole length; a destroy takes the object out of its table, cuts a
// start-up exchange short and waits for the commands in progress; a command on a handle being
// destroyed answers as for an unknown handle. These tests run in the sanitizer builds too, where
// a use of a freed driver or line, or an unordered access, fails them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/DriverTypes.h"
#include "lintra/nx/NXLink.h"
#include "lintra/nx/NXLinkDriver.h"
#include "lintra/nx/tests/DriverFixture.h"
#include "platform/Clock.h"

namespace lintra::nx::test {
namespace {

// A controller that accepts the connection and never answers, on real time: a CD_Connect stays
// inside the start-up exchange until something makes it give up.
class SilentLink final : public TNXLink {
public:
    int Receive(uint8_t *, size_t, uint32_t waitMs) override {
        if (!open_.load()) return -1;
        ++receives;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(waitMs, 2)));
        return 0;
    }
    bool Send(const uint8_t *, size_t) override { return open_.load(); }
    void Close() override { open_ = false; }
    int LastError() const override { return 0; }
    int WaitHandle() const override { return -1; }
    void Open() { open_ = true; }

    inline static std::atomic<int> receives{0};

private:
    std::atomic<bool> open_{false};
};

// The NX driver over the silent controller. It notes being deleted while a client's command
// (other than its own destroy) is still inside it.
class SilentDriver final : public TNXLinkDriver {
public:
    static constexpr int32_t kType = 94;

    SilentDriver()
        : TNXLinkDriver(tessel::SteadyClock::instance(), std::make_unique<SilentLink>(), false,
                        {.name = "TNXEthDriver", .readLevel = 8, .packetLevel = 7, .numbered = true}) {}
    ~SilentDriver() override {
        if (commands_.load() > 0) deletedInsideCommand = true;
    }
    bool Connect() override {
        if (Connected()) return true;
        static_cast<SilentLink &>(Link()).Open();
        LinkOpened();
        return TNXDriver::Connect();
    }
    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override {
        if (cmd == CD_Destroy) return TNXLinkDriver::DoCmd(cmd, p1, p2);
        ++commands_;
        const int32_t result = TNXLinkDriver::DoCmd(cmd, p1, p2);
        --commands_;
        return result;
    }
    static void Register() {
        RegisterDriverType(kType, [] { return std::unique_ptr<TCommDriver>(new SilentDriver); });
    }

    inline static std::atomic<bool> deletedInsideCommand{false};

private:
    std::atomic<int> commands_{0};
};

class DriverRaceTest : public DriverFixture {
protected:
    DriverRaceTest() {
        SilentDriver::Register();
        SilentDriver::deletedInsideCommand = false;
    }
    ~DriverRaceTest() override { EXPECT_FALSE(SilentDriver::deletedInsideCommand.load()); }
};

// The README's example: a driver reached with CD_Connect on the client's thread and never
// started. Destroying it while the connecting thread is inside the start-up exchange waits for
// that thread, which gives up at its next wait instead of sitting out the exchange.
TEST_F(DriverRaceTest, DestroyWaitsForAConnectInsideTheStartUpExchangeAndCutsItShort) {
    const int32_t driver = CreateDriver(SilentDriver::kType, "FirstResetInfoWait=600000\r\nLogLevel=6");
    ASSERT_GT(driver, 0);
    const int receives = SilentLink::receives.load();
    // No line: nothing else of the destroy waits for the connecting thread's pass lock.
    std::atomic<int32_t> connected{-1};
    std::thread connecting([&] { connected = DriverCommand(driver, CD_Connect, 0, 0); });
    ASSERT_TRUE(Eventually([&] { return SilentLink::receives.load() > receives; }));  // inside the exchange

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DriverCommand(driver, CD_Destroy, 0, 0), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    connecting.join();
    EXPECT_FALSE(SilentDriver::deletedInsideCommand.load()) << "the driver went while the connect was inside it";
    EXPECT_EQ(connected.load(), 0);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(DriverCommand(driver, CD_Ping, 0, 0), 0);
    const std::string log = host_.dir().read("CommDrv" + std::to_string(driver) + ".log");
    EXPECT_NE(log.find("TNXDriver.Destroy:: Finished"), std::string::npos);
}

// Two threads: one creates drivers and lines and commands them, the other destroys them (a
// line then its driver, a driver, or everything as the unload does) at a different moment of
// each round, so destroys meet creates, commands on drivers and lines, a suspended or running
// thread, and a start-up exchange on the commanding thread.
TEST_F(DriverRaceTest, TwoThreadsRacingCreateCommandsAndDestroy) {
    constexpr int kRounds = 240;
    struct Round {
        int number = -1;
        int32_t driver = 0;
        int32_t line = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    Round published;
    int finished = -1;

    std::thread maker([&] {
        for (int r = 0; r < kRounds; ++r) {
            const bool silent = r % 3 == 2;
            const int32_t driver =
                silent ? CreateDriver(SilentDriver::kType, "FirstResetInfoWait=600000") : NewDriver();
            const int32_t line = NewLine(driver);
            {
                std::lock_guard lock(mutex);
                published = {r, driver, line};
            }
            changed.notify_all();
            // Any of these may find its object gone: it then answers as for an unknown handle.
            DriverCommand(driver, CD_Start, 0, 0);
            LineCommand(line, CD_SetTag, r, 0);
            NewLine(driver, 3);
            AwaitLineMessage(line, 1);
            const int32_t spare = NewDriver();  // may be caught by a destroy of everything
            NewLine(spare);
            DriverCommand(driver, CD_Ping, 0, 0);
            LineCommand(line, CD_GetLineType, 0, 0);
            DriverCommand(driver, CD_SetQryDelay, 5, 0);
            DriverCommand(driver, CD_Stop, 0, 0);
            DriverCommand(spare, CD_Destroy, 0, 0);
            DriverCommand(driver, CD_Start, 0, 0);
            if (r % 4 == 1) LineCommand(line, CD_Destroy, 0, 0);
            DriverCommand(driver, CD_Connect, 0, 0);  // a silent driver's stays inside until destroyed
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished >= r; });
        }
    });
    std::thread destroyer([&] {
        for (int r = 0; r < kRounds; ++r) {
            Round round;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return published.number >= r; });
                round = published;
            }
            std::this_thread::sleep_for(std::chrono::microseconds((r * 37) % 600));
            switch (r % 4) {
            case 0:
                LineCommand(round.line, CD_Ping, 0, 0);
                DriverCommand(round.driver, CD_Destroy, 0, 0);
                break;
            case 1:
                // A line's destroy waits for the pass using it; a silent driver's thread sits in its
                // start-up exchange until the driver's destroy ends it, so there the line goes second.
                if (r % 3 != 2) LineCommand(round.line, CD_Destroy, 0, 0);
                DriverCommand(round.driver, CD_Destroy, 0, 0);
                LineCommand(round.line, CD_Destroy, 0, 0);
                break;
            case 2:
                DestroyAllDrivers();
                break;
            default:
                DriverCommand(round.driver, CD_Ping, 0, 0);
                DestroyAllDrivers();
                break;
            }
            {
                std::lock_guard lock(mutex);
                finished = r;
            }
            changed.notify_all();
        }
    });
    maker.join();
    destroyer.join();
    DestroyAllDrivers();  // the spares no destroy of everything caught
    EXPECT_EQ(DriverCount(), 0);
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(FakeLine::alive.load(), 0);
}

}  // namespace
}  // namespace lintra::nx::test
