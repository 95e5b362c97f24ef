// bench-console-flood: the connection console under a flood of panel messages. An offscreen
// console, connected to a scripted panel, gets records from another thread through its
// registered window procedure, as the library's polling thread delivers them, at a steady rate
// with both panes shown. Prints the GUI thread's CPU share, the process's resident memory before,
// during and after, and what the panes hold, so that "the GUI thread busy at most 20 %" and "no
// growth beyond the panes' caps" can be read off.
//
//   bench-console-flood [SECONDS [RECORDS_PER_SECOND]]      (default 10 s at 1000 per second)
#include <time.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/zaltor/SilentUi.h"
#include "zaltor/shell/connect/tests/ScriptedPanel.h"
#include "zaltor/windows/console/FmChoise.h"
#include "zaltor/windows/tests/FakeLintraWindows.h"

namespace {

using zaltor::console::EventRecord;


double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// VmRSS or VmHWM of this process in KiB.
long statusKib(const char *field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field) + 1, nullptr, 10);
    return -1;
}

// Every fourth record is one of the library's own events, the rest panel messages whose
// description runs over two lines; time and zone move so that no two lines repeat soon.
EventRecord record(uint64_t n) {
    EventRecord r{};
    r.line = 1;
    r.month = 3;
    r.day = 5;
    r.hour = uint8_t(n / 60 % 24);
    r.minute = uint8_t(n % 60);
    if (n % 4 == 3) {
        r.address = zaltor::console::kLibrarySource;
        r.code = 0x65;
        return r;
    }
    const uint8_t data[] = {0x04, uint8_t(1 + n % 200), 0x0C, 0, 0, 0, 0, 0x01, 0x02};
    r.address = 5;
    r.code = 0x57;
    r.data_length = 9;
    std::memcpy(r.data, data, sizeof data);
    return r;
}

struct PaneFigures {
    qsizetype characters;
    int lines;
};
PaneFigures figures(const QPlainTextEdit *memo) {
    return {memo->toPlainText().size(), memo->document()->blockCount()};
}

}  // namespace

int main(int argc, char **argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rate = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (seconds <= 0 || rate <= 0) {
        std::fprintf(stderr, "usage: bench-console-flood [SECONDS [RECORDS_PER_SECOND]]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    tessel::ManualClock clock;
    zaltor::testing::ScriptedPanel panel(clock);
    zaltor::testing::FakeLintraWindows windows;
    bench::SilentUi ui;
    zaltor::shell::OperationState state;
    const zaltor::shell::ZaltorLog log("/nonexistent/Zaltor.log");
    const zaltor::windows::TWindowsEnvironment env{panel, windows, clock, state, log, {}};
    zaltor::windows::TFmChoise dialog(env, ui, [] { return QSqlDatabase(); });
    auto *raw = dialog.findChild<QPlainTextEdit *>(QStringLiteral("mmEvents"));
    auto *described = dialog.findChild<QPlainTextEdit *>(QStringLiteral("mmDescEvents"));

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> delivered{0};
    std::thread feeder;
    double cpuStart = 0;
    auto wallStart = std::chrono::steady_clock::now();
    int failures = 0;

    QTimer sampler;
    sampler.setInterval(1000);
    int second = 0;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const PaneFigures r = figures(raw), d = figures(described);
        std::printf("  t=%2d s  rss %6ld KiB  raw pane %5lld chars %4d lines  described pane %5lld chars %4d lines\n",
                    ++second, statusKib("VmRSS:"), (long long)r.characters, r.lines, (long long)d.characters,
                    d.lines);
    });

    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QPushButton *>(QStringLiteral("ConnBtn"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("btnToggleEvents"))->click();  // both panes shown
        intptr_t wnd = 0;
        for (const std::string &call : panel.calls) {
            std::istringstream fields(call);
            std::string name, line, port;
            long long handle = 0;
            if (fields >> name >> line >> port >> handle && name == "StartPanel") wnd = intptr_t(handle);
        }
        if (wnd == 0 || !windows.registered(wnd)) {
            std::fprintf(stderr, "the console did not connect with its registered window\n");
            failures = 1;
            dialog.close();
            return;
        }
        app.processEvents();
        std::printf("console flood: %d records per second for %d s, both panes shown\n", rate, seconds);
        std::printf("  before  rss %6ld KiB\n", statusKib("VmRSS:"));

        cpuStart = threadCpuSeconds();
        wallStart = std::chrono::steady_clock::now();
        feeder = std::thread([&, wnd] {
            const auto period = std::chrono::nanoseconds(1000000000LL / rate);
            const auto start = std::chrono::steady_clock::now();
            for (uint64_t n = 0; !stop.load(); ++n) {
                std::this_thread::sleep_until(start + period * n);
                windows.deliver(wnd, record(n));
                delivered.store(n + 1);
            }
        });
        sampler.start();

        QTimer::singleShot(seconds * 1000, &dialog, [&] {
            stop = true;
            feeder.join();
            sampler.stop();
            const double cpu = threadCpuSeconds() - cpuStart;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            // One more drain period, so the panes hold the last records too.
            QTimer::singleShot(200, &dialog, [&, cpu, wall] {
                const PaneFigures r = figures(raw), d = figures(described);
                std::printf("  after   rss %6ld KiB  (peak %ld KiB)\n", statusKib("VmRSS:"), statusKib("VmHWM:"));
                std::printf("  records delivered %llu in %.2f s (%.0f per second)\n",
                            (unsigned long long)delivered.load(), wall, double(delivered.load()) / wall);
                std::printf("  GUI thread CPU %.3f s of %.2f s wall: %.1f %%\n", cpu, wall, 100.0 * cpu / wall);
                std::printf("  panes: raw %lld chars %d lines, described %lld chars %d lines (cap 20000 chars)\n",
                            (long long)r.characters, r.lines, (long long)d.characters, d.lines);
                dialog.close();
            });
        });
    });
    dialog.runConsole({});
    if (feeder.joinable()) {
        stop = true;
        feeder.join();
    }
    return failures;
}
