// Lines behind NX lines of the real liblintra.so against ncx-sim over loopback TCP. Panels:
// opened with StartPanel on "LIN" + the line's handle and by a lintra.ini port alias, their
// messages delivered by callback in this process and through the shared slots to another
// process, a controller drop reported once as a loss and once as a return, the two shutdown
// orders. Intelligent units: StartIntCom on a T3 line, their events and losses by callback.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lintra/bridge/tests/BridgeExports.h"
#include "lintra/host/tests/ChildProcess.h"
#include "lintra/ports/delivery/tests/CollectedMessages.h"
#include "lintra/include/lintra.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int kLine = 1;
constexpr uint16_t kAddress = 5;
constexpr int kStart = 2, kDestroy = 9, kPanelLineType = 4, kUnitLineType = 5;
constexpr uint16_t kStoredMessage = 0x57, kLost = 0x65, kRestored = 0x66, kInternal = 0xFB;
constexpr uint8_t kKindWithParameters = 3;
// A line-controller line's thread begins 5 s after its start.
constexpr auto kStepLimit = std::chrono::seconds(15);

using Library = lintra::bridge::test::BridgeExports;

// The records a callback received, in order.
class Records {
public:
    static intptr_t Callback(void *record, intptr_t) {
        if (!record) return instance->window;
        std::lock_guard lock(instance->mutex_);
        instance->records_.push_back(*static_cast<LintraEventRecord *>(record));
        instance->changed_.notify_all();
        return 0;
    }
    // Waits until `count` records satisfy `match`; false after kStepLimit.
    template <typename Match>
    bool AwaitCount(size_t count, Match match) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kStepLimit, [&] { return CountLocked(match) >= count; });
    }
    template <typename Match>
    size_t Count(Match match) {
        std::lock_guard lock(mutex_);
        return CountLocked(match);
    }
    std::vector<int> MessageParameters() {
        std::lock_guard lock(mutex_);
        std::vector<int> found;
        for (const auto &r : records_) {
            if (IsMessage(r)) found.push_back(r.data[1]);
        }
        return found;
    }
    static bool IsMessage(const LintraEventRecord &r) {
        return r.line == kLine && r.code == kStoredMessage && r.data[0] == kKindWithParameters;
    }

    inline static Records *instance = nullptr;
    intptr_t window = 0;

private:
    template <typename Match>
    size_t CountLocked(Match match) const {
        size_t n = 0;
        for (const auto &r : records_) n += match(r) ? 1 : 0;
        return n;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LintraEventRecord> records_;
};

intptr_t IgnoreMessages(void *, uint32_t, uintptr_t, intptr_t) { return 0; }

bool IsInternal(const LintraEventRecord &r, uint16_t code) { return r.address == kInternal && r.code == code; }

class BridgedLinesProcessTest : public ::testing::Test {
protected:
    BridgedLinesProcessTest() { Records::instance = &records_; }
    ~BridgedLinesProcessTest() override { Records::instance = nullptr; }

    std::string Control(const std::string &command) { return ncx_.command(control_, command); }
    void Events(int first, int last) {
        for (int n = first; n <= last; ++n)
            ASSERT_EQ(Control("line 0 event 5 3 " + std::to_string(n) + " 0").rfind("ok", 0), 0u) << n;
    }
    std::string Port() const { return ncx_.ready().substr(std::string("ready tcp ").size()); }

    // A driver on the simulator with a line of this type at the slot, started; the line's handle.
    int32_t OpenNXLine(Library &lib, int slot = 0, int type = kPanelLineType) {
        driver_ = lib.create(1, ("Host=127.0.0.1\r\nPort=" + Port() + "\r\n").c_str());
        EXPECT_GT(driver_, 0);
        const int32_t nxLine = lib.lineCreate(driver_, slot, type, "");
        EXPECT_GT(nxLine, 0);
        lib.doCmd(driver_, kStart, 0, 0);
        return nxLine;
    }
    // StartPanel with the callback on "LIN" + the handle, message polling on.
    void StartBridgedPanel(Library &lib, int32_t nxLine) {
        records_.window = lib.registerWindow(IgnoreMessages, nullptr);
        ASSERT_GT(lib.startPanel(kLine, ("lin" + std::to_string(nxLine)).c_str(),
                                 reinterpret_cast<intptr_t>(&Records::Callback), kAddress),
                  0);
        ASSERT_EQ(lib.lcbCommand(kLine, 6, 0, nullptr), 0);
    }

