// bench-nx-lines: NX lines of the real liblintra.so, bound with dlopen and driven through the
// Driver API as a client drives them: lines of panels (T2), messages taken with CD_GetMsg.
//
// a) Latency: from a panel message leaving the controller to the client holding it. ncx-sim's
//    wire log stamps in milliseconds only, so the controller here is ncx-sim's own model served
//    in this process (TimedController): the poll answer carrying the message is stamped with
//    CLOCK_MONOTONIC right before its write() to the loopback socket, and the client stamps the
//    same clock when CD_GetMsg returns the message. One message is in flight at a time: the
//    next is raised only once the client holds the previous, so each figure is the path of a
//    lone message (socket, driver thread, line, receive queue, the waiting client's wake-up),
//    not time spent queued behind others.
// b) Throughput: one driver, 15 T2 lines of 32 panels each against ncx-sim (its own process,
//    sharing the machine's cores). With polling stopped, every panel gets a batch of events
//    through the control socket; then polling starts on all lines and a client thread per line
//    takes the messages. Messages per second over the time from the start of polling until the
//    last message is held; every panel's numbers must arrive once each, in order. CPU is the
//    process's (user+system, getrusage) less the main thread's, which only starts and waits:
//    the driver thread and the client threads, which spend their time in CD_GetMsg and do a
//    few array updates per message of their own.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/nx/Await.h"
#include "bench/nx/CpuTime.h"
#include "bench/nx/Percentiles.h"
#include "bench/nx/TimedController.h"
#include "lintra/nx/tests/DriverExports.h"
#include "sim/ncx/NcxLineCommands.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"

