// The T3 line model of ncx-sim over simulated intelligent units: the packets the library sends
// to a line and the exact packets the controller answers, the units set up through
// units-sim's own control language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ncx/NcxUnitLineModel.h"
#include "sim/tests/NcxLinePackets.h"
#include "sim/units/UnitControl.h"

namespace sim::test {
namespace {

// Answers from the line carry 3 as their first field, where toLine uses 0; the refused step that
// sends a packet with 2 there relies on this difference.
std::string fromLine(const std::string &code, const std::string &data = {}) { return formatPacket({3, 0, code, data}); }

// An A303 with no data closes every cycle, including a cycle with nothing to report, such as after
// S303 "0".
const std::string kEndOfCycle = fromLine("A303");

// Units 0 to 4.
class UnitLineScript : public ::testing::TestWithParam<Script> {
protected:
    // Only units 0 to 4 exist, so address 5 in a poll list is not on the line and is reported with
    // E302 "05" on every cycle.
    UnitLineScript() {
        for (uint8_t u = 0; u <= 4; ++u) line.add(u);
    }
    // Members are initialised in declaration order, so line must stay above model, which is built
    // over it.
    UnitLine line;
    // Used only by the UnitControl that applies the set-up commands.
    NetState net;
    NcxUnitLineModel model{line};
};

TEST_P(UnitLineScript, AnswersEachPacketExactly) {
    // The clock is fixed, so any "now" bytes a set-up command produces are the same on every run.
    UnitControl control(line, net, {}, [] { return CivilTime{2026, 3, 5, 9, 4, 0}; });
    // rfind at position 0 checks that the answer starts with "ok"; ASSERT stops the script at the
    // first command that fails.
    for (const std::string &c : GetParam().setUp) ASSERT_EQ(control.execute(c).rfind("ok", 0), 0u) << c;
    for (const LineStep &step : GetParam().steps) EXPECT_EQ(answersTo(model, step.in), step.out) << step.in;
}

// In the polling script S303 "2" takes at most two events per unit per cycle, so unit 1's third
// event waits for the next cycle; units 3 (absent), 4 (silent), 5 (missing) and the broadcast
// address give E302 on each cycle, after the answers.
const Script kScripts[] = {
    {"ListLoadsAnswerWithoutACycle",
     {"event 1 0x20"},
     {{toLine("S302", addressSet({1})), {fromLine("A302")}},
      {toLine("S306", addressSet({2})), {fromLine("A306")}}}},
    {"ACyclePollsEachListedUnitUpToNTimes",
     {"event 1 0x20 1", "event 1 0x21 2", "event 1 0x22 3", "event 2 0x30", "absent 3 on", "fault 4 silent"},
     {{toLine("S302", addressSet({0, 1, 2, 3, 4, 5, 0xFE})), {fromLine("A302")}},
      // Unit 0 is empty, 5 does not exist, and nobody answers the broadcast address.
      {toLine("S303", "2"),
       {fromLine("A303", frameData(1, 0x20, {1})), fromLine("A303", frameData(1, 0x21, {2})),
        fromLine("A303", frameData(2, 0x30)), fromLine("E302", "03"), fromLine("E302", "04"), fromLine("E302", "05"),
        fromLine("E302", "FE"), kEndOfCycle}},
      {toLine("S303", "2"),
       {fromLine("A303", frameData(1, 0x22, {3})), fromLine("E302", "03"), fromLine("E302", "04"),
        fromLine("E302", "05"), fromLine("E302", "FE"), kEndOfCycle}},
      {toLine("S303", "0"), {kEndOfCycle}}}},
    {"CommandFramesReachTheUnits",
     {"event 1 0x20 7", "absent 3 on"},
     {{toLine("S301", frameData(1, 2)), {fromLine("A301", frameData(1, 0x20, {7}))}},
      {toLine("S301", frameData(1, 2)), {fromLine("A301", frameData(1, 0))}},
      {toLine("S301", frameData(2, 0x77)), {fromLine("A301", frameData(2, 3, {3}))}},
      {toLine("S301", frameData(3, 2)), {fromLine("E302", "03")}},
      {toLine("S301", frameData(7, 2)), {fromLine("E302", "07")}},
      {toLine("S301", frameData(0xFE, 5)), {fromLine("A307")}},
      {toLine("S307", frameData(0xFE, 5)), {fromLine("A307")}},
      {toLine("S305"), {fromLine("A301")}}}},
    {"WhatIsNotAFrameItCanCarryIsRefused",
     {},
     {{toLine("S301"), {fromLine("E303", "00")}},
      {toLine("S301", "A4"), {fromLine("E303", "00")}},
      {toLine("S301", "A4010200"), {fromLine("E303", "00")}},  // wrong checksum
      {toLine("S307", frameData(1, 5)), {fromLine("E303", "00")}}}},
    {"UnknownCodesKindsAndDataAreRefused",
     {},
     {{toLine("G301"), {fromLine("E301")}},
      {toLine("S203", "2"), {fromLine("E203")}},
      {formatPacket({2, 0, "S303", "2"}), {fromLine("E303")}},
      {toLine("S303"), {fromLine("E303")}},
      {toLine("S303", "G"), {fromLine("E303")}},
      {toLine("S302", "00"), {fromLine("E302")}},
      {toLine("S305", "00"), {fromLine("E305")}}}},
};

// gtest names each instance after Script::name, so every name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Exchanges, UnitLineScript, ::testing::ValuesIn(kScripts),
                         [](const auto &info) { return info.param.name; });

TEST(NcxUnitLineModel, BroadcastsReachEveryUnitAbsentOrNot) {
    UnitLine line;
    // Unit 250 is the top of the 0..250 range in the --units usage message.
    for (uint8_t u : {0, 7, 250}) line.add(u);
    line.find(7)->unit.setAbsent(true);
    NcxUnitLineModel model(line);
    // A broadcast sent with S307 or inside an S301 frame is answered with the same single A307.
    EXPECT_EQ(answersTo(model, toLine("S307", frameData(0xFE, 5))), std::vector<std::string>{fromLine("A307")});
    EXPECT_EQ(answersTo(model, toLine("S301", frameData(0xFE, 6))), std::vector<std::string>{fromLine("A307")});
    // Each unit, the absent 7 included, counts both broadcasts, while heard stays 0.
    for (const auto &entry : line.units()) {
        EXPECT_EQ(entry.second.unit.counts().broadcasts, 2u) << unsigned(entry.first);
        EXPECT_EQ(entry.second.heard, 0u) << "a broadcast is addressed to no unit";
    }
}

}  // namespace
}  // namespace sim::test
