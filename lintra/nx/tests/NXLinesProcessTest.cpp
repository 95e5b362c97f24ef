// NX lines of the real liblintra.so against ncx-sim over loopback TCP: one driver with a line of
// panels (T2, slot 0) and a line of units (T3, slot 2), their messages taken by CD_GetMsg on a
// thread per line as a client takes them, events raised and faults set through the simulator's
// control socket.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "lintra/nx/tests/DriverExports.h"
#include "lintra/nx/tests/ProcessSteps.h"
#include "platform/Registry.h"
#include "sim/panel/Frame.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int kStart = 2;
constexpr int kSendCmdGetReply = 4, kStartQuery = 6, kGetMsg = 14, kSetQueryList = 18, kGetMsgNumber = 29;
constexpr int kPanelLineType = 4, kUnitLineType = 5;
constexpr int kPanelSlot = 0, kUnitSlot = 2;
constexpr uint8_t kReadZoneCount = 93, kZoneCountAnswer = 90;

using lintra::nx::test::DriverExports;
using lintra::nx::test::Within;

std::string CodeOf(const LintraNXMsg &m) { return {m.code, sizeof m.code}; }
// The unit a line's own message (E002, A002) names.
bool Names(const LintraNXMsg &m, const char *code, int unit) {
    return CodeOf(m) == code && m.count >= 1 && m.data[0] == unit;
}
// A203: byte 1 of the panel's message frame is its address, bytes 10-11 its number.
bool IsPanelMessage(const LintraNXMsg &m) { return CodeOf(m) == "A203" && m.count >= 13; }
int NumberOf(const LintraNXMsg &m) { return m.data[10] << 8 | m.data[11]; }

// Every message of one line, taken by CD_GetMsg on a thread of its own. The line's GetTimeout
// bounds each call, so the thread sees its stop soon.
class LineCollector {
public:
    LineCollector(DriverExports &api, int32_t line) : api_(api), line_(line), thread_([this] { Run(); }) {}
    ~LineCollector() {
        stop_ = true;
        thread_.join();
    }
    std::vector<LintraNXMsg> Taken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    size_t CountOf(const char *code, int unit) const {
        const auto all = Taken();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](auto &m) { return Names(m, code, unit); }));
    }
    size_t CountOf(const char *code) const {
        const auto all = Taken();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](auto &m) { return CodeOf(m) == code; }));
    }

private:
    void Run() {
        while (!stop_) {
            LintraNXMsg m{};
            if (api_.lineDoCmd(line_, kGetMsg, reinterpret_cast<intptr_t>(&m), 0) <= 0) continue;
            std::lock_guard lock(mutex_);
            taken_.push_back(m);
        }
    }

    DriverExports &api_;
    const int32_t line_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<LintraNXMsg> taken_;
    std::thread thread_;
};

class NXLinesProcessTest : public ::testing::Test {
protected:
    NXLinesProcessTest() {
        // Logging is off until a maximum level is set.
        auto key = tessel::RegKey::open(tessel::Hive::CurrentUser, "Software\\Tessel\\Logging", true);
        EXPECT_TRUE(key && key->writeDword("MaxLevel", 9));
    }

    void SetUp() override {
        ASSERT_EQ(sim_.ready().rfind("ready tcp ", 0), 0u) << sim_.ready();
        ASSERT_TRUE(api_.ok()) << ::dlerror();
        const std::string params =
            "Host=127.0.0.1\r\nPort=" + std::to_string(lintra::nx::test::PortOf(sim_.ready())) + "\r\nLogLevel=9";
        driver_ = api_.create(1, params.c_str());
        ASSERT_GT(driver_, 0);
        // Made before the start, so the first start-up exchange configures both slots.
        panels_ = api_.lineCreate(driver_, kPanelSlot, kPanelLineType, "QryNumLow=2\r\nGetTimeout=100");
        units_ = api_.lineCreate(driver_, kUnitSlot, kUnitLineType,
                                 "ErrorsToLost=2\r\nSilentCiclesToResume=3\r\nGetTimeout=100");
        ASSERT_GT(panels_, 0);
        ASSERT_GT(units_, 0);
        Poll(panels_, {1, 2, 3, 4});
        Poll(units_, {0, 1, 2, 3});
        panelMsgs_ = std::make_unique<LineCollector>(api_, panels_);
        unitMsgs_ = std::make_unique<LineCollector>(api_, units_);
        ASSERT_EQ(api_.doCmd(driver_, kStart, 0, 0), 1);
        ASSERT_TRUE(Within(30, [&] { return panelMsgs_->CountOf("A001") == 1 && unitMsgs_->CountOf("A001") == 1; }))
            << Log();
    }

