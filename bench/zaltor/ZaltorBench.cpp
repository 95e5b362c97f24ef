// bench-zaltor: what the loader costs. A full batch write of the demo's big panel by the zaltor
// program against m50-sim pacing its answers at the line's baud rate, the same write through a
// simulated network controller against the serial road, and the configuration image built in
// this process from the demo site in SQLite and in Firebird.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QSqlQuery>

#include "bench/zaltor/DemoSite.h"
#include "bench/zaltor/ImageBuilds.h"
#include "bench/zaltor/WireTally.h"
#include "platform/Registry.h"
#include "sim/tests/SimChild.h"

namespace {

using Wall = std::chrono::steady_clock;

// The loader's fixed pauses: the wait after opening the line, the library's pause before each
// direct send.
constexpr double kOpenWaitSeconds = 30 * 0.050;
constexpr double kBeforeSendSeconds = 0.020;

double seconds(const timeval &t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct WriteRun {
    double wallSeconds = 0;
    rusage usage{};
    bench::WireTally wire;
};

// Panel 1 (COM3, address 5) moved behind the network controller 9 of the demo site, whose
// first line slot is then 2 (its PORT - 1), at this TCP port.
void panelBehindController(const bench::DemoSite &site, const std::string &port) {
    const zaltor::shell::TSiteDatabase db = bench::openAlias(site.alias(), bench::DemoSite::login());
    QSqlQuery query(db.database());
    if (!query.exec("UPDATE CTAB SET PARENT=9 WHERE N=1") ||
        !query.exec(QString::fromStdString("UPDATE ETHERNETADTAB SET SERVNAME='" + port + "' WHERE CN=9")))
        throw std::runtime_error("cannot move panel 1 behind the controller");
}

// `zaltor DEMO 1` from the site's directory, its standard error into write.log; its own
// resource use comes with its exit.
void runZaltor(const bench::DemoSite &site, WriteRun &run) {
    const std::string log = (site.dir() / "write.log").string();
    const auto start = Wall::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, STDERR_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::execl(ZALTOR_PATH, "zaltor", "DEMO", "1", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::wait4(pid, &status, 0, &run.usage) != pid)
        throw std::runtime_error("cannot run zaltor");
    run.wallSeconds = std::chrono::duration<double>(Wall::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("zaltor DEMO 1 failed (wait status " + std::to_string(status) +
                                 "); its output:\n" + site.dir().read("write.log"));
}

WriteRun fullWrite(int sleepParam) {
    bench::DemoSite site;
    site.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=" + std::to_string(sleepParam) + "\n");
    const std::string wireLog = (site.dir() / "wire.log").string();
    WriteRun run;
    {
        sim::test::SimChild sim(M50_SIM_PATH,
                                {"--pty", "--panel", "5", "--pace", "--log", wireLog});
        const std::string ready = sim.ready();
        if (ready.rfind("ready pty ", 0) != 0) throw std::runtime_error("m50-sim: '" + ready + "'");
        auto ports =
            tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\Ports", true);
        if (!ports || !ports->writeString("COM3", ready.substr(10)))
            throw std::runtime_error("cannot map COM3");
        runZaltor(site, run);
    }
    run.wire = bench::tallyWireLog(wireLog);
    return run;
}

// The two roads without pacing and without the loader's pause, so that what differs is the
// road's own cost: over a pseudo-terminal to m50-sim, and over loopback TCP to ncx-sim with the
// panel behind its line at slot 2.
void reportRoads() {
    double serial = 0, network = 0;
    {
        bench::DemoSite site;
        site.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=0\n");
        sim::test::SimChild sim(M50_SIM_PATH, {"--pty", "--panel", "5", "--log", (site.dir() / "wire.log").string()});
        if (sim.ready().rfind("ready pty ", 0) != 0) throw std::runtime_error("m50-sim: '" + sim.ready() + "'");
        auto ports = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\Ports", true);
        if (!ports || !ports->writeString("COM3", sim.ready().substr(10))) throw std::runtime_error("cannot map COM3");
        WriteRun run;
        runZaltor(site, run);
        serial = run.wallSeconds;
    }
    {
        bench::DemoSite site;
        site.dir().write("Zaltor.ini", "[PARAMS]\nSleepParam=0\n");
        sim::test::SimChild ncx(NCX_SIM_PATH,
                                {"--tcp", "0", "--t2", "2:5", "--log", (site.dir() / "ncx.log").string()});
        if (ncx.ready().rfind("ready tcp ", 0) != 0) throw std::runtime_error("ncx-sim: '" + ncx.ready() + "'");
        panelBehindController(site, ncx.ready().substr(10));
        WriteRun run;
        runZaltor(site, run);
        network = run.wallSeconds;
    }
    std::printf("  4) the network road       %.3f s through ncx-sim, %.3f s over the pty, ratio %.4f  (goal <= 1.05)\n",
                network, serial, network / serial);
    std::fflush(stdout);
}

// With ReplayParam 3 every attempt that gets a good answer is followed by one SleepParam pause;
// each request the panel heard is an attempt.
double leastSeconds(const bench::WireTally &wire, int sleepParam) {
    return kOpenWaitSeconds + wire.requests * (kBeforeSendSeconds + sleepParam / 1000.0) +
           wire.wireSeconds;
}

void reportWrite(int sleepParam) {
    const WriteRun run = fullWrite(sleepParam);
    const double least = leastSeconds(run.wire, sleepParam);
    const double cpu = seconds(run.usage.ru_utime) + seconds(run.usage.ru_stime);
    std::printf("SleepParam=%d\n", sleepParam);
    std::printf("  1) full write             %.3f s, least %.3f s, ratio %.4f  (goal <= 1.03)\n",
                run.wallSeconds, least, run.wallSeconds / least);
    std::printf("     wire: %d requests (%llu bytes), %d answers (%llu bytes), %.3f s in mode %d\n",
                run.wire.requests, static_cast<unsigned long long>(run.wire.requestBytes),
                run.wire.answers, static_cast<unsigned long long>(run.wire.answerBytes),
                run.wire.wireSeconds, run.wire.lastMode);
    std::printf(
        "  2) zaltor CPU             %.2f %% of wall (user %.3f s, system %.3f s)  (goal <= 2 "
        "%%)\n",
        cpu * 100 / run.wallSeconds, seconds(run.usage.ru_utime), seconds(run.usage.ru_stime));
    std::printf("     zaltor peak memory     %.1f MB  (goal <= 40 MB)\n",
                static_cast<double>(run.usage.ru_maxrss) / 1024);
    std::fflush(stdout);
}

void printHeader() {
    std::printf(
        "bench-zaltor: the loader writing the demo site's panel 1 (50 blocks, 196 zones,\n"
        "100 users, 8 sections).\n"
        "1) `zaltor DEMO 1` against `m50-sim --pty --panel 5 --pace` (answers paced at the\n"
        "   line's baud rate after the request's own wire time): wall time from start to\n"
        "   exit over the least the loader's rules allow: %.1f s after opening the line,\n"
        "   %.0f ms before each request the panel heard, one SleepParam pause after each\n"
        "   (ReplayParam 3), and the wire time of every request and answer in the simulator's\n"
        "   wire log at the line's speed mode (10 bits a byte, 11 with the ninth bit).\n"
        "   One run each with SleepParam 50 (the default) and 0 (Zaltor.ini).\n"
        "2) zaltor's own CPU (user+system from wait4) as a share of that wall time, and its\n"
        "   peak resident memory (ru_maxrss).\n"
        "3) buildFromDatabase of panel 1 in this process through the loader's own connection:\n"
        "   the demo site in an SQLite file as in 1), and in a private Firebird server on\n"
        "   loopback; %d builds each.\n"
        "4) The same write with SleepParam 0 and no pacing through `ncx-sim --tcp 0 --t2 2:5`\n"
        "   (panel 1 moved behind the site's network controller) over the write through\n"
        "   `m50-sim --pty`: what the network road costs of its own.\n\n",
        kOpenWaitSeconds, kBeforeSendSeconds * 1000, bench::kBuildRuns);
    std::fflush(stdout);
}

int run() {
    printHeader();
    for (const int sleepParam : {50, 0}) reportWrite(sleepParam);
    {
        const bench::DemoSite site;
        const zaltor::shell::TSiteDatabase db =
            bench::openAlias(site.alias(), bench::DemoSite::login());
        bench::reportBuilds("SQLite", db.database(), "<= 50 ms");
    }
#ifdef BENCH_FIREBIRD_SERVER
    bench::reportFirebirdBuilds();
#else
    std::printf(
        "  3) image from Firebird   skipped: built without the Firebird client headers "
        "(firebird-dev)\n");
#endif
    reportRoads();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // A reader that leaves early (| head) must not kill the program before it stops m50-sim.
    ::signal(SIGPIPE, SIG_IGN);
    // The SQL drivers are plugins, which Qt loads only with an application object.
    QCoreApplication app(argc, argv);
    try {
        return run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-zaltor: %s\n", e.what());
        return 1;
    }
}
