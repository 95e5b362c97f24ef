// A bridged panel line on a scripted NX line: opening and joining, queued commands, the direct
// exchange, the stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "lintra/bridge/tests/NXPultFixture.h"
#include "lintra/nx/PortAliases.h"
#include "lintra/ports/lines/ReqstFile.h"

namespace lintra::bridge::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Each test gets a fresh bench: its constructor turns every log up to level 10, loads the common
// procedures, resets the stored line state and clears the delivered records, and its destructor
// drops the panels before unloading.
struct NXPultControlTest : ::testing::Test, NXPultBench {};

// Collects the (p1, p2) pairs of the unit registration calls, grouped by command kind rather than
// by call order. With panels 6 and 7 joining, the result is both CD_AddUnit calls, then both
// CD_SetUnitValue calls, and so on.
std::vector<std::pair<int32_t, intptr_t>> unitCommands(FakeNXLineState &nx) {
    std::vector<std::pair<int32_t, intptr_t>> found;
    // This list sets the order of the result, and the expectations in
    // PanelsOnOneLineShareItsDriver rely on it.
    for (const int32_t cmd : {nx::CD_AddUnit, nx::CD_SetUnitValue, nx::CD_SetMsgNumber, nx::CD_SetUnitQuery})
        for (const auto &call : nx.callsOf(cmd)) found.emplace_back(call.p1, call.p2);
    return found;
}

// Renders a recorded send as its 4-character code followed by the hex of its first count data
// bytes, for example "S201 A4 05 5D F9".
std::string sentHex(const FakeNXLineState::Call &call) {
    return std::string(call.msg.code, 4) + " " +
           testsupport::toHex(std::span(call.msg.data, static_cast<size_t>(call.msg.count)));
}

// Opening checks the line type once, then registers the unit in four steps. CD_SetUnitValue
// carries the panel's line number, CD_SetMsgNumber the number stored for that line, and
// CD_SetUnitQuery the value 1.
TEST_F(NXPultControlTest, OpensTheNamedLineAndRegistersItsUnit) {
    LineState::SetMsgNumber(7, 42);
    ASSERT_TRUE(open(7, 5, "lin0003"));
    EXPECT_EQ(nx->handle, kHandle);
    EXPECT_EQ(driver().lineHandle(), kHandle);
    EXPECT_THAT(nx->commandOrder(), ElementsAre(nx::CD_GetLineType, nx::CD_AddUnit, nx::CD_SetUnitValue,
                                                nx::CD_SetMsgNumber, nx::CD_SetUnitQuery));
    EXPECT_THAT(unitCommands(*nx), ElementsAre(std::pair{5, 0}, std::pair{5, 7}, std::pair{5, 42}, std::pair{5, 1}));
    EXPECT_EQ(panels[0]->currentMsgNumber(), 42);
    EXPECT_EQ(panels[0]->wireKey(), "NX line 3");
    // The panel's outgoing queue is expected to be created with room for 10240 entries.
    EXPECT_EQ(panels[0]->outQueue().Capacity(), 10240u);
    EXPECT_THAT(log(0), Contains("6 TNXPultControl.InitCom(lin0003,7), N=42"));
    EXPECT_THAT(log(7), Contains("5 TNXPultControl.InitCom::Линия инициализирована, порт lin0003/"));
}

// Every case runs on its own bench, so one refusal cannot leave a driver, alias or log record
// behind for the next case.
TEST(NXPultControlCases, RefusedOpenings) {
    const struct {
        const char *port;
        int32_t lineType;
        int32_t addUnit;
        const char *logged;
    } cases[] = {
        {"COM3", 4, 0, "5 TNXPultControl.InitCom::Неправильная линия, порт COM3"},
        {"LIN12345", 4, 0, "5 TNXPultControl.InitCom::Неправильная линия, порт LIN12345"},
        {"lin3x", 4, 0, "5 TNXPultControl.InitCom::Неправильная линия, порт lin3x"},
        {"lin0003", 5, 0, "5 TNXPultControl.InitCom::Неправильный тип или отсутствие линии, порт lin0003 тип 5"},
        {"lin0003", -1, 0, "5 TNXPultControl.InitCom::Неправильный тип или отсутствие линии, порт lin0003 тип -1"},
        {"lin0003", 4, -1, "5 TNXPultControl.InitCom::Драйвер отказал принять адрес"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logged);
        // The bench is built inside the loop because each one loads and unloads the common
        // procedures and owns its own scripted line.
        NXPultBench bench;
        // A line type of 4 passes the type check; only the last case gets past that check and then
        // fails when CD_AddUnit returns -1.
        bench.nx->lineType = c.lineType;
        bench.nx->results[nx::CD_AddUnit] = c.addUnit;
        EXPECT_EQ(bench.open(2, 5, c.port), nullptr);
        // Even a refusal that comes after the line was queried must leave no driver registered for
        // handle 3.
        EXPECT_EQ(TNXPultsDriver::OfLine(kHandle), nullptr);
        EXPECT_TRUE(bench.nx->callsOf(nx::CD_SetUnitQuery).empty());
        EXPECT_THAT(bench.log(2), Contains(c.logged));
    }
}