    // The collectors stop before the lines go with their driver.
    void TearDown() override {
        panelMsgs_.reset();
        unitMsgs_.reset();
        api_.destroyAll();
    }

    void Poll(int32_t line, const std::vector<int> &addresses) {
        uint8_t set[32] = {};
        for (int a : addresses) set[a / 8] |= static_cast<uint8_t>(1 << (a % 8));
        ASSERT_EQ(api_.lineDoCmd(line, kSetQueryList, reinterpret_cast<intptr_t>(set), 0), 0);
        ASSERT_EQ(api_.lineDoCmd(line, kStartQuery, 0, 0), 0);
    }
    std::string Control(const std::string &command) { return sim_.command(control_, command); }
    std::string Log() const {
        return lintra::nx::test::FileText(host_.dir().path() / ("CommDrv" + std::to_string(driver_) + ".log"));
    }

    testsupport::IsolatedHost host_;
    std::string control_ = (host_.dir().path() / "ncx.ctl").string();
    sim::test::SimChild sim_{NCX_SIM_PATH,
                             {"--tcp", "0", "--t2", "0:1-4", "--t3", "2:0-3", "--control", control_, "--log",
                              (host_.dir().path() / "wire.log").string()}};
    DriverExports api_;
    int32_t driver_ = 0, panels_ = 0, units_ = 0;
    std::unique_ptr<LineCollector> panelMsgs_, unitMsgs_;
};

// Batches of events on every panel, one of them cut by the controller dropping the client: each
// panel's messages reach the client once each, in number order, the drop shown as E001, A001.
TEST_F(NXLinesProcessTest, PanelMessagesArriveInNumberOrderAcrossADrop) {
    constexpr int kPanels = 4, kBatch = 12;
    std::map<int, int> first, last;  // per panel: the numbers of the first and last event raised
    auto raise = [&] {
        for (int panel = 1; panel <= kPanels; ++panel) {
            const std::string answer = Control("line 0 event " + std::to_string(panel) + " 5 0 0 " +
                                               std::to_string(kBatch));
            ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
            last[panel] = std::stoi(answer.substr(3));
            first.try_emplace(panel, last[panel] - kBatch + 1);
        }
    };
    auto allTaken = [&] {
        std::map<int, int> newest;
        for (const auto &m : panelMsgs_->Taken())
            if (IsPanelMessage(m)) newest[m.data[1]] = std::max(newest[m.data[1]], NumberOf(m));
        return newest == last;
    };

    raise();
    ASSERT_TRUE(Within(30, allTaken)) << Log();
    raise();
    ASSERT_EQ(Control("drop"), "ok");
    raise();
    ASSERT_TRUE(Within(30, [&] { return panelMsgs_->CountOf("A001") == 2; })) << Log();
    raise();
    EXPECT_TRUE(Within(30, allTaken)) << Log();

    std::map<int, std::vector<int>> numbers;
    std::vector<std::string> link;
    for (const auto &m : panelMsgs_->Taken()) {
        if (IsPanelMessage(m)) numbers[m.data[1]].push_back(NumberOf(m));
        if (CodeOf(m) == "A001" || CodeOf(m) == "E001") link.push_back(CodeOf(m));
    }
    EXPECT_EQ(link, (std::vector<std::string>{"A001", "E001", "A001"}));
    for (int panel = 1; panel <= kPanels; ++panel) {
        std::vector<int> expected(static_cast<size_t>(last[panel] - first[panel] + 1));
        std::iota(expected.begin(), expected.end(), first[panel]);
        EXPECT_EQ(numbers[panel], expected) << "panel " << panel << ": every number once, in order";
    }
}

