// The panel line: message numbers kept per panel and in step with the controller, repeats
// dropped, numbers across a reconnection, and the packet checks of both protocols.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "lintra/nx/NXLineT2.h"
#include "lintra/nx/tests/LineRig.h"

namespace lintra::nx::test {
namespace {

using T2Rig = LineRig<TNXLineT2>;

TEST(NXLineT2Test, RepeatedPollMessageIsDroppedAndAJumpIsLoggedAndTaken) {
    T2Rig rig;
    rig.Up({0x12});
    // SetMsgNumber stores number 7 for panel 0x12 and queues it; Serve sends it as S205 with data
    // 12 0007, the panel and then the number high byte first.
    ASSERT_EQ(rig.Cmd(CD_SetMsgNumber, 0x12, 7), 0);
    rig.Serve();
    ASSERT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S205D06120007"});
    rig.Feed("T2L0A205D0212");
    // A poll message carrying the stored number 7 is a repeat: it is logged and never reaches the
    // client.
    rig.Feed(PollMessage(0x12, 7));
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_TRUE(rig.Logged("Повтор события #12 N7"));
    EXPECT_TRUE(rig.Logged("TNXLineTx.Ev_ReadPkt::Пакет от опроса игнорируем"));
    // Number 9 skips 8: the gap is logged, but the message is still delivered and 9 becomes the
    // stored number.
    rig.Feed(PollMessage(0x12, 9));
    EXPECT_EQ(rig.Take().size(), 1u);
    EXPECT_TRUE(rig.Logged("!!Нарушена очерёдность событий #12 после N7, получено N9"));
    EXPECT_EQ(rig.line->MsgNumber(0x12), 9);
}

TEST(NXLineT2Test, SetMsgNumberOfAPolledPanelGoesToTheController) {
    T2Rig rig;
    rig.Up({5}, false);
    ASSERT_EQ(rig.Cmd(CD_SetMsgNumber, 5, 0x1234), 0);
    rig.Serve();
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S205D06051234"});
    EXPECT_TRUE(rig.Logged("TNXLineT2.DoCmd::Установка номера #5=1234"));
    // Panel 6 is not in the poll list, so its number is only stored: even after panel 5's
    // acknowledgment, Serve sends nothing.
    ASSERT_EQ(rig.Cmd(CD_SetMsgNumber, 6, 3), 0);  // not polled: kept only
    rig.Feed("T2L0A205D0205");
    rig.Serve();
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_EQ(rig.line->MsgNumber(6), 3);
}

TEST(NXLineT2Test, IgnoreSetNumberKeepsTheNumbers) {
    T2Rig rig("IgnoreSetNumber=1");
    // With IgnoreSetNumber=1 the command still returns 0, but the stored number stays at 0 and the
    // refusal is logged.
    EXPECT_EQ(rig.Cmd(CD_SetMsgNumber, 5, 9), 0);
    EXPECT_EQ(rig.line->MsgNumber(5), 0);
    EXPECT_TRUE(rig.Logged("Игнорируем установку номера #5=09"));
}

TEST(NXLineT2Test, NumberMismatchAsksTheLastMessageOrSetsTheNumberAgain) {
    struct Case {
        const char *name;
        uint16_t stored;
        std::string mismatch;  // E205 data: unit, newest number high first
        std::string queued;
        uint16_t after;
    };
    // Traced: stored 0 with the controller reporting 0 asks for the newest message with G205;
    // stored 10 against the controller's 3 sets 0 on both sides; stored 2 against 9 sends 2 again
    // and keeps it.
    const Case cases[] = {
        {"controller knows no message", 0, "050000", "T0L0G205D0205", 0},
        {"panel replaced", 10, "050003", "T0L0S205D06050000", 0},
        {"panel ahead", 2, "050009", "T0L0S205D06050002", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        T2Rig rig;
        rig.Up({5}, false);
        // Each case runs the stored number, its S205, the acknowledgment and then the E205
        // mismatch; only what Serve queues after the mismatch is checked.
        rig.Cmd(CD_SetMsgNumber, 5, c.stored);
        rig.Serve();
        rig.Feed("T2L0A205D0205");
        rig.TakeSent();
        rig.Feed("T2L0E205D06" + c.mismatch);
        rig.Serve();
        EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{c.queued});
        EXPECT_EQ(rig.line->MsgNumber(5), c.after);
    }
}

TEST(NXLineT2Test, LastMessageOfAReplacedPanelResetsItsNumber) {
    T2Rig rig;
    rig.Up({5}, false);
    rig.Cmd(CD_SetMsgNumber, 5, 40);
    rig.Serve();
    rig.Feed("T2L0A205D0205");
    rig.Feed("T2L0E205D06050000");
    rig.Serve();
    ASSERT_EQ(rig.TakeSent().back(), "T0L0G205D0205");
    // Overwriting the code at offset 4 with A201 turns the poll message for panel 5, number 12,
    // into the answer to the G205 request.
    rig.Feed(PollMessage(5, 12).replace(4, 4, "A201"));
    rig.Serve();
    // 12 is below the 40 asked for, so the panel counts as replaced and its number goes back to 0.
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0S205D06050000"});
    EXPECT_TRUE(rig.Logged("Очистка очереди, сбой или замена панели #05 запрошен N40, имеется N12"));
}

TEST(NXLineT2Test, NumbersGoToTheControllerAgainAfterAReconnection) {
    T2Rig rig;
    rig.Up({1, 2});
    rig.Serve();
    rig.Feed(PollMessage(1, 4));
    rig.Feed(PollMessage(2, 9));
    rig.Feed("T2L0A203D00");
    rig.TakeSent();
    rig.Disconnect();
    rig.Connect();
    std::vector<std::string> sent;
    // For ten Serve rounds after the reconnection, the loop plays the controller and answers each
    // packet the line sends, so the start-up exchange can go on.
    for (int i = 0; i < 10; ++i) {
        rig.Serve();
        for (const std::string &packet : rig.TakeSent()) {
            sent.push_back(packet);
            if (packet.substr(4, 4) == "S206" || packet.substr(4, 4) == "S202") {
                // substr(5, 3) gives 206 or 202, so the acknowledgment matches the list packet; an
                // empty A203 follows it.
                rig.Feed("T2L0A" + packet.substr(5, 3) + "D00");
                rig.Feed("T2L0A203D00");
            } else if (packet.substr(4, 4) == "S205") {
                // Offset 11 is just past T0L0S205D06, at the panel byte, which the acknowledgment
                // echoes.
                rig.Feed("T2L0A205D02" + packet.substr(11, 2));
            }
        }
    }
    // The first two packets are the list loads; the next two carry the numbers last delivered, 4
    // for panel 1 and 9 for panel 2.
    const std::vector<std::string> numbers(sent.begin() + 2, sent.begin() + 4);
    EXPECT_EQ(numbers, (std::vector<std::string>{"T0L0S205D06010004", "T0L0S205D06020009"}));
    rig.Feed(PollMessage(1, 4));  // delivered before the drop: a repeat
    rig.Feed(PollMessage(1, 5));
    EXPECT_EQ(rig.Take().size(), 5u);  // A001, 4, 9, E001... then A001 and 5
}

TEST(NXLineT2Test, ListLoadNumbersGoOnlyAsFarAsTheSystemQueueHasRoom) {
    T2Rig rig;
    TNXAddressSet all;
    for (int unit = 0; unit < 150; ++unit) all.Add(unit);
    rig.Cmd(CD_SetQueryList, reinterpret_cast<intptr_t>(all.Bytes().data()));
    rig.Connect();
    rig.Settle();
    const auto &sent = rig.driver.sent;
    const auto numbers = std::count_if(sent.begin(), sent.end(), [](const std::string &p) { return p.substr(4, 4) == "S205"; });
    EXPECT_EQ(numbers, TNXLineTx::kSysQueuePlaces - 2);  // behind the two lists
    // The last number packet names unit 0x61 with number 0; none goes out here for the units after
    // it.
    EXPECT_EQ(sent.back(), "T0L0S205D06610000");
}

TEST(NXLineT2Test, GetMsgNumberAnswersTheNumberOfThePanelsNewestMessage) {
    T2Rig rig;
    rig.Up({}, false);
    auto client = std::async(std::launch::async, [&] { return rig.Cmd(CD_GetMsgNumber, 0x12); });
    while (!(rig.line->State() & TNXLineTx::sfPriv)) std::this_thread::yield();
    rig.Serve();
    EXPECT_EQ(rig.TakeSent(), std::vector<std::string>{"T0L0G205D0212"});
    // The A201 answer carries number 0x0103, which comes back to the waiting client as the
    // command's result.
    rig.Feed(PollMessage(0x12, 0x0103).replace(4, 4, "A201"));
    EXPECT_EQ(client.get(), 0x0103);
}

TEST(NXLineT2Test, PacketsOfAnotherKindOrCodeDigitDropTheLink) {
    T2Rig rig;
    rig.Up({1}, false);
    // A T3 packet, a T2 packet with a 3xx code and a packet of kind T1 each make Feed return -1,
    // which drops the link.
    for (const char *packet : {"T3L0A303D00", "T2L0A303D00", "T1L0A203D00"}) {
        EXPECT_EQ(rig.Feed(packet), -1) << packet;
    }
    EXPECT_TRUE(rig.Logged("TNXLineT2.Ev_ReadPkt::Ошибка в протоколе"));
}

}  // namespace
}  // namespace lintra::nx::test