// "lin0003", "LIN3" and an alias of lintra.ini name one NX line: the later panels join the
// first one's driver without asking the line's type again, and an address is taken once.
TEST_F(NXPultControlTest, PanelsOnOneLineShareItsDriver) {
    // The alias table outlives the test, so it is emptied both before and after use. "panels" then
    // finds the alias "Panels", which shows the name is matched regardless of case.
    nx::ClearPortAliases();
    ASSERT_TRUE(nx::AddPortAlias("Panels", kHandle, 4));
    LineState::SetMsgNumber(2, 300);
    ASSERT_TRUE(open(1, 5, "lin0003"));
    TNXPultsDriver *first = &driver();
    // The recorded calls are cleared so that only the commands of the panels that join are
    // compared.
    nx->calls.clear();

    ASSERT_TRUE(open(2, 6, "LIN3"));
    ASSERT_TRUE(open(3, 7, "panels"));
    EXPECT_EQ(&driver(), first);
    EXPECT_THAT(unitCommands(*nx), ElementsAre(std::pair{6, 0}, std::pair{7, 0}, std::pair{6, 2}, std::pair{7, 3},
                                               std::pair{6, 300}, std::pair{7, 0}, std::pair{6, 1}, std::pair{7, 1}));
    // Joining panels reuse the first panel's driver, so no further CD_GetLineType calls are
    // expected.
    EXPECT_TRUE(nx->callsOf(nx::CD_GetLineType).empty());
    // Address 6 is already registered on this line, so a second panel with that address is
    // refused.
    EXPECT_EQ(open(4, 6, "lin0003"), nullptr);
    for (const auto &panel : panels) EXPECT_EQ(panel->wireKey(), "NX line 3");
    // A bare prefix with no digits comes back as its upper-case form.
    EXPECT_EQ(TNXPultControl::WireKeyOf("lin"), "LIN");
    EXPECT_THAT(log(2), Contains("5 TNXPultControl.InitCom::Линия инициализирована 2, порт LIN3/"));
    nx::ClearPortAliases();
}

// On the real clock the driver runs a thread; it goes with the last panel, its first pause cut short.
TEST_F(NXPultControlTest, DriverThreadEndsWithTheLastPanel) {
    // These panels are built without the bench's manual clock, so the driver runs its own thread
    // rather than the test's passes.
    auto first = std::make_unique<TNXPultControl>(1, 5, OpenerFor(nx));
    auto second = std::make_unique<TNXPultControl>(2, 6, OpenerFor(nx));
    ASSERT_TRUE(first->InitCom("lin0003", 1));
    ASSERT_TRUE(second->InitCom("lin0003", 2));
    // The second panel still holds the driver, so it must outlive the first panel's removal.
    first.reset();
    EXPECT_TRUE(TNXPultsDriver::OfLine(kHandle));
    second.reset();
    EXPECT_EQ(TNXPultsDriver::OfLine(kHandle), nullptr);
    // Once the last panel is gone, opening again has to create a driver from scratch.
    ASSERT_TRUE(open(1, 5));  // a new driver for the line
}

// Panel 6 queues its frame first, yet the driver's cycle reaches panel 5 on the first pass. One
// frame is sent per pass.
TEST_F(NXPultControlTest, QueuedCommandsLeaveInCyclicOrder) {
    TNXPultControl *five = open(1, 5);
    TNXPultControl *six = open(2, 6);
    EXPECT_EQ(six->SendComMsg(test::frameOf("A5 06 5D 01 00"), 0), 0);
    EXPECT_EQ(five->SendComMsg(test::frameOf("A4 05 5D 00"), 0), 0);
    pass();
    pass();
    const auto sent = nx->callsOf(nx::CD_SendCmd);
    ASSERT_EQ(sent.size(), 2u);
    // Panel 5's frame leaves with its last byte set to F9, the same bytes that FrameChecksum
    // produces in TransmitSavesTheStateEvery256Frames.
    EXPECT_EQ(sentHex(sent[0]), "S201 A4 05 5D F9");
    EXPECT_EQ(sentHex(sent[1]), "S201 A5 06 5D 01 00");
    EXPECT_EQ(five->outQueue().Count() + six->outQueue().Count(), 0u);
    EXPECT_EQ(five->sends(), 1);
    // A successful send delivers no record to the panel's line.
    EXPECT_TRUE(Delivered::take(1).empty());
}

