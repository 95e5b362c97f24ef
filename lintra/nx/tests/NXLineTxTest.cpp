// The line engine over a recording driver and a manual clock: connection, poll cycles, client
// commands between cycles, the reply hand-over, line reset, shutdown and the time-outs.
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "lintra/nx/NXLineT2.h"
#include "lintra/nx/NXLineT3.h"
#include "lintra/nx/tests/LineRig.h"

namespace lintra::nx::test {
namespace {

using T2Rig = LineRig<TNXLineT2>;
using T3Rig = LineRig<TNXLineT3>;

// Builds a client message with the given code and data bytes, passing 0 as MakeNXMsg's second
// argument.
TNXMsg Msg(std::string_view code, std::vector<uint8_t> data) { return MakeNXMsg(code, 0, data); }

TEST(NXLineTxTest, ConnectionLoadsTheListsBeforeAnythingElseAndAnnouncesTheLine) {
    T3Rig rig;
    rig.Poll({3, 8});
    // Connecting announces the line to the client as A001 before any packet is sent.
    rig.Connect();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"A001"});
    EXPECT_EQ(rig.Serve(), 0);  // the lists go into the system queue
    EXPECT_TRUE(rig.TakeSent().empty());
    rig.Serve();
    // The previous Serve sent S306 with an all-zero set; only its A306 answer lets the next Serve
    // send S302.
    rig.Feed("T3L0A306D00");
    rig.Serve();
    // Each address is one bit, low bit first within a byte: 0x08 in byte 0 is address 3 and 0x01
    // in byte 1 is address 8, and 32 bytes give 64 hex digits.
    const std::string set = "0801" + std::string(60, '0');  // address 3 and 8
    EXPECT_EQ(rig.TakeSent(), (std::vector<std::string>{"T0L0S306D40" + std::string(64, '0'), "T0L0S302D40" + set}));
    // sfSysCmd stays set because the S302 has not been answered yet.
    EXPECT_EQ(rig.line->State() & TNXLineTx::sfSysCmd, TNXLineTx::sfSysCmd);
}

TEST(NXLineTxTest, BusyCycleAsksForMoreMessagesPerUnitAndAQuietOneForFewerAgain) {
    T2Rig rig;
    rig.Up({0x12});
    ASSERT_EQ(rig.Serve(), 0);
    // The poll's single data digit is 2 here; it changes with how busy the previous cycle was.
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S203D012"});
    rig.Feed(PollMessage(0x12, 1));
    rig.Feed(PollMessage(0x12, 2));
    rig.Feed("T2L0A203D00");
    // Two messages from one unit fill the cycle's two places; CycleMax records that 2, and the
    // next poll asks for A.
    EXPECT_EQ(rig.line->CycleMax(), 2);
    rig.Serve();
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S203D01A"});
    rig.Feed(PollMessage(0x12, 3));
    rig.Feed("T2L0A203D00");
    rig.Serve();
    // A cycle with one message counts as quiet again, and the poll goes back to 2.
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S203D012"});
    EXPECT_EQ(rig.Take().size(), 3u);
}

TEST(NXLineTxTest, NoPollWhileTheClientHasMoreThanFiveMessagesWaiting) {
    T2Rig rig;
    rig.Up({1});
    rig.Serve();
    for (uint16_t n = 1; n <= 6; ++n) rig.Feed(PollMessage(1, n));
    rig.Feed("T2L0A203D00");
    rig.TakeSent();
    // Six waiting messages are more than five, so Serve starts no cycle and logs the count; once
    // the client takes them, the next Serve polls.
    rig.Serve();
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_TRUE(rig.Logged("TNXLineTx.Serve:: Опрос не включаем, RcvQ=6"));
    rig.Take();
    rig.Serve();
    EXPECT_EQ(rig.TakeSent().size(), 1u);
}

TEST(NXLineTxTest, ClientCommandsGoBetweenCyclesAndTheirAnswersReachTheClient) {
    T2Rig rig;
    rig.Up({1});
    rig.Serve();  // a cycle starts
    ASSERT_EQ(rig.Send(Msg("S201", {0xA4, 1, 93, 0})), 0);
    rig.Serve();
    EXPECT_EQ(rig.TakeSent().size(), 1u);  // the cycle's poll only
    // The empty A203 ends the cycle, and only then does Serve send the waiting command; sfCmd
    // marks that its answer is awaited.
    rig.Feed("T2L0A203D00");
    rig.Serve();
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S201D08A4015D00"});
    EXPECT_EQ(rig.line->State() & TNXLineTx::sfCmd, TNXLineTx::sfCmd);
    // The answer goes to the client and counts one packet each way for unit 1, the command's
    // second data byte.
    rig.Feed("T2L0A201D0AA5015A0700");
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"A201 A5 01 5A 07 00"});
    EXPECT_EQ(rig.line->Unit(1).pktSend, 1);
    EXPECT_EQ(rig.line->Unit(1).pktRcv, 1);
}