namespace {

using bench::await;
using bench::Monotonic;
using lintra::nx::test::DriverExports;
using namespace std::chrono_literals;

constexpr int kStart = 2, kStopQuery = 5, kStartQuery = 6, kGetMsg = 14, kSetQueryList = 18;
constexpr int kPanelLineType = 4;

constexpr int kLatencyWarmUp = 200;
constexpr int kLatencySamples = 3000;

constexpr int kLines = 15;
constexpr int kPanelsPerLine = 32;
constexpr int kBatchPerPanel = 100;  // well inside a panel's ring of 1024
constexpr int kThroughputRuns = 3;

std::string CodeOf(const LintraNXMsg &m) { return {m.code, sizeof m.code}; }
bool IsPanelMessage(const LintraNXMsg &m) { return CodeOf(m) == "A203" && m.count >= 13; }
int NumberOf(const LintraNXMsg &m) { return m.data[10] << 8 | m.data[11]; }
double Micros(Monotonic::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
double libraryCpuSeconds() { return bench::cpuSeconds(RUSAGE_SELF) - bench::cpuSeconds(RUSAGE_THREAD); }

int32_t PanelLine(DriverExports &api, int32_t driver, int slot, const char *params) {
    const int32_t line = api.lineCreate(driver, slot, kPanelLineType, params);
    if (line <= 0) throw std::runtime_error("DriverLineCreate answered " + std::to_string(line));
    uint8_t set[32] = {};
    for (int a = 1; a <= kPanelsPerLine; ++a) set[a / 8] |= static_cast<uint8_t>(1 << (a % 8));
    if (api.lineDoCmd(line, kSetQueryList, reinterpret_cast<intptr_t>(set), 0) != 0 ||
        api.lineDoCmd(line, kStartQuery, 0, 0) != 0)
        throw std::runtime_error("the line refused its poll list");
    return line;
}

int32_t StartedDriver(DriverExports &api, uint16_t port) {
    if (!api.ok()) throw std::runtime_error(std::string("liblintra.so: ") + ::dlerror());
    const std::string params = "Host=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\nSilentWarn=3600000";
    const int32_t driver = api.create(1, params.c_str());
    if (driver <= 0) throw std::runtime_error("DriverCreate answered " + std::to_string(driver));
    return driver;
}

// a) ------------------------------------------------------------------------------------------

struct Stamp {
    int number;
    Monotonic::time_point at;
};

struct Latencies {
    std::vector<double> leftUs;    // controller write -> CD_GetMsg returns
    std::vector<double> storedUs;  // event stored in the panel -> CD_GetMsg returns
};

Latencies MeasureLatencies() {
    std::mutex mutex;
    std::vector<Stamp> left, stored;  // guarded by mutex
    std::atomic<bool> armed{false};
    std::atomic<int> raised{0}, held{0};
    const int total = kLatencyWarmUp + kLatencySamples;

    bench::TimedControllerHooks hooks;
    hooks.idle = [&](sim::NcxController &controller, sim::NcxEquipment &equipment, uint64_t nowMs) {
        if (!armed || raised.load() > held.load() || raised.load() >= total) return;
        const auto answer = sim::executeLineCommand({"line", "0", "event", "1", "5"}, controller, equipment, nowMs);
        const Stamp raisedAt{std::stoi(answer.value_or("ok -1").substr(3)), Monotonic::now()};
        std::lock_guard lock(mutex);
        stored.push_back(raisedAt);
        ++raised;
    };
    hooks.sent = [&](std::string_view text, Monotonic::time_point before) {
        const bench::SentPanelMessages sent = bench::ScanSent(text);
        if (sent.numbersAcknowledged) armed = true;
        std::lock_guard lock(mutex);
        for (const int number : sent.numbers) left.push_back({number, before});
    };
    bench::TimedController controller({{0, sim::SlotEquipmentOption::Kind::Panels, {1}}}, hooks);

    DriverExports api;
    const int32_t driver = StartedDriver(api, controller.port());
    const int32_t line = PanelLine(api, driver, 0, "GetTimeout=1000");
    if (api.doCmd(driver, kStart, 0, 0) != 1) throw std::runtime_error("CD_Start refused");

    std::vector<Stamp> got;
    const auto end = Monotonic::now() + 120s;
    while (held < total) {
        if (Monotonic::now() > end) throw std::runtime_error("gave up waiting for the latency messages");
        LintraNXMsg m{};
        if (api.lineDoCmd(line, kGetMsg, reinterpret_cast<intptr_t>(&m), 0) <= 0 || !IsPanelMessage(m)) continue;
        got.push_back({NumberOf(m), Monotonic::now()});
        ++held;
    }
    api.destroyAll();

    std::map<int, Monotonic::time_point> sentAt, storedAt;
    {
        std::lock_guard lock(mutex);
        for (const Stamp &s : left) sentAt.emplace(s.number, s.at);
        for (const Stamp &s : stored) storedAt.emplace(s.number, s.at);
    }
    Latencies result;
    for (size_t i = kLatencyWarmUp; i < got.size(); ++i) {
        const auto sent = sentAt.find(got[i].number);
        const auto raised = storedAt.find(got[i].number);
        if (sent == sentAt.end() || raised == storedAt.end())
            throw std::runtime_error("a message held that never left the controller");
        result.leftUs.push_back(Micros(got[i].at - sent->second));
        result.storedUs.push_back(Micros(got[i].at - raised->second));
    }
    return result;
}

void ReportLatency() {
    const Latencies l = MeasureLatencies();
    std::printf("a) latency over %zu messages:\n", l.leftUs.size());
    bench::PrintPercentiles("controller write -> CD_GetMsg returns", l.leftUs, "  (goal p99 <= 1000 us)");
    bench::PrintPercentiles("stored in the panel -> CD_GetMsg returns", l.storedUs, "  (waits for the next poll)");
    std::fflush(stdout);
}

// b) ------------------------------------------------------------------------------------------

// A client thread on one line: checks every panel's numbers run on by one.
class Taker {
public:
    Taker(DriverExports &api, int32_t line) : api_(api), line_(line), thread_([this] { Run(); }) {}
    ~Taker() {
        stop_ = true;
        thread_.join();
    }
    int64_t good() const { return good_.load(); }
    int64_t bad() const { return bad_.load(); }
    bool linked() const { return linked_.load(); }
    Monotonic::time_point last() const { return Monotonic::time_point(Monotonic::duration(last_.load())); }

private:
    void Run() {
        std::array<int, 256> next;
        next.fill(1);
        while (!stop_) {
            LintraNXMsg m{};
            if (api_.lineDoCmd(line_, kGetMsg, reinterpret_cast<intptr_t>(&m), 0) <= 0) continue;
            if (CodeOf(m) == "A001") linked_ = true;
            if (!IsPanelMessage(m)) continue;
            int &expected = next[m.data[1]];
            if (NumberOf(m) == expected) {
                ++expected;
                ++good_;
            } else {
                expected = NumberOf(m) + 1;
                ++bad_;
            }
            last_ = Monotonic::now().time_since_epoch().count();
        }
    }

    DriverExports &api_;
    const int32_t line_;
    std::atomic<bool> stop_{false}, linked_{false};
    std::atomic<int64_t> good_{0}, bad_{0};
    std::atomic<Monotonic::rep> last_{0};
    std::thread thread_;
};

struct Carried {
    double perSecond;
    double cpuUs;
    int64_t wrong;
};

void ReportThroughput(const std::string &control) {
    std::vector<std::string> args{"--tcp", "0", "--control", control, "--log", "/dev/null"};
    for (int slot = 0; slot < kLines; ++slot) {
        args.push_back("--t2");
        args.push_back(std::to_string(slot) + ":1-" + std::to_string(kPanelsPerLine));
    }
    sim::test::SimChild sim(NCX_SIM_PATH, args);
    if (sim.ready().rfind("ready tcp ", 0) != 0) throw std::runtime_error("ncx-sim: '" + sim.ready() + "'");

    DriverExports api;
    const int32_t driver = StartedDriver(api, static_cast<uint16_t>(std::stoi(sim.ready().substr(10))));
    std::vector<int32_t> lines;
    std::vector<std::unique_ptr<Taker>> takers;
    for (int slot = 0; slot < kLines; ++slot) {
        lines.push_back(PanelLine(api, driver, slot, "GetTimeout=200"));
        takers.push_back(std::make_unique<Taker>(api, lines.back()));
    }
    if (api.doCmd(driver, kStart, 0, 0) != 1) throw std::runtime_error("CD_Start refused");
    await("every line's link", 30s, 10ms, [&] {
        return std::all_of(takers.begin(), takers.end(), [](auto &t) { return t->linked(); });
    });
    // The lines load their poll lists and message numbers after the link comes up.
    std::this_thread::sleep_for(2s);

    auto total = [&](int64_t (Taker::*what)() const) {
        int64_t sum = 0;
        for (auto &t : takers) sum += ((*t).*what)();
        return sum;
    };
    auto run = [&]() -> Carried {
        for (int32_t line : lines) api.lineDoCmd(line, kStopQuery, 0, 0);
        std::this_thread::sleep_for(200ms);  // a cycle under way ends
        for (int slot = 0; slot < kLines; ++slot) {
            for (int panel = 1; panel <= kPanelsPerLine; ++panel) {
                const std::string command = "line " + std::to_string(slot) + " event " + std::to_string(panel) +
                                            " 5 0 0 " + std::to_string(kBatchPerPanel);
                const std::string answer = sim.command(control, command);
                if (answer.rfind("ok ", 0) != 0) throw std::runtime_error("'" + command + "': " + answer);
            }
        }
        const int64_t goal = total(&Taker::good) + int64_t{kLines} * kPanelsPerLine * kBatchPerPanel;
        const int64_t wrong0 = total(&Taker::bad);
        const double cpu0 = libraryCpuSeconds();
        const auto begin = Monotonic::now();
        for (int32_t line : lines) api.lineDoCmd(line, kStartQuery, 0, 0);
        await("the batch to be carried", 120s, 2ms, [&] { return total(&Taker::good) >= goal; });
        const double cpu = libraryCpuSeconds() - cpu0;
        Monotonic::time_point last = begin;
        for (auto &t : takers) last = std::max(last, t->last());
        const double messages = double{kLines} * kPanelsPerLine * kBatchPerPanel;
        return {messages / std::chrono::duration<double>(last - begin).count(), cpu * 1e6 / messages,
                total(&Taker::bad) - wrong0};
    };

    std::vector<Carried> runs;
    for (int i = 0; i < kThroughputRuns; ++i) runs.push_back(run());
    takers.clear();
    api.destroyAll();

    std::printf("b) %d lines x %d panels, %d messages a panel a run:\n", kLines, kPanelsPerLine, kBatchPerPanel);
    for (const Carried &c : runs)
        std::printf("   %.0f messages/s, library CPU %.2f us a message (goal <= 15 us), %lld out of order or "
                    "repeated\n",
                    c.perSecond, c.cpuUs, static_cast<long long>(c.wrong));
    std::fflush(stdout);
}

}  // namespace

int main() {
    // A reader that leaves early (| head) must not kill the program before it stops ncx-sim.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        testsupport::IsolatedHost host;  // no settings and no logs of the library leak out
        std::printf("bench-nx-lines: NX lines of liblintra.so through the Driver API over loopback TCP.\n"
                    "a) the controller is ncx-sim's model in this process, stamping each write with\n"
                    "   CLOCK_MONOTONIC; one message in flight; the first %d of %d left out (warm-up).\n"
                    "b) against ncx-sim; CPU is this process's less the main thread's.\n\n",
                    kLatencyWarmUp, kLatencyWarmUp + kLatencySamples);
        ReportLatency();
        ReportThroughput((host.dir() / "ncx.ctl").string());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-nx-lines: %s\n", e.what());
        return 1;
    }
}