// A restored frame starts polling (CD_StartQuery) and a lost frame stops it (CD_StopQuery). The
// internal frame with code 0x60 sends no NX command, and none of the three frames is queued.
TEST_F(NXPultControlTest, InternalFramesSwitchTheLinesPolling) {
    TNXPultControl *panel = open(1, 5);
    nx->calls.clear();
    EXPECT_EQ(panel->SendComMsg(PanelFrame::connectionRestored(4), 0), 0);
    EXPECT_TRUE(panel->reqenbld());
    EXPECT_EQ(panel->SendComMsg(PanelFrame::connectionLost(), 0), 0);
    EXPECT_FALSE(panel->reqenbld());
    EXPECT_EQ(panel->SendComMsg(PanelFrame::internal(4, 0x60), 0), 0);
    EXPECT_THAT(nx->commandOrder(), ElementsAre(nx::CD_StartQuery, nx::CD_StopQuery));
    EXPECT_EQ(panel->outQueue().Count(), 0u);
}

// A command the NX line does not take stays queued; the loss is reported once while polling is
// on, again for a command queued meanwhile, and the queue moves once the line takes commands.
TEST_F(NXPultControlTest, FailedSendKeepsTheCommand) {
    TNXPultControl *panel = open(1, 5);
    // From here on, every CD_SendCmd returns -1 until the result is reset further down.
    nx->results[nx::CD_SendCmd] = -1;
    panel->SendComMsg(test::frameOf("A4 05 5D 00"), 0);
    // The send fails, but with polling off the command stays queued and nothing is reported.
    pass();
    EXPECT_TRUE(Delivered::take(1).empty()) << "polling off: nothing to report";

    panel->SendComMsg(PanelFrame::connectionRestored(4), 0);
    // After polling is turned on, these two passes retry the command and report the loss only
    // once, leaving the panel silent.
    pass();
    pass();
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kLost));
    EXPECT_TRUE(panel->silent());
    EXPECT_EQ(panel->outQueue().Count(), 1u);

    panel->SendComMsg(test::frameOf("A4 05 5B 00"), 0);
    pass();  // repeated loss for the new command, nothing sent
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kLost));
    // The three attempts come from the passes above, one on each of the earlier three passes; the
    // pass after the new command sends nothing.
    EXPECT_EQ(nx->callsOf(nx::CD_SendCmd).size(), 3u);

    // Once the line accepts commands again, two passes empty both queued commands without
    // delivering any further record.
    nx->results[nx::CD_SendCmd] = 0;
    pass();
    pass();
    EXPECT_EQ(panel->outQueue().Count(), 0u);
    EXPECT_TRUE(Delivered::take(1).empty());
    // The level-9 record shows the pass's flags: a command queued, the panel silent, a new
    // command, and polling enabled.
    EXPECT_THAT(log(1), Contains("9 TNXPultControl.ServePult:: have_cmd=1 silent=1 new_cmd=1 noconnskip=0 reqenbld=1"));
}

