/*
 * Drives TConnection::Connect and Disconnect against the fixture's recorded panel, clock,
 * progress, log and UI, for controller (NCX) entries and local entries. Checks the exact call
 * sequences and the line numbers taken from the shared set. Checks how refusals and raised
 * exceptions are reported, and that disconnecting gives up every handle and line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "zaltor/setup/tests/SetupFixture.h"

namespace zaltor::setup {
namespace {

using zaltor::testing::Scripted;
using Strings = std::vector<std::string>;

class ConnectionConnect : public ::testing::Test, public testing::SetupFixture {};

// Every UI message is expected as this caption, ": ", and then the text.
const std::string kCaption(i18n::text(kSetupCaption));

TEST_F(ConnectionConnect, ThroughControllerOpensTheControllerLineFindsThePanelAndClosesAll) {
    TConnection entry = ncxEntry();
    ASSERT_TRUE(entry.Connect(env));

    // The expected order: driver created, controller line created, driver started, panel started
    // on line id 7, then the polling calls tags 1 and 0 make, with the search exchange 86 between
    // them.
    EXPECT_EQ(panel.calls, (Strings{
                               "DriverCreate 1 HOST=10.0.0.5\r\nPORT=3000\r\nLogLevel=7\r\n",
                               "DriverLineCreate 4 2 4 null",  // "порт COM" 3 is slot 2
                               "DriverDoCmd 4 2",
                               "StartPanel 1 LIN7 77 5",
                               "LCBCommand 1 6 0",
                               "SendCmdGetReply 86",
                               "LCBCommand 1 5 0",
                           }));
    EXPECT_TRUE(entry.connected);
    EXPECT_EQ(entry.line, 1);
    EXPECT_EQ(entry.driverHandle, 4);
    EXPECT_EQ(entry.lineId, 7);
    EXPECT_TRUE(ui.messages.empty());
    // Thirty pauses of 50 ms before the search.
    EXPECT_EQ(clock.pauses, std::vector<uint32_t>(30, 50));
    // 0, one step per wait, one per exchange, then full.
    ASSERT_EQ(progress.size(), 33u);
    // Each progress pair holds 600 as the range, with the position climbing from 0 until the last
    // step sets it to 600.
    EXPECT_EQ(progress.front(), std::make_pair(600, 0));
    EXPECT_EQ(progress[30], std::make_pair(600, 30));
    EXPECT_EQ(progress[31], std::make_pair(600, 31));
    EXPECT_EQ(progress.back(), std::make_pair(600, 600));
    EXPECT_EQ(logLines(), (Strings{"  ", "15.06.2026 12:00:00",
                                   "Инициализация NCX устройства host 10.0.0.5 port 3000 addr 5"}));

    const size_t before = panel.calls.size();
    entry.Disconnect(env);
    // Closing order: panel first, then the controller line, then the driver.
    EXPECT_EQ(callsFrom(before), (Strings{"CloseCom 1", "DriverLineDoCmd 7 9", "DriverDoCmd 4 9"}));
    expectNothingHeld(entry);
    const Strings log = logLines();
    EXPECT_EQ(Strings(log.end() - 4, log.end()),
              (Strings{"Завершение работы с устройством", "CloseCom(1)", "DriverLineDoCmd line id 7, CD_Destroy",
                       "DriverDoCmd driver id 4, CD_Destroy"}));

    // A second Disconnect has nothing left to close.
    const size_t closed = panel.calls.size();
    entry.Disconnect(env);
    EXPECT_EQ(panel.calls.size(), closed);
}

TEST_F(ConnectionConnect, ControllerLogsOnlyWhenZaltorLogExists) {
    for (const bool logExists : {true, false}) {
        SCOPED_TRACE(logExists);
        // The second pass removes the log file, so only that pass sees a missing log.
        if (!logExists) std::filesystem::remove(env.logFile);
        panel.calls.clear();
        TConnection entry = ncxEntry();
        ASSERT_TRUE(entry.Connect(env));
        // The LogLevel setting is appended to the driver parameters only while the log file
        // exists.
        EXPECT_EQ(panel.calls.front(), logExists ? "DriverCreate 1 HOST=10.0.0.5\r\nPORT=3000\r\nLogLevel=7\r\n"
                                                 : "DriverCreate 1 HOST=10.0.0.5\r\nPORT=3000\r\n");
        entry.Disconnect(env);
    }
    // Connecting with no log file never creates one.
    EXPECT_FALSE(std::filesystem::exists(env.logFile));  // never created
}

TEST_F(ConnectionConnect, LocalOpensTheSerialPort) {
    TConnection entry = localEntry();
    ASSERT_TRUE(entry.Connect(env));
    // A local entry starts the panel on the serial device path built from its COM port number,
    // instead of a controller line.
    EXPECT_EQ(panel.calls.front(), "StartPanel 1 \\\\.\\COM3 77 5");
    // No controller driver is created for a local entry.
    EXPECT_EQ(entry.driverHandle, -1);

    const size_t before = panel.calls.size();
    entry.Disconnect(env);
    // The Driver API closing calls are made with the handles of none.
    EXPECT_EQ(callsFrom(before), (Strings{"CloseCom 1", "DriverLineDoCmd -1 9", "DriverDoCmd -1 9"}));
}

TEST_F(ConnectionConnect, EntriesTakeTheLowestFreeLine) {
    TConnection first = ncxEntry(), second = localEntry(), third = localEntry();
    ASSERT_TRUE(first.Connect(env));
    ASSERT_TRUE(second.Connect(env));
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(second.line, 2);

    // Connecting a connected entry takes nothing more.
    EXPECT_TRUE(first.Connect(env));
    EXPECT_EQ(first.line, 1);
    EXPECT_FALSE(lines.inUse(3));

    first.Disconnect(env);
    ASSERT_TRUE(third.Connect(env));
    EXPECT_EQ(third.line, 1);
    EXPECT_EQ(second.line, 2);
}

TEST_F(ConnectionConnect, RefusedControllerDriverEndsSilently) {
    // Every negative driver result stops Connect before any line is created, and shows no message.
    for (const int32_t refusal : {-1, -2, -3}) {
        SCOPED_TRACE(refusal);
        panel.calls.clear();
        panel.driverResult = refusal;
        TConnection entry = ncxEntry();
        EXPECT_FALSE(entry.Connect(env));
        EXPECT_EQ(panel.calls, (Strings{"DriverCreate 1 HOST=10.0.0.5\r\nPORT=3000\r\nLogLevel=7\r\n"}));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(entry.line, 0);
        EXPECT_EQ(entry.driverHandle, -1);
        EXPECT_FALSE(lines.inUse(1));
    }
}

TEST_F(ConnectionConnect, LineThatDoesNotOpenIsReportedAndEverythingReleased) {
    // Each StartPanel result adds its own text to a common prefix; a result of 0 gives the prefix
    // alone.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {-4, "Нет связи с панелью.Не удается открыть СОМ-порт"},
        {-2, "Нет связи с панелью.Неверные параметры"},
        {-1, "Нет связи с панелью.Линия занята"},
        {0, "Нет связи с панелью."},
    };
    for (const auto &[result, text] : cases) {
        SCOPED_TRACE(result);
        ui.messages.clear();
        panel.startResult = result;
        TConnection entry = ncxEntry();
        const size_t before = panel.calls.size();
        EXPECT_FALSE(entry.Connect(env));

        EXPECT_EQ(ui.messages, Strings{kCaption + ": " + text});
        // The same text also reaches the log.
        EXPECT_NE(logText().find(text), std::string::npos);
        // No search, and the line StartPanel refused (another's, when busy) is not closed.
        const Strings calls = callsFrom(before);
        // The first three calls (driver create, line create, driver start) are skipped.
        EXPECT_EQ(Strings(calls.begin() + 3, calls.end()),
                  (Strings{"StartPanel 1 LIN7 77 5", "DriverLineDoCmd 7 9", "DriverDoCmd 4 9"}));
        expectNothingHeld(entry);
    }
}

TEST_F(ConnectionConnect, SearchGivesUpAfterThirtySecondsOfNoAnswer) {
    // Every exchange answers with code 101, which the search treats as no answer.
    panel.script = [](const zaltor::testing::Exchange &) -> std::optional<Scripted> { return Scripted{.code = 101}; };
    TConnection entry = ncxEntry();
    EXPECT_FALSE(entry.Connect(env));

    // Every exchange takes 20 ms: the first one past 30 s is the last.
    EXPECT_EQ(panel.count(86), 30000u / 20 + 1);
    EXPECT_TRUE(ui.messages.empty());
    const Strings calls = panel.calls;
    EXPECT_EQ(Strings(calls.end() - 4, calls.end()),
              (Strings{"LCBCommand 1 5 0", "CloseCom 1", "DriverLineDoCmd 7 9", "DriverDoCmd 4 9"}));
    expectNothingHeld(entry);
}

TEST_F(ConnectionConnect, SearchOutcomes) {
    struct Case {
        const char *name;
        std::function<std::optional<Scripted>(const zaltor::testing::Exchange &)> script;
        bool connected;
        size_t exchanges;
    };
    // The counter is shared with the lambda below, so only its first three exchanges give code 3.
    int errorAnswers = 0;
    const std::vector<Case> cases = {
        {"error answers, then the panel", [&](const auto &) -> std::optional<Scripted> {
             // Code 3 is an error answer and the search asks again. After three of them the
             // default reply ends the search, giving four exchanges.
             if (errorAnswers++ < 3) return Scripted{.code = 3};
             return std::nullopt;
         }, true, 4},
        {"any other code is an answer", [](const auto &) { return std::optional<Scripted>(Scripted{.code = 0}); }, true,
         1},
        // The line is not open: asking again would only spin until the limit.
        {"refused exchange", [](const auto &) { return std::optional<Scripted>(Scripted{.result = -4}); }, false, 1},
        {"raising exchange", [](const auto &) { return std::optional<Scripted>(Scripted{.raises = true}); }, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.exchanges.clear();
        panel.script = c.script;
        TConnection entry = localEntry();
        EXPECT_EQ(entry.Connect(env), c.connected);
        EXPECT_EQ(panel.count(86), c.exchanges);
        // A line stays taken only when Connect succeeded; Disconnect then frees it for the next
        // case.
        EXPECT_EQ(lines.inUse(1), c.connected);
        entry.Disconnect(env);
    }
}

TEST_F(ConnectionConnect, PasswordGoesToTheControllerDriverAndNowhereElse) {
    TConnection entry = ncxEntry();
    entry.password = "s3cr#t";
    ASSERT_TRUE(entry.Connect(env));
    // The password goes as driver command 32, between creating the line and starting the driver.
    EXPECT_EQ(Strings(panel.calls.begin() + 1, panel.calls.begin() + 4),
              (Strings{"DriverLineCreate 4 2 4 null", "DriverDoCmd 4 32 s3cr#t", "DriverDoCmd 4 2"}));
    // The password is in neither the driver creation string nor, after Disconnect, the log.
    EXPECT_EQ(panel.calls.front().find("s3cr#t"), std::string::npos);
    entry.Disconnect(env);
    EXPECT_EQ(logText().find("s3cr#t"), std::string::npos);

    // No password, no command.
    panel.calls.clear();
    entry.password.clear();
    ASSERT_TRUE(entry.Connect(env));
    // With an empty password, no command 32 is sent, so the third call is the driver start.
    EXPECT_EQ(panel.calls[2], "DriverDoCmd 4 2");
}

TEST_F(ConnectionConnect, RaisingStartIsReportedAndTheSearchGoesOn) {
    // A raising StartPanel is reported with the close failure text, yet Connect carries on and
    // succeeds.
    panel.startRaises = true;
    TConnection entry = localEntry();
    EXPECT_TRUE(entry.Connect(env));
    EXPECT_EQ(ui.messages, Strings{kCaption + ": Ошибка закрытия COM-порта/подключения по сети"});
    EXPECT_EQ(panel.count(86), 1u);
    entry.Disconnect(env);
    // The panel is closed exactly once, even though its start raised.
    EXPECT_EQ(std::count(panel.calls.begin(), panel.calls.end(), "CloseCom 1"), 1);
}

TEST_F(ConnectionConnect, RaisingCloseStillReleasesEverything) {
    TConnection entry = ncxEntry();
    ASSERT_TRUE(entry.Connect(env));
    // A raising close still lets the line and driver closes that follow it run.
    panel.closeRaises = true;
    const size_t before = panel.calls.size();
    entry.Disconnect(env);
    EXPECT_EQ(callsFrom(before), (Strings{"CloseCom 1", "DriverLineDoCmd 7 9", "DriverDoCmd 4 9"}));
    EXPECT_EQ(ui.messages, Strings{kCaption + ": Ошибка закрытия COM-порта/подключения по сети"});
    EXPECT_FALSE(entry.connected);
    EXPECT_EQ(entry.line, 0);
    EXPECT_FALSE(lines.inUse(1));
}

}  // namespace
}  // namespace zaltor::setup