TEST(NXLineTxTest, AllUnitsCommandBecomesTheBroadcastOnT3AndStaysAUnitCommandOnT2) {
    // Unit 254 (0xFE) in the data makes this a command for all units.
    const TNXMsg all = Msg("S301", {0xA5, 254, 3, 0});
    T3Rig t3;
    t3.Up({}, false);
    ASSERT_EQ(t3.Send(all), 0);
    t3.Serve();
    // On T3, Serve sends it under S307 and counts it on the broadcast row, and its A307 answer is
    // not handed to the client.
    EXPECT_EQ(t3.TakeSent(), std::vector<std::string>{"T0L0S307D08A5FE0300"});
    EXPECT_EQ(t3.line->Unit(TNXLineTx::kBroadcastUnit).pktSend, 1);
    t3.Feed("T3L0A307D00");
    EXPECT_TRUE(t3.Take().empty());
    // T2 has no broadcast code: the command goes as it is, never with an unsendable code.
    T2Rig t2;
    t2.Up({}, false);
    TNXMsg panels = all;
    // Only the code changes to S201; the data still names unit 254.
    std::memcpy(panels.code, "S201", 4);
    ASSERT_EQ(t2.Send(panels), 0);
    EXPECT_EQ(t2.Serve(), 0);
    EXPECT_EQ(t2.TakeSent(), std::vector<std::string>{"T0L0S201D08A5FE0300"});
}

TEST(NXLineTxTest, ClientMessagesWithoutAPacketFormAreRefusedWhenHandedIn) {
    T2Rig rig;
    rig.Up({}, false);
    // 128 data bytes are one more than a packet can take, as the accepted 127 shows; counts of
    // 100000 and -1 are refused the same way.
    TNXMsg big = Msg("S201", std::vector<uint8_t>(128, 1));
    TNXMsg huge = big;
    huge.count = 100000;
    TNXMsg negative = big;
    negative.count = -1;
    for (const TNXMsg *msg : {&big, &huge, &negative}) {
        EXPECT_EQ(rig.Send(*msg), -1);
        EXPECT_EQ(rig.Cmd(CD_SendCmdGetReply, reinterpret_cast<intptr_t>(msg)), -1);
    }
    // CD_SendBuf refuses the same 128 bytes, and none of the refused messages reach the send
    // queue.
    EXPECT_EQ(rig.Cmd(CD_SendBuf, reinterpret_cast<intptr_t>(big.data), 128), -1);
    EXPECT_EQ(rig.Cmd(CD_SndQCount), 0);
    big.count = 127;
    EXPECT_EQ(rig.Send(big), 0);
}

TEST(NXLineTxTest, OutOfRangeUnitAddressesAreRefused) {
    T2Rig rig;
    // Addresses -1, 256 and 2^40 lie outside 0..255, and all three commands refuse them.
    for (intptr_t address : {intptr_t{-1}, intptr_t{256}, intptr_t{1} << 40}) {
        EXPECT_EQ(rig.Cmd(CD_AddUnit, address), -1);
        EXPECT_EQ(rig.Cmd(CD_SetUnitQuery, address, 1), -1);
        EXPECT_EQ(rig.Cmd(CD_SetUnitValue, address, 5), -1);
    }
    EXPECT_EQ(rig.Cmd(CD_SetUnitQuery, 7, 1), -1);  // not registered
    EXPECT_EQ(rig.Cmd(CD_AddUnit, 7), 0);
    EXPECT_EQ(rig.Cmd(CD_SetUnitQuery, 7, 1), 0);
    // Changing a registered unit's query flag sets sfQryUpdate.
    EXPECT_EQ(rig.line->State() & TNXLineTx::sfQryUpdate, TNXLineTx::sfQryUpdate);
}

