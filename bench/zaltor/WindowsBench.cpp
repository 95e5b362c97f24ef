// The panel list window's figures: the time from the database connection (no login for the demo
// site's SQLite file) to the panel list shown, and how responsive the window stays during a full
// write of the demo's panel 1 into m50-sim through the real library: the longest gap between two
// passes of the event loop, seen by a 2 ms timer.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/zaltor/DemoSite.h"
#include "platform/Registry.h"
#include "sim/tests/SimChild.h"
#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/windows/EventLoopClock.h"
#include "zaltor/windows/UnblockedCalls.h"
#include "zaltor/windows/panels/FmPanels.h"

namespace {

using namespace zaltor;
using namespace zaltor::windows;

// Message boxes written to standard error, never shown: the bench runs unattended.
class QuietUi final : public TWindowUi {
public:
    std::vector<std::string> messages;
    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon) override {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    void progress(int number, std::string_view text) override {
        lastProgress = std::string(text) + " " + std::to_string(number);
        TWindowUi::progress(number, text);
    }
    std::string lastProgress;
};

class NoDialogs final : public IWindowDialogs {
public:
    std::optional<shell::TDatabaseLogin> askLogin(const QString &, const QString &) override { return std::nullopt; }
    std::optional<console::ConsoleForm> chooseConnection(const TParameterRequest &) override { return std::nullopt; }
    void runConsole(const TParameterRequest &) override {}
    void runSetup() override {}
    QString chooseSaveFile() override { return {}; }
    QString chooseLoadFile() override { return {}; }
    void showAbout() override {}
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

struct Fixture {
    explicit Fixture(const TWindowsEnvironment &environment) : env(environment) {}
    TWindowsEnvironment env;
    QuietUi ui;
    NoDialogs dialogs;
    shell::TAliasList aliases = shell::TAliasList::load(shell::aliasFiles());

    std::unique_ptr<TFmPanels> listShown() {
        auto window = std::make_unique<TFmPanels>(env, ui, dialogs, aliases);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
};

void reportStart(Fixture &f) {
    std::vector<double> created, listed;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto window = f.listShown();
        created.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        window->AliasBtnClick();
        QCoreApplication::processEvents();
        listed.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (window->panelList().rows().size() != 4) throw std::runtime_error("the demo list did not load");
    }
    std::printf("1) start to panel list, demo site, 20 runs (median / max):\n"
                "   window created and shown: %.1f / %.1f ms\n"
                "   connection to list shown: %.1f / %.1f ms (goal <= 300 ms)\n\n",
                percentile(created, 0.5), percentile(created, 1), percentile(listed, 0.5), percentile(listed, 1));
}

void reportWrite(Fixture &f) {
    auto window = f.listShown();
    window->AliasBtnClick();
    std::vector<double> gaps;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        if (gaps.back() > 50) std::fprintf(stderr, "gap %.1f ms after %zu ticks, at '%s'\n", gaps.back(), gaps.size(), f.ui.lastProgress.c_str());
        sinceTick.restart();
    });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticker.start(2);
    window->FromBDClick();
    ticker.stop();
    const bool written = std::find(f.ui.messages.begin(), f.ui.messages.end(),
                                   "Сообщение: Загрузка данных прошла успешно") != f.ui.messages.end();
    std::printf("2) full write of panel 1 from the window, m50-sim over a pseudo-terminal, SleepParam %d:\n"
                "   %s in %.1f s; event loop passes seen by a 2 ms timer: %zu\n"
                "   gap between passes: median %.1f ms, p99 %.1f ms, longest %.1f ms (goal <= 50 ms)\n",
                f.env.params.sleepParam, written ? "written" : "NOT written", double(total.elapsed()) / 1000,
                gaps.size(), percentile(gaps, 0.5), percentile(gaps, 0.99), percentile(gaps, 1));
    if (!written)
        for (const std::string &message : f.ui.messages) std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        bench::DemoSite site;
        sim::test::SimChild sim(M50_SIM_PATH, {"--pty", "--panel", "5", "--log", "/dev/null"});
        if (sim.ready().rfind("ready pty ", 0) != 0) throw std::runtime_error("m50-sim: '" + sim.ready() + "'");
        auto ports = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\Ports", true);
        if (!ports || !ports->writeString("COM3", sim.ready().substr(10))) throw std::runtime_error("cannot map COM3");
        shell::TLintraBinding binding;
        if (!binding.bindFile(LINTRA_PATH)) throw std::runtime_error(binding.error());
        TEventLoopClock clock(tessel::SteadyClock::instance());
        shell::OperationState state;
        const shell::ZaltorLog log;
        // No pause after a good answer: a full write in well under a minute; the pause would only
        // add waits that keep the event loop going.
        TUnblockedCalls calls(binding);
        Fixture fixture({calls, binding, clock, state, log, shell::ZaltorParams{3, 0}});
        reportStart(fixture);
        reportWrite(fixture);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-windows: %s\n", e.what());
        return 1;
    }
    return 0;
}