    testsupport::IsolatedHost host_;
    const std::string control_ = (host_.dir() / "ncx.sock").string();
    sim::test::SimChild ncx_{NCX_SIM_PATH, {"--tcp", "0", "--t2", "0:5", "--t3", "2:1-3", "--control", control_,
                                            "--log", (host_.dir() / "ncx.log").string()}};
    Records records_;
    int32_t driver_ = -1;
};

TEST_F(BridgedLinesProcessTest, MessagesByCallbackInOrderAndADropReportedOnceEachWay) {
    ASSERT_EQ(ncx_.ready().rfind("ready tcp ", 0), 0u) << ncx_.ready();
    Library lib;
    ASSERT_TRUE(lib.ok()) << ::dlerror();
    const int32_t nxLine = OpenNXLine(lib);
    StartBridgedPanel(lib, nxLine);

    Events(1, 20);
    ASSERT_TRUE(records_.AwaitCount(20, Records::IsMessage));
    std::vector<int> expected(20);
    for (int n = 0; n < 20; ++n) expected[static_cast<size_t>(n)] = n + 1;
    EXPECT_EQ(records_.MessageParameters(), expected) << "in order, none lost, none repeated";

    // The panel's zone count (command 93, answered with code 90): exchanged at once, and queued
    // with its answer delivered as a record.
    LintraEventRecord reply{};
    EXPECT_EQ(lib.sendCmdGetReply(kLine, 0, 93, 0, nullptr, &reply), 0);
    EXPECT_EQ(reply.code, 90) << "the panel answered through the controller";
    EXPECT_EQ(lib.sendPultCommand(kLine, 0, 93, 0, nullptr), 0) << "a bridged line's queue answers 0";
    EXPECT_TRUE(records_.AwaitCount(1, [](auto &r) { return r.line == kLine && r.code == 90; }));

    ASSERT_EQ(Control("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(records_.AwaitCount(1, [](auto &r) { return IsInternal(r, kRestored); }));
    Events(21, 25);
    ASSERT_TRUE(records_.AwaitCount(25, Records::IsMessage));
    EXPECT_EQ(records_.Count([](auto &r) { return IsInternal(r, kLost); }), 1u);
    EXPECT_EQ(records_.Count([](auto &r) { return IsInternal(r, kRestored); }), 1u);

    // The loader's order: the line, then the NX line, then the driver.
    lib.closeCom(kLine);
    EXPECT_EQ(lib.lineDoCmd(nxLine, kDestroy, 0, 0), 1);
    EXPECT_EQ(lib.doCmd(driver_, kDestroy, 0, 0), 1);
    lib.unregisterWindow(records_.window);
}

TEST_F(BridgedLinesProcessTest, ADriverDestroyedUnderAnOpenPanelReportsTheLossAndTheCloseStaysHarmless) {
    ASSERT_EQ(ncx_.ready().rfind("ready tcp ", 0), 0u) << ncx_.ready();
    Library lib;
    const int32_t nxLine = OpenNXLine(lib);
    StartBridgedPanel(lib, nxLine);
    Events(1, 3);
    ASSERT_TRUE(records_.AwaitCount(3, Records::IsMessage));

    EXPECT_EQ(lib.doCmd(driver_, kDestroy, 0, 0), 1);
    EXPECT_TRUE(records_.AwaitCount(1, [](auto &r) { return IsInternal(r, kLost); }));
    LintraEventRecord reply{};
    EXPECT_EQ(lib.sendCmdGetReply(kLine, 0, 93, 0, nullptr, &reply), 0);
    EXPECT_EQ(reply.code, kLost);
    lib.closeCom(kLine);
    EXPECT_EQ(lib.lineDoCmd(nxLine, kDestroy, 0, 0), -1) << "gone with its driver";
    lib.unregisterWindow(records_.window);
}

TEST_F(BridgedLinesProcessTest, CloseWhileTheDriverReconnects) {
    ASSERT_EQ(ncx_.ready().rfind("ready tcp ", 0), 0u) << ncx_.ready();
    Library lib;
    const int32_t nxLine = OpenNXLine(lib);
    StartBridgedPanel(lib, nxLine);
    Events(1, 1);
    ASSERT_TRUE(records_.AwaitCount(1, Records::IsMessage));
    // The controller falls silent: the driver's keep-alive fails and it keeps reconnecting.
    ASSERT_EQ(Control("silent on").rfind("ok", 0), 0u);
    ASSERT_EQ(Control("drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(records_.AwaitCount(1, [](auto &r) { return IsInternal(r, kLost); }));
    lib.closeCom(kLine);
    EXPECT_EQ(lib.doCmd(driver_, kDestroy, 0, 0), 1);
    EXPECT_EQ(lib.lineDoCmd(nxLine, kDestroy, 0, 0), -1);
    lib.unregisterWindow(records_.window);
}

TEST_F(BridgedLinesProcessTest, UnitsBehindAT3LineReportTheirEventsAndTheirLossByCallback) {
    ASSERT_EQ(ncx_.ready().rfind("ready tcp ", 0), 0u) << ncx_.ready();
    Library lib;
    const int32_t nxLine = OpenNXLine(lib, 2, kUnitLineType);
    records_.window = lib.registerWindow(IgnoreMessages, nullptr);
    ASSERT_GT(lib.startIntCom(kLine, ("LIN" + std::to_string(nxLine)).c_str(),
                              reinterpret_cast<intptr_t>(&Records::Callback)),
              0);
    for (uint8_t unit : {1, 2, 3}) ASSERT_EQ(lib.lcbCommand(kLine, 1, 1, &unit), 0);  // the NX line's poll list
    ASSERT_EQ(lib.lcbCommand(kLine, 6, 0, nullptr), 0);

    ASSERT_EQ(Control("line 2 event 2 0x31 7").rfind("ok ", 0), 0u);
    ASSERT_TRUE(records_.AwaitCount(1, [](auto &r) { return r.address == 2 && r.code == 0x31; }));
    ASSERT_EQ(Control("line 2 absent 3 on"), "ok");
    ASSERT_TRUE(records_.AwaitCount(1, [](auto &r) { return r.address == 3 && r.code == 0x62; }));
    ASSERT_EQ(Control("line 2 absent 3 off"), "ok");
    ASSERT_TRUE(records_.AwaitCount(1, [](auto &r) { return r.address == 3 && r.code == 0x10; }));

    lib.closeCom(kLine);
    EXPECT_EQ(lib.doCmd(driver_, kDestroy, 0, 0), 1);
    lib.unregisterWindow(records_.window);
}

// A port alias of lintra.ini names the NX line; one process opens the panel with Wnd = 0, another
// collects its messages from the shared slots.
TEST_F(BridgedLinesProcessTest, ACollectorInAnotherProcessGetsEveryMessageOnce) {
    ASSERT_EQ(ncx_.ready().rfind("ready tcp ", 0), 0u) << ncx_.ready();
    constexpr int kMessages = 30;
    host_.dir().write("lintra.ini", "[Device Hall]\nType=1\nHost=127.0.0.1\nPort=" + Port() +
                                        "\n[Line Panels]\nDevice=Hall\nType=4\nPort=0\nCom=NXP1\n");
    ChildProcess opener(LINTRA_CLIENT_PROBE, {"open", std::to_string(kLine), "nxp1", std::to_string(kAddress)});
    ASSERT_EQ(opener.readLine(), "started 1");
    ASSERT_EQ(opener.readLine(), "polling 0");
    // The collector's own load must not open a second link to the controller.
    std::filesystem::remove("lintra.ini");
    ChildProcess collector(LINTRA_CLIENT_PROBE, {"collect", std::to_string(kLine), std::to_string(kMessages)});
    ASSERT_EQ(collector.readLine(), "ready");

    Events(1, kMessages);
    ExpectCollectedInOrder(collector, kMessages);
}

}  // namespace
