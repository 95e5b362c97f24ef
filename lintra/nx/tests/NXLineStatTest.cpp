// Unit supervision: loss after error cycles, return by a good answer or by long silence, the
// repeated loss of a T3 unit, the cycle maximum and the statistics table.
#include <gtest/gtest.h>

#include "lintra/nx/NXLineT2.h"
#include "lintra/nx/NXLineT3.h"
#include "lintra/nx/tests/LineRig.h"

namespace lintra::nx::test {
namespace {

// One poll cycle of a T3 line: the poll, the controller's packets, the end of the cycle.
template <typename Rig>
void Cycle(Rig &rig, std::initializer_list<std::string> packets) {
    // Serve starts the cycle and sends its poll, which is thrown away; the empty A303 fed last
    // closes the cycle, so each call counts as one full cycle for the unit counters.
    rig.Serve();
    rig.TakeSent();
    for (const std::string &packet : packets) rig.Feed(packet);
    rig.Feed("T3L0A303D00");
}

TEST(NXLineStatTest, ErrorsInThreeCyclesLoseAUnitOnceAndAGoodAnswerBringsItBack) {
    LineRig<TNXLineT3> rig;
    rig.Up({4});
    // Each E302 carries one data byte, unit 4, so each cycle holds one error for that unit and
    // nothing else.
    Cycle(rig, {"T3L0E302D0204"});
    Cycle(rig, {"T3L0E302D0204"});
    EXPECT_TRUE(rig.Take().empty());
    Cycle(rig, {"T3L0E302D0204"});
    // Only the third error cycle loses the unit, and the loss reaches the client as E002 with the
    // unit number.
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"E002 04"});
    EXPECT_EQ(rig.line->Unit(4).numLost, 1);
    EXPECT_EQ(rig.line->Unit(4).noAns, 3);
    // A good A303 answer naming unit 4 brings it back: the return reaches the client as A002 04,
    // ahead of the answer itself.
    Cycle(rig, {"T3L0A303D0AA6040200FF"});
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"A002 04", "A303 A6 04 02 00 FF"}));
    EXPECT_FALSE(rig.line->Unit(4).lost);
}

TEST(NXLineStatTest, ALostT3UnitIsReportedAgainAtEveryCycleThatCountsItLost) {
    LineRig<TNXLineT3> rig;
    rig.Up({4});
    for (int cycle = 0; cycle < 5; ++cycle) Cycle(rig, {"T3L0E302D0204"});
    // Cycles three, four and five each report the loss again, while numLost counts the loss only
    // once.
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"E002 04", "E002 04", "E002 04"}));
    EXPECT_EQ(rig.line->Unit(4).numLost, 1);
}

TEST(NXLineStatTest, ALostUnitSilentForLongCountsAsAnsweringAgain) {
    LineRig<TNXLineT3> rig;
    rig.Up({4});
    for (int cycle = 0; cycle < 3; ++cycle) Cycle(rig, {"T3L0E302D0204"});
    rig.Take();
    // Empty cycles bring unit 4 neither an answer nor an error, and a hundred of them are not yet
    // enough to count it as answering.
    for (int cycle = 0; cycle < 100; ++cycle) Cycle(rig, {});
    EXPECT_TRUE(rig.Take().empty());
    Cycle(rig, {});  // the 101st: 202 messages asked for without an answer or an error
    EXPECT_EQ(rig.Take(), std::vector<std::string>{"A002 04"});
}

TEST(NXLineStatTest, StatisticsListTheUnitsSeenTheUnitlessRowAndTheBroadcastRow) {
    LineRig<TNXLineT3> rig;
    // Serve below sends only the queued S301 command, which is why unit 3 shows one packet sent.
    rig.Up({3, 5}, false);
    rig.Send(MakeNXMsg("S301", 0, std::vector<uint8_t>{0xA4, 3, 2, 0}));
    rig.Serve();
    // The answer to the S301 gives unit 3 its received packet; the E303 names unit 5 and counts as
    // its error answer.
    rig.Feed("T3L0A301D08A4030000");
    rig.Feed("T3L0E303D0205");
    const std::string table = rig.line->StatisticsTable();
    const std::string header = "Addr  PktSend   PktRcv    NoAns   ErrAns  RetrAns  NumLost ErrChain ConnLost     QryNum   SndQ   RcvQ\r\n";
    // Units 3 and 5 come first, then the FF and FB rows, which are listed even with all counts at
    // zero; the table ends with a blank line and a dashed rule.
    const std::string rows =
        "  03        1        1        0        0        0        0        0        0          0      0      1\r\n"
        "  05        0        0        0        1        0        0        0        0          0      0      1\r\n"
        "  FF        0        0        0        0        0        0        0        0          0      0      1\r\n"
        "  FB        0        0        0        0        0        0        0        0          0      0      1\r\n"
        "\r\n----";
    EXPECT_EQ(table, "Статистика по зарегистрированным устройствам\r\n" + header + rows);
}

TEST(NXLineStatTest, TheTableGoesIntoTheLogOnItsIntervalAndWhenTheLineGoes) {
    LineRig<TNXLineT2> rig("LogStatisticInterval=1000");
    rig.Up({1});
    // This is one millisecond past the 1000 ms interval, so the next Serve writes the table into
    // the log.
    rig.driver.Time().advance(1001);
    rig.Serve();
    const std::string log = rig.Log();
    EXPECT_NE(log.find("Статистика по зарегистрированным устройствам"), std::string::npos);
    // Destroying the line writes the table once more, so its last occurrence moves further into
    // the log.
    rig.line.reset();
    const std::string after = rig.Log();
    EXPECT_GT(after.rfind("Статистика по зарегистрированным устройствам"), log.rfind("Статистика по зарегистрированным устройствам"));
}

}  // namespace
}  // namespace lintra::nx::test
