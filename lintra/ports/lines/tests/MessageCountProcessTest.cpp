// The whole message path counted: m50-sim stores messages that carry their own numbers, and a
// client of liblintra.so in its own process accounts for every record it gets. In both answer
// formats: every message the panel still holds arrives once and in order, messages that left
// the ring are logged once as a counted loss, and error records stay a handful.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lintra/host/tests/ChildProcess.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int kAddress = 5;
constexpr int kMostErrors = 3;

std::string field(const std::string &line, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) start = line.find(' ', start) + 1;
    return line.substr(start, line.find(' ', start) - start);
}

// m50-sim with one panel on a pseudo-terminal, driven over its control socket.
class Panel {
public:
    Panel(const testsupport::TempDir &dir, int format, int ring, const std::string &name)
        : control_((dir / (name + ".sock")).string()), format_(format),
          sim_(M50_SIM_PATH, {"--pty", "--panel", std::to_string(kAddress) + ":" + std::to_string(format),
                              "--ring", std::to_string(ring), "--control", control_, "--log",
                              (dir / (name + ".wire")).string()}) {}

    std::string pty() const {
        const std::string prefix = "ready pty ";
        return sim_.ready().rfind(prefix, 0) == 0 ? sim_.ready().substr(prefix.size()) : "";
    }
    // Stores count numbered messages; their numbers in order.
    std::vector<unsigned> store(int count) {
        const std::string answer = command("event 5 3 number " + std::to_string(count));
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        const unsigned limit = format_ == 0 ? 2050 : 65536;
        std::vector<unsigned> numbers(count);
        unsigned n = static_cast<unsigned>(std::stoul(field(answer, 1)));
        for (int i = count - 1; i >= 0; --i, n = (n + limit - 1) % limit) numbers[i] = n;
        return numbers;
    }
    void next(unsigned number) { EXPECT_EQ(command("next 5 " + std::to_string(number)), "ok"); }
    // Waits until the panel has heard `count` more frames: the client polls on, idle.
    void idlePolls(int count) {
        const long start = heard();
        for (int i = 0; i < 2000 && heard() < start + count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    std::string command(const std::string &text) { return sim_.command(control_, text); }
    long heard() { return std::stol(field(command("counts 5"), 2)); }

    std::string control_;
    int format_;
    sim::test::SimChild sim_;
};

struct Counted {
    std::vector<unsigned> numbers;
    int errors = 0;
};

// lintra_message_count on the panel's pseudo-terminal.
class Client {
public:
    explicit Client(const std::string &pty) : child_(MESSAGE_COUNT_PATH, {pty, std::to_string(kAddress)}) {
        EXPECT_EQ(child_.readLine(), "started 1");
    }
    // Records until message `last` came (or had come); false when the client fell silent or
    // kept talking of other things for a minute first.
    bool readUntil(unsigned last, Counted &counted) {
        if (!counted.numbers.empty() && counted.numbers.back() == last) return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (std::optional<std::string> line;
             std::chrono::steady_clock::now() < deadline && (line = child_.readLine());) {
            if (take(*line, counted) && counted.numbers.back() == last) return true;
        }
        return false;
    }
    // Closes the line (reqst.dat is written) and takes what came before.
    void close(Counted &counted) {
        child_.terminate();
        for (std::optional<std::string> line; (line = child_.readLine()) && *line != "closed";) take(*line, counted);
        EXPECT_EQ(child_.wait(), 0);
    }

private:
    static bool take(const std::string &line, Counted &counted) {
        if (line.rfind("error ", 0) == 0) ++counted.errors;
        if (line.rfind("msg ", 0) != 0) return false;
        counted.numbers.push_back(static_cast<unsigned>(std::stoul(field(line, 1))));
        return true;
    }
    ChildProcess child_;
};

void append(std::vector<unsigned> &to, const std::vector<unsigned> &more) { to.insert(to.end(), more.begin(), more.end()); }

// After the expected messages the client idles a while, then one more message closes the count:
// nothing may come twice or out of order meanwhile.
void expectExactly(Panel &panel, Client &client, Counted &counted, std::vector<unsigned> expected) {
    if (!expected.empty()) {
        ASSERT_TRUE(client.readUntil(expected.back(), counted));
    }
    panel.idlePolls(40);
    append(expected, panel.store(1));
    ASSERT_TRUE(client.readUntil(expected.back(), counted));
    EXPECT_EQ(counted.numbers, expected);
    EXPECT_LE(counted.errors, kMostErrors);
}

// A first client takes `count` new messages and closes its line: reqst.dat holds the last.
void firstSession(Panel &panel, int count) {
    Counted counted;
    Client client(panel.pty());
    ASSERT_TRUE(client.readUntil(panel.store(count).back(), counted));
    client.close(counted);
}

struct MessageCountTest : ::testing::TestWithParam<int> {
    testsupport::IsolatedHost host;
    int format() const { return GetParam(); }
    void logLineLosses() {
        lintra::testing::SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 2);
        lintra::testing::SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line1", 2);
    }
    std::vector<std::string> lossRecords() {
        std::vector<std::string> out;
        for (const std::string &r : lintra::testing::logRecords(host.dir() / "Line1lintra.log"))
            if (r.find("потеряно") != std::string::npos) out.push_back(r);
        return out;
    }
};

TEST_P(MessageCountTest, BurstsWhilePolling) {
    Panel panel(host.dir(), format(), 1024, "sim");
    Client client(panel.pty());
    Counted counted;
    std::vector<unsigned> expected;
    for (int burst : {10, 1, 25, 3}) {
        append(expected, panel.store(burst));
        ASSERT_TRUE(client.readUntil(expected.back(), counted));
    }
    expectExactly(panel, client, counted, expected);
}

TEST_P(MessageCountTest, ClientStartingWithoutStateFileGetsTheStoreAfterNumberZero) {
    Panel panel(host.dir(), format(), 1024, "sim");
    const std::vector<unsigned> stored = panel.store(100);  // 1..100 after the start-up event 0
    Client client(panel.pty());
    Counted counted;
    expectExactly(panel, client, counted, stored);
}

TEST_P(MessageCountTest, ReconnectAfterAnOutageTheRingStillCovers) {
    Panel panel(host.dir(), format(), 1024, "sim");
    firstSession(panel, 5);
    const std::vector<unsigned> missed = panel.store(100);
    Client client(panel.pty());
    Counted counted;
    expectExactly(panel, client, counted, missed);
}

TEST_P(MessageCountTest, ReconnectAfterAnOutageLongerThanTheRingLogsTheLossOnce) {
    logLineLosses();
    Panel panel(host.dir(), format(), 100, "sim");
    firstSession(panel, 5);
    const std::vector<unsigned> missed = panel.store(250);
    {
        Client client(panel.pty());
        Counted counted;
        expectExactly(panel, client, counted, {missed.end() - 100, missed.end()});
        client.close(counted);
    }
    EXPECT_EQ(lossRecords(), (std::vector<std::string>{"2 TPultControl.ServePult::Сообщений 6..155 нет в пульте, потеряно 150"}));
}

TEST_P(MessageCountTest, NumbersPast1023AndAcrossTheWrap) {
    Panel panel(host.dir(), format(), 1024, "sim");
    Client client(panel.pty());
    Counted counted;
    panel.next(1020);
    std::vector<unsigned> expected = panel.store(10);
    ASSERT_TRUE(client.readUntil(expected.back(), counted));
    panel.idlePolls(40);  // idle past 1023: nothing is taken for a wrap
    panel.next(format() == 0 ? 2045 : 65530);
    append(expected, panel.store(10));  // 2049 is followed by 0, and 65535 by 0
    expectExactly(panel, client, counted, expected);
}

TEST_P(MessageCountTest, StaleStateFileAfterThePanelsStoreRestarted) {
    {
        Panel before(host.dir(), format(), 1024, "before");
        before.next(1500);
        firstSession(before, 10);  // reqst.dat holds 1509
    }
    Panel panel(host.dir(), format(), 1024, "after");
    const std::vector<unsigned> stored = panel.store(250);
    Client client(panel.pty());
    Counted counted;
    expectExactly(panel, client, counted, stored);
}

INSTANTIATE_TEST_SUITE_P(AnswerFormats, MessageCountTest, ::testing::Values(0, 1),
                         [](const auto &info) { return "format" + std::to_string(info.param); });

}  // namespace