TEST(NXLineTxTest, SendCmdGetReplyOnALineNotOpenFailsAfterFiftyMsWithoutTouchingTheQueues) {
    T2Rig rig;
    const TNXMsg command = Msg("S201", {0xA4, 1, 93, 0});
    TNXMsg reply{};
    // Without Up the line is not open; the call waits 50 ms on the manual clock and gives up,
    // leaving only sfSndQ in the state.
    const uint64_t before = rig.driver.Time().nowMs();
    EXPECT_EQ(rig.Cmd(CD_SendCmdGetReply, reinterpret_cast<intptr_t>(&command), reinterpret_cast<intptr_t>(&reply)),
              -1);
    EXPECT_EQ(rig.driver.Time().nowMs() - before, 50u);
    EXPECT_EQ(rig.line->State(), TNXLineTx::sfSndQ);
    EXPECT_EQ(rig.Cmd(CD_SndQCount), 0);
}

// The client waits on its own thread while the test plays the driver.
TEST(NXLineTxTest, SendCmdGetReplyHandsTheReplyOverAndRepeatsAnUnfinishedCommandOnce) {
    T2Rig rig;
    rig.Up({}, false);
    const TNXMsg command = Msg("S201", {0xA4, 1, 93, 0});
    TNXMsg reply{};
    // The client blocks inside CD_SendCmdGetReply until the reply arrives or times out, so it runs
    // on another thread while this one plays the driver.
    auto client = std::async(std::launch::async, [&] {
        return rig.Cmd(CD_SendCmdGetReply, reinterpret_cast<intptr_t>(&command), reinterpret_cast<intptr_t>(&reply));
    });
    auto answer = [&](const std::string &packet) {
        while (!(rig.line->State() & TNXLineTx::sfPriv)) std::this_thread::yield();
        rig.Serve();
        ASSERT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S201D08A4015D00"});
        rig.Feed(packet);
    };
    answer("T2L0A201D0AA5010304FF");  // the controller could not carry it out: bytes 2, 3 = 3, 4
    // The second answer carries 5A 07 in bytes 2 and 3, so no further repeat follows and the call
    // returns 0.
    answer("T2L0A201D0AA5015A0700");
    EXPECT_EQ(client.get(), 0);
    EXPECT_EQ(std::string(reply.code, 4), "A201");
    EXPECT_EQ(reply.data[2], 0x5A);
    // Both runs leave the same trail, each under its own name.
    std::vector<std::string> trail;
    std::istringstream log(rig.Log());
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find("TNXLineTx.SendCmdGetReply");
        // Each kept line is cut from the method name to its last character that is not a carriage
        // return.
        if (at != std::string::npos) trail.push_back(line.substr(at, line.find_last_not_of("\r") + 1 - at));
    }
    EXPECT_EQ(trail, (std::vector<std::string>{
                         "TNXLineTx.SendCmdGetReply:: CMD=S201 Tm=10000",
                         "TNXLineTx.SendCmdGetReply:: контроллер не смог выполнить операцию - будем повторять команду",
                         "TNXLineTx.SendCmdGetReply:: RPL=A201 RES=0",
                         "TNXLineTx.SendCmdGetReply:: Повторная отсылка невыполненной команды CMD= 1",
                         "TNXLineTx.SendCmdGetReplyNoResend:: CMD=S201 Tm=10000",
                         "TNXLineTx.SendCmdGetReplyNoResend:: RPL=A201 RES=0",
                     }));
    // Both flags are cleared once the call has returned.
    EXPECT_EQ(rig.line->State() & (TNXLineTx::sfPriv | TNXLineTx::sfWaiter), 0);
    EXPECT_TRUE(rig.Take().empty());  // a privileged reply never reaches the receive queue
}

TEST(NXLineTxTest, LineResetOnT3RunsOnceAndOnT2IsNotSupported) {
    T3Rig t3;
    EXPECT_EQ(t3.Cmd(CD_LineReset), -1);  // no link
    t3.Up({}, false);
    EXPECT_EQ(t3.Cmd(CD_LineReset), 0);
    // A second reset while the first is pending also returns 0 and is only logged.
    EXPECT_EQ(t3.Cmd(CD_LineReset), 0);
    EXPECT_TRUE(t3.Logged("TNXLineTx.LineReset:: Сброс уже проводится"));
    t3.Serve();
    EXPECT_EQ(t3.TakeSent(), std::vector<std::string>{"T0L0S305D00"});
    // Serve sends a single S305, and sfRstProc stays set until the controller answers.
    EXPECT_EQ(t3.Cmd(CD_GetState) & TNXLineTx::sfRstProc, TNXLineTx::sfRstProc);
    // The A301 that follows ends the reset and clears both reset flags.
    EXPECT_EQ(t3.Feed("T3L0A301D00"), 0);
    EXPECT_EQ(t3.Cmd(CD_GetState) & (TNXLineTx::sfRstProc | TNXLineTx::sfDoReset), 0);

    T2Rig t2;
    t2.Up({}, false);
    // T2 accepts the command, but Serve only logs that reset is unsupported and sends nothing.
    EXPECT_EQ(t2.Cmd(CD_LineReset), 0);
    EXPECT_EQ(t2.Serve(), 0);
    EXPECT_TRUE(t2.TakeSent().empty());
    EXPECT_TRUE(t2.Logged("TNXLineTx.Serve::Сброс линии не поддерживается"));
}