// A unit's events arrive in the order raised; an absent unit is reported lost (after
// ErrorsToLost + 1 error cycles) and back once it answers again, the others untouched.
TEST_F(NXLinesProcessTest, UnitEventsAndAUnitLostAndBack) {
    for (int seq = 1; seq <= 6; ++seq)
        ASSERT_EQ(Control("line 2 event 2 0x31 " + std::to_string(seq)).rfind("ok ", 0), 0u);
    ASSERT_EQ(Control("line 2 absent 1 on"), "ok");
    ASSERT_TRUE(Within(30, [&] { return unitMsgs_->CountOf("E002", 1) >= 1; })) << Log();
    ASSERT_EQ(Control("line 2 absent 1 off"), "ok");
    ASSERT_TRUE(Within(30, [&] { return unitMsgs_->CountOf("A002", 1) == 1; })) << Log();
    // Unit 1 is polled again: its event arrives after the return, and the return is told once.
    ASSERT_EQ(Control("line 2 event 1 0x31 9").rfind("ok ", 0), 0u);
    auto fromUnit1 = [&] {
        const auto all = unitMsgs_->Taken();
        return std::find_if(all.begin(), all.end(), [](auto &m) { return CodeOf(m) == "A303" && m.data[1] == 1; }) !=
               all.end();
    };
    ASSERT_TRUE(Within(30, fromUnit1)) << Log();

    std::vector<int> unit2;
    for (const auto &m : unitMsgs_->Taken())
        if (CodeOf(m) == "A303" && m.count >= 5 && m.data[1] == 2) unit2.push_back(m.data[3]);
    EXPECT_EQ(unit2, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(unitMsgs_->CountOf("A002", 1), 1u);
    for (int unit : {0, 2, 3}) EXPECT_EQ(unitMsgs_->CountOf("E002", unit), 0u) << "unit " << unit;
    EXPECT_EQ(panelMsgs_->CountOf("E002"), 0u);
}

// A panel's read command sent through the T2 line as "S201" gets the panel's answer frame back
// as "A201"; one to an address without a panel gets E202 naming it.
TEST_F(NXLinesProcessTest, PanelCommandThroughTheLineIsAnswered) {
    auto exchange = [&](uint8_t address, LintraNXMsg &reply) {
        LintraNXMsg command{{'S', '2', '0', '1'}, kPanelSlot, 0, {}};
        const sim::Bytes frame = sim::makeFrame(address, kReadZoneCount);
        std::copy(frame.begin(), frame.end(), command.data);
        command.count = static_cast<int32_t>(frame.size());
        return api_.lineDoCmd(panels_, kSendCmdGetReply, reinterpret_cast<intptr_t>(&command),
                              reinterpret_cast<intptr_t>(&reply));
    };
    LintraNXMsg reply{};
    ASSERT_EQ(exchange(3, reply), 0) << Log();
    EXPECT_EQ(CodeOf(reply), "A201");
    ASSERT_GE(reply.count, 4);
    EXPECT_TRUE(sim::frameIsValid({reply.data, static_cast<size_t>(reply.count)}));
    EXPECT_EQ(reply.data[1], 3);
    EXPECT_EQ(reply.data[2], kZoneCountAnswer);

    LintraNXMsg none{};
    ASSERT_EQ(exchange(9, none), 0) << Log();
    EXPECT_EQ(CodeOf(none), "E202");
    EXPECT_EQ(none.data[0], 9);
    EXPECT_EQ(panelMsgs_->CountOf("A201"), 0u) << "a reply goes to its caller, not the message queue";
}

// CD_GetMsgNumber asks the controller (G205) for a panel's newest message: the answer is its
// number.
TEST_F(NXLinesProcessTest, PanelNewestMessageNumberThroughTheLine) {
    const std::string answer = Control("line 0 event 2 5 0 0 3");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    EXPECT_EQ(api_.lineDoCmd(panels_, kGetMsgNumber, 2, 0), std::stoi(answer.substr(3))) << Log();
}

}  // namespace
