#pragma once
// Bridged panels on a scripted NX line (handle 3, type T2) over a manual clock: the test runs
// the driver's passes itself, every log is on at level 10, and the records each line delivers
// are collected by callback.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lintra/bridge/NXPultControl.h"
#include "lintra/bridge/NXPultsDriver.h"
#include "lintra/bridge/tests/FakeNXLine.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/tests/FrameFixtures.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/runtime/CommonProc.h"
#include "platform/Registry.h"
#include "testsupport/TempDir.h"

namespace lintra::bridge::testing {

inline constexpr int32_t kHandle = 3;

// The records delivered, by line.
class Delivered {
public:
    static intptr_t collect(void *record, intptr_t) {
        if (!record) return 0;
        const auto *event = static_cast<const EventRecord *>(record);
        std::lock_guard lock(mutex());
        byLine()[event->line].push_back(*event);
        return 0;
    }
    static std::vector<EventRecord> take(int line) {
        std::lock_guard lock(mutex());
        std::vector<EventRecord> records;
        records.swap(byLine()[line]);
        return records;
    }
    // address << 8 | code of each record, in order: what most cases compare.
    static std::vector<int> takeKinds(int line) {
        std::vector<int> kinds;
        for (const EventRecord &record : take(line)) kinds.push_back(record.address << 8 | record.code);
        return kinds;
    }
    static void clear() {
        std::lock_guard lock(mutex());
        byLine().clear();
    }

private:
    static std::mutex &mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::map<int, std::vector<EventRecord>> &byLine() {
        static std::map<int, std::vector<EventRecord>> instance;
        return instance;
    }
};

inline constexpr int kLost = 0xFB << 8 | PanelFrame::kCodeConnectionLost;
inline constexpr int kRestored = 0xFB << 8 | PanelFrame::kCodeConnectionRestored;
inline constexpr int kEmptyAnswer = 0xFB << 8 | PanelFrame::kCodeEmptyAnswer;

struct NXPultBench {
    testsupport::IsolatedHost host;
    tessel::ManualClock clock{1000};
    std::shared_ptr<FakeNXLineState> nx = std::make_shared<FakeNXLineState>();
    std::vector<std::unique_ptr<TNXPultControl>> panels;

    NXPultBench() {
        setDword("Software\\Tessel\\Logging", "MaxLevel", 10);
        setDword("Software\\Tessel\\Lintra\\Logging", "Line0", 10);
        CommonProcLoad();
        LineState::Reset();
        Delivered::clear();
    }
    ~NXPultBench() {
        panels.clear();
        CommonProcUnload();
    }

    static void setDword(std::string_view key, std::string_view name, uint32_t value) {
        auto k = tessel::RegKey::open(tessel::Hive::CurrentUser, key, true);
        ASSERT_TRUE(k && k->writeDword(name, value));
    }

    // A panel opened on the scripted line, delivering by callback; nullptr when InitCom refused.
    TNXPultControl *open(int line, uint8_t address, const std::string &port = "lin0003") {
        auto panel = std::make_unique<TNXPultControl>(line, address, OpenerFor(nx), clock);
        panel->setEventTarget(TEventTarget{DeliveryMode::Callback, 0, &Delivered::collect});
        if (!panel->InitCom(port, line)) return nullptr;
        return panels.emplace_back(std::move(panel)).get();
    }
    TNXPultsDriver &driver() {
        const std::shared_ptr<TNXPultsDriver> driver = TNXPultsDriver::OfLine(kHandle);
        EXPECT_TRUE(driver);
        return *driver;  // held by the panels
    }
    uint32_t pass() { return driver().Step(); }
    // A message of the NX line, fetched and served by one pass.
    void message(std::string_view code, const std::vector<uint8_t> &data) {
        {
            std::lock_guard lock(nx->mutex);
            nx->incoming.push_back(nx::MakeNXMsg(code, 0, data));
        }
        pass();
    }
    void frameMessage(std::string_view hex) {
        const PanelFrame frame = test::withRepairedChecksum(hex);
        message("A201", {frame.bytes.begin(), frame.bytes.begin() + frame.length()});
    }

    // "level text" of each record of a log; the logs are closed first, so a test reads them last.
    std::vector<std::string> log(int line) {
        CommonProcUnload();
        const std::string file = line == 0 ? "lintra.log" : "Line" + std::to_string(line) + "lintra.log";
        return lintra::testing::logRecords(host.dir() / file);
    }
};

}  // namespace lintra::bridge::testing