TEST(NXLineTxTest, MissedDeadlinesDropTheLink) {
    struct Case {
        const char *name;
        void (*start)(T3Rig &);
        uint64_t deadline;
        const char *logged;
    };
    // The deadlines are in ms: 2000 for a reply, 20000 for a poll cycle and 15000 for a line
    // reset.
    const Case cases[] = {
        {"reply", [](T3Rig &r) { r.Send(Msg("S301", {0xA4, 1, 2, 0})); }, 2000, "Таймаут для Replay"},
        {"cycle", [](T3Rig &r) { r.Cmd(CD_StartQuery); }, 20000, "Таймаут для цикла опроса"},
        {"reset", [](T3Rig &r) { r.Cmd(CD_LineReset); }, 15000, "Превышено ожидание сброса линии"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        T3Rig rig;
        rig.Up({1}, false);
        c.start(rig);
        ASSERT_EQ(rig.Serve(), 0);
        ASSERT_EQ(rig.TakeSent().size(), 1u);
        // One millisecond short of the deadline the line stays up; the last millisecond makes
        // Serve return -1, at 2000 ms in the reply case.
        rig.driver.Time().advance(c.deadline - 1);
        EXPECT_EQ(rig.Serve(), 0);
        rig.driver.Time().advance(1);
        EXPECT_EQ(rig.Serve(), -1);
        EXPECT_TRUE(rig.Logged(c.logged));
    }
}

TEST(NXLineTxTest, ErrorDuringLineResetOrAnUndecodablePacketDropsTheLink) {
    T3Rig rig;
    rig.Up({}, false);
    rig.Cmd(CD_LineReset);
    rig.Serve();
    // An error packet in place of the reset answer drops the link.
    EXPECT_EQ(rig.Feed("T3L0E301D00"), -1);
    EXPECT_TRUE(rig.Logged("TNXLineTx.Ev_ReadPkt::Ошибка вместо сообщения о сбросе линии"));
    T3Rig fresh;
    fresh.Up({}, false);
    // D03 gives three hex digits, ABC, which do not make whole bytes, so the packet cannot be
    // decoded.
    EXPECT_EQ(fresh.Feed("T3L0A303D03ABC"), -1);
    EXPECT_TRUE(fresh.Logged("TNXLineTx.Ev_ReadPkt::Ошибка разборки пакета"));
    EXPECT_EQ(fresh.Feed("T2L0A203D00"), -1);  // the other protocol's kind
    EXPECT_TRUE(fresh.Logged("TNXLineT3.Ev_ReadPkt::Ошибка в протоколе"));
}

TEST(NXLineTxTest, ALinkBackWithinTheDelayIsNeverReportedLost) {
    // DelayBeforeLCBLost=5000 gives the link 5000 ms to come back before the client hears of the
    // loss.
    T2Rig rig("DelayBeforeLCBLost=5000");
    rig.Up({}, false);
    rig.Disconnect();
    // 4999 ms is inside the delay, so after reconnecting the client sees A001 and no E001.
    rig.driver.Time().advance(4999);
    rig.Serve();
    rig.Connect();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"A001"});
    rig.Disconnect();
    // A full 5000 ms reports E001, and while the link is down Send is refused with -1.
    rig.driver.Time().advance(5000);
    rig.Serve();
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"E001"});
    EXPECT_EQ(rig.Send(Msg("S201", {0xA4, 1, 93, 0})), -1);
}

