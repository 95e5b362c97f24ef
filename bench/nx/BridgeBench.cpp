// bench-bridge: a panel behind an NX line of the real liblintra.so, opened with StartPanel on
// "LIN" + the line's handle and bound with dlopen. Latency from a panel message leaving the
// controller to the line's callback holding its record. The controller is ncx-sim's model in
// this process (TimedController), which stamps each write with CLOCK_MONOTONIC; the callback
// stamps the same clock. One message is in flight at a time: the next event is raised only
// once the callback has the previous, so the n-th message sent is the n-th record held and
// each figure is the path of a lone message (socket, driver thread, NX line, the bridged
// line's thread, conversion, callback).
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/nx/Await.h"
#include "bench/nx/Percentiles.h"
#include "bench/nx/TimedController.h"
#include "lintra/bridge/tests/BridgeExports.h"
#include "sim/ncx/NcxLineCommands.h"
#include "testsupport/TempDir.h"

namespace {

using bench::Monotonic;
using namespace std::chrono_literals;

constexpr int kStart = 2, kPanelLineType = 4;
constexpr int kLine = 1;
constexpr uint16_t kAddress = 1;
constexpr uint16_t kStoredMessage = 0x57;
constexpr int kWarmUp = 200;
constexpr int kSamples = 3000;

// What the callback holds: the time of every panel message's record.
struct Held {
    std::mutex mutex;
    std::vector<Monotonic::time_point> at;
    std::atomic<int> count{0};
    intptr_t window = 0;
};
Held *held = nullptr;

intptr_t Callback(void *record, intptr_t) {
    if (!record) return held->window;
    const auto now = Monotonic::now();
    if (static_cast<LintraEventRecord *>(record)->code != kStoredMessage) return 0;
    std::lock_guard lock(held->mutex);
    held->at.push_back(now);
    ++held->count;
    return 0;
}

intptr_t NoWindowMessages(void *, uint32_t, uintptr_t, intptr_t) { return 0; }

std::vector<double> MeasureLatencies() {
    Held got;
    held = &got;
    std::mutex mutex;
    std::vector<Monotonic::time_point> left;  // the first time each message left, in order
    std::set<int> seen;
    std::atomic<bool> armed{false};
    std::atomic<int> raised{0};
    const int total = kWarmUp + kSamples;

    bench::TimedControllerHooks hooks;
    hooks.idle = [&](sim::NcxController &controller, sim::NcxEquipment &equipment, uint64_t nowMs) {
        if (!armed || raised.load() > got.count.load() || raised.load() >= total) return;
        sim::executeLineCommand({"line", "0", "event", std::to_string(kAddress), "5"}, controller, equipment, nowMs);
        ++raised;
    };
    hooks.sent = [&](std::string_view text, Monotonic::time_point before) {
        const bench::SentPanelMessages sent = bench::ScanSent(text);
        if (sent.numbersAcknowledged) armed = true;
        std::lock_guard lock(mutex);
        for (const int number : sent.numbers)
            if (seen.insert(number).second) left.push_back(before);
    };
    bench::TimedController controller({{0, sim::SlotEquipmentOption::Kind::Panels, {kAddress}}}, hooks);

    lintra::bridge::test::BridgeExports lib;
    if (!lib.ok()) throw std::runtime_error(std::string("liblintra.so: ") + ::dlerror());
    const std::string params = "Host=127.0.0.1\r\nPort=" + std::to_string(controller.port()) + "\r\nSilentWarn=3600000";
    const int32_t driver = lib.create(1, params.c_str());
    const int32_t nxLine = lib.lineCreate(driver, 0, kPanelLineType, "");
    if (driver <= 0 || nxLine <= 0) throw std::runtime_error("the driver or its line was refused");
    lib.doCmd(driver, kStart, 0, 0);
    got.window = lib.registerWindow(NoWindowMessages, nullptr);
    if (lib.startPanel(kLine, ("LIN" + std::to_string(nxLine)).c_str(), reinterpret_cast<intptr_t>(&Callback),
                       kAddress) <= 0 ||
        lib.lcbCommand(kLine, 6, 0, nullptr) != 0)
        throw std::runtime_error("StartPanel on the NX line failed");
    bench::await("the latency messages", 180s, 5ms, [&] { return got.count.load() >= total; });
    lib.closeCom(kLine);
    lib.destroyAll();

    std::vector<double> us;
    std::lock_guard lock(mutex);
    std::lock_guard holdLock(got.mutex);
    if (left.size() < got.at.size()) throw std::runtime_error("a record held that never left the controller");
    for (size_t i = kWarmUp; i < got.at.size(); ++i)
        us.push_back(std::chrono::duration<double, std::micro>(got.at[i] - left[i]).count());
    held = nullptr;
    return us;
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        testsupport::IsolatedHost host;  // no settings and no logs of the library leak out
        std::printf("bench-bridge: a panel behind an NX line (StartPanel on LIN + handle, records by callback),\n"
                    "the controller ncx-sim's model in this process; one message in flight; the first %d\n"
                    "of %d left out (warm-up).\n",
                    kWarmUp, kWarmUp + kSamples);
        bench::PrintPercentiles("controller write -> callback", MeasureLatencies(), "  (goal p99 <= 2000 us)");
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-bridge: %s\n", e.what());
        return 1;
    }
}