// Each row scripts the line's reply to CD_SendCmdGetReply. It gives the address and code expected
// in the returned record and the no-answer and error counts. A real panel frame yields its own
// address and code; every failure yields address 0xFB with code 0x65.
TEST(NXPultControlCases, DirectExchangeReplies) {
    const struct {
        int32_t result;
        const char *code;
        const char *data;
        int address;
        int recordCode;
        int noAnswers;
        int errorAnswers;
    } cases[] = {
        {0, "A201", "A5 05 5A 03 F8", 5, 90, 0, 0},          // an answer: its record
        {0, "A201", "A4 05 00 9C", 0xFB, 0x64, 0, 0},        // the empty answer
        {0, "A202", "A5 05 5A 03 F8", 5, 90, 1, 0},          // an answer on the repeat
        {0, "E202", "05", 0xFB, 0x65, 1, 0},                 // the panel did not answer
        {0, "E203", "05", 0xFB, 0x65, 0, 1},                 // the unit's error
        {-1, "A201", "A4 05 00 9C", 0xFB, 0x65, 0, 1},       // the NX line refused
        {0, "A201", "AF 05 5A 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D", 0xFB, 0x65, 0, 1},  // no panel frame
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.data);
        NXPultBench bench;
        TNXPultControl *panel = bench.open(4, 5);
        bench.nx->setReply(c.result, c.code, testsupport::hexBytes(c.data));
        EventRecord reply{};
        panel->SendCmdGetRepl(test::frameOf("A4 05 5D 00"), reply);
        // The command goes out with the same filled-in checksum whatever reply is scripted.
        EXPECT_EQ(sentHex(bench.nx->callsOf(nx::CD_SendCmdGetReply).at(0)), "S201 A4 05 5D F9");
        EXPECT_EQ(reply.line, 4);
        EXPECT_EQ(reply.address, c.address);
        EXPECT_EQ(reply.code, c.recordCode);
        EXPECT_EQ(panel->noAnswers(), c.noAnswers);
        EXPECT_EQ(panel->errorAnswers(), c.errorAnswers);
        // The exchange counts as one send even when the reply is an error or a refusal.
        EXPECT_EQ(panel->sends(), 1);
    }
    // A separate bench is used because reading a log unloads the common procedures.
    NXPultBench bench;
    bench.nx->setReply(0, "E202", {5});
    EventRecord reply{};
    bench.open(4, 5)->SendCmdGetRepl(test::frameOf("A4 05 5D 00"), reply);
    EXPECT_THAT(bench.log(4), Contains("6 TNXPultControl.SendCmdGetRepl::Ошибка связи 842019397"));  // "E202"
}

// StopLine is called twice, but the line must see only one CD_StopQuery and one CD_Shutdown, so
// the second call sends nothing.
TEST_F(NXPultControlTest, StopLineStopsAndShutsTheLineDownOnce) {
    TNXPultControl *panel = open(1, 5);
    // Polling is switched on first so that stopping has a query to end.
    panel->SendComMsg(PanelFrame::connectionRestored(4), 0);
    nx->calls.clear();
    panel->StopLine();
    panel->StopLine();
    EXPECT_THAT(nx->commandOrder(), ElementsAre(nx::CD_StopQuery, nx::CD_Shutdown));
    EXPECT_FALSE(panel->reqenbld());
    EXPECT_TRUE(panel->closed());
}

// Every 256th frame sent keeps the message number in reqst.dat first.
TEST_F(NXPultControlTest, TransmitSavesTheStateEvery256Frames) {
    // The stored number 0x1234 is what should later appear in the state file.
    LineState::SetMsgNumber(1, 0x1234);
    TNXPultControl *panel = open(1, 5);
    // An internal frame is not sent to the line; it only produces the level-3 record checked at
    // the end.
    panel->TransmitMsg(PanelFrame::internal(1, 0));
    EXPECT_TRUE(nx->callsOf(nx::CD_SendCmd).empty());
    PanelFrame frame = test::frameOf("A4 05 5D 00");
    // The checksum is filled in once, so every later send carries "A4 05 5D F9".
    FrameChecksum(frame);
    // The internal frame does not count, so after these 255 sends the file must still be absent;
    // the 256th send creates it.
    for (int i = 0; i < 255; ++i) panel->TransmitMsg(frame);
    EXPECT_FALSE(std::filesystem::exists(host.dir() / kReqstFileName));
    panel->TransmitMsg(frame);
    EXPECT_EQ(nx->callsOf(nx::CD_SendCmd).size(), 256u);
    EXPECT_EQ(sentHex(nx->callsOf(nx::CD_SendCmd).back()), "S201 A4 05 5D F9");
    std::ifstream state(host.dir() / kReqstFileName, std::ios::binary);
    // The number is read from 2 bytes past the offset, low byte first: 0x34, then 0x12.
    state.seekg(kReqstMsgNumberOffset + 2);
    EXPECT_EQ(state.get(), 0x34);
    EXPECT_EQ(state.get(), 0x12);
    // The log is read last because log() closes the logs.
    const auto records = log(1);
    EXPECT_THAT(records, Contains("3 Отсылка: левые данные"));
    EXPECT_THAT(records, Contains("5 Состояние записано"));
}

}  // namespace
}  // namespace lintra::bridge::testing