TEST(NXLineTxTest, ShutdownRefusesCommandsDrainsTheQueuesAndThenClosesTheLine) {
    T3Rig rig;
    rig.Up({}, false);
    ASSERT_EQ(rig.Send(Msg("S301", {0xA4, 1, 2, 0})), 0);
    // Shutdown returns 0, and from then on commands that would queue work or change polling are
    // refused with -3.
    EXPECT_EQ(rig.Cmd(CD_Shutdown), 0);
    for (int32_t cmd : {CD_SendCmd, CD_StartQuery, CD_AddUnit, CD_SetQueryList, CD_LineReset, CD_SetUnitQuery}) {
        EXPECT_EQ(rig.Cmd(cmd, 1, 1), -3) << cmd;
    }
    rig.Serve();
    EXPECT_EQ(rig.TakeSent().size(), 1u);  // the queued command still goes
    EXPECT_TRUE(rig.line->Open());
    // The line stays open until the queued command is answered; the next Serve closes it.
    rig.Feed("T3L0A301D08A4010200");
    rig.Serve();
    EXPECT_FALSE(rig.line->Open());
    EXPECT_TRUE(rig.Logged("TNXLineTx.Serve:: Линия закрыта"));
    // The client gets the answer first and then E001 for the closed line.
    rig.Serve();
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"A301 A4 01 02 00", "E001"}));
}

// The driver's thread never waits for a client: what finds the receive queue full is held in
// order, no cycle starts meanwhile, and it goes as the client makes room.
TEST(NXLineTxTest, MessagesForAFullReceiveQueueWaitInOrderWithoutStoppingTheDriver) {
    T3Rig rig;
    rig.Up({1});
    // This feeds kRcvQueuePlaces + 3 A303 answers, each numbered by n in its last data byte; Hex2
    // keeps n to two hex digits.
    for (int n = 0; n < TNXLineTx::kRcvQueuePlaces + 3; ++n) {
        rig.Serve();
        rig.Feed("T3L0A303D06A501" + Hex2(n & 0xFF));
    }
    rig.Feed("T3L0A303D00");
    rig.TakeSent();
    // The cycle's end finds messages held, so no new poll goes out.
    rig.Serve();
    EXPECT_TRUE(rig.TakeSent().empty());
    const std::vector<std::string> taken = rig.Take();
    ASSERT_EQ(taken.size(), static_cast<size_t>(TNXLineTx::kRcvQueuePlaces));
    rig.Serve();  // the held ones follow
    const std::vector<std::string> rest = rig.Take();
    ASSERT_EQ(rest.size(), 3u);
    // The last held answer has number kRcvQueuePlaces + 2, so the held ones keep their order.
    EXPECT_EQ(rest.back(), "A303 A5 01 " + Hex2((TNXLineTx::kRcvQueuePlaces + 2) & 0xFF));
    rig.Serve();
    EXPECT_EQ(rig.TakeSent().size(), 1u);  // polling goes on
}

TEST(NXLineTxTest, ALineAtASlotTheControllerCannotAddressNeverOpens) {
    T2Rig rig;
    // The line moves from slot 0 to slot 15, the slot AddLine is given here.
    rig.driver.DetachLine(0, rig.line.get());
    rig.line->SetLineNumber(rig.driver.AddLine(rig.line.get(), 15));
    rig.Connect();
    // At slot 15, connecting leaves the line closed, and Serve sends nothing.
    EXPECT_FALSE(rig.line->Open());
    EXPECT_EQ(rig.Serve(), 0);
    EXPECT_TRUE(rig.TakeSent().empty());
}

TEST(NXLineTxTest, IdleLineAsksTheDriverForItsPaceAndABusyOneForNone) {
    T2Rig rig("QryDelay=40");
    rig.Up({1});
    // An idle cycle asks the driver for the configured pace of 40; one carrying a message asks for
    // 0.
    rig.Serve();
    EXPECT_EQ(rig.driver.paces, std::vector<int>{40});
    EXPECT_EQ(rig.Cmd(CD_GetQryDelay), 40);
    rig.Feed(PollMessage(1, 1));
    rig.Feed("T2L0A203D00");
    rig.Serve();
    EXPECT_EQ(rig.driver.paces, (std::vector<int>{40, 0}));
    // 256 is refused, while 7 is taken and written back to the line's parameters as text.
    EXPECT_EQ(rig.Cmd(CD_SetQryDelay, 256), -1);
    EXPECT_EQ(rig.Cmd(CD_SetQryDelay, 7), 0);
    EXPECT_EQ(rig.line->Params().Value("QryDelay"), "7");
}

}  // namespace
}  // namespace lintra::nx::test
