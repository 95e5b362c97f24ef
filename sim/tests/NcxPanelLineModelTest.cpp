// The T2 line model of ncx-sim over simulated M50 panels: the packets the library sends to a
// line and the exact packets the controller answers, the panels set up through m50-sim's own
// control language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ncx/NcxPanelLineModel.h"
#include "sim/panel/ControlCommands.h"
#include "sim/tests/NcxLinePackets.h"

namespace sim::test {
namespace {

const CivilTime kStart{2026, 3, 5, 9, 4, 0};

std::string fromLine(const std::string &code, const std::string &data = {}) { return formatPacket({2, 0, code, data}); }

// The answer frame of a panel's stored message, as packet data.
std::string message(uint8_t address, uint16_t number, uint8_t type, uint8_t p1 = 0) {
    return fromLine("A203", hexData(messageFrame({number, type, p1, 0, kStart}, AnswerFormat::Long, address)));
}

const std::string kEndOfCycle = fromLine("A203");

// Panels 1 and 2 with the default ring, panel 3 with a ring of 4 messages; no panel at 4.
class PanelLineScript : public ::testing::TestWithParam<Script> {
protected:
    PanelLineScript() {
        line.add(Panel(1, AnswerFormat::Long, kStart, 0));
        line.add(Panel(2, AnswerFormat::Long, kStart, 0));
        line.add(Panel(3, AnswerFormat::Long, kStart, 0, 4));
    }
    PanelLine line;
    NcxPanelLineModel model{line};
};

TEST_P(PanelLineScript, AnswersEachPacketExactly) {
    ControlInterpreter control(line, {});
    for (const std::string &c : GetParam().setUp) ASSERT_EQ(control.execute(c, 0).rfind("ok", 0), 0u) << c;
    for (const LineStep &step : GetParam().steps) EXPECT_EQ(answersTo(model, step.in), step.out) << step.in;
}

const Script kScripts[] = {
    {"ListLoadsAnswerThenRunTheirOwnCycle",
     {"event 1 4 7"},
     {// The second list is no poll list: the cycle after it polls nobody.
      {toLine("S206", addressSet({1})), {fromLine("A206"), kEndOfCycle}},
      // Panels 1 and 2 are bits 1 and 2 of the first byte.
      {toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S202", "06" + std::string(62, '0')),
       {fromLine("A202"),
        // 0xAD, panel 1, code 0x57, March 5th 09:04 in BCD, type 4, P1 7, P2 0, number 1.
        fromLine("A203", "AD0157030509040407000001DF"), kEndOfCycle}}}},
    {"ACycleTakesUpToNMessagesOfEachPanelInAscendingOrder",
     {"event 2 5", "event 1 4 0 0 3"},
     {{toLine("S203", "2"), {kEndOfCycle}},
      {toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S205", "020000"), {fromLine("A205", "02")}},
      {toLine("S202", addressSet({2, 1})), {fromLine("A202"), message(1, 1, 4), message(1, 2, 4), message(2, 1, 5), kEndOfCycle}},
      {toLine("S203", "2"), {message(1, 3, 4), kEndOfCycle}},
      {toLine("S203", "0"), {kEndOfCycle}},
      // A list load cycles with the count of the last S203.
      {toLine("S202", addressSet({1, 2})), {fromLine("A202"), kEndOfCycle}}}},
    {"NumbersThatWentBackAreReportedEveryCycleUntilSet",
     {"event 1 4"},
     {{toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S202", addressSet({1})), {fromLine("A202"), message(1, 1, 4), kEndOfCycle}},
      {toLine("S205", "010010"), {fromLine("A205", "01")}},
      {toLine("S203", "1"), {fromLine("E205", "010001"), kEndOfCycle}},
      {toLine("S203", "1"), {fromLine("E205", "010001"), kEndOfCycle}},
      {toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S203", "2"), {message(1, 1, 4), kEndOfCycle}}}},
    {"AMessageThatLeftTheRingGivesWayToTheNewest",
     {"event 3 4 0 0 6"},  // the ring of 4 keeps numbers 3..6
     {{toLine("S205", "030000"), {fromLine("A205", "03")}},
      {toLine("S202", addressSet({3})), {fromLine("A202"), message(3, 6, 4), kEndOfCycle}},
      {toLine("S203", "2"), {kEndOfCycle}}}},
    {"PanelsThatGiveNoGoodAnswerAreReported",
     {"event 1 4", "fault 1 checksum times 1", "fault 2 silent"},
     {// Panel 4 does not exist, and nobody answers the broadcast address.
      {toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S205", "020000"), {fromLine("A205", "02")}},
      {toLine("S205", "040000"), {fromLine("A205", "04")}},
      {toLine("S205", "FE0000"), {fromLine("A205", "FE")}},
      {toLine("S202", addressSet({1, 2, 4, 0xFE})),
       {fromLine("A202"), fromLine("E202", "01"), fromLine("E202", "02"), fromLine("E202", "04"),
        fromLine("E202", "FE"), kEndOfCycle}},
      {toLine("S203", "1"),
       {message(1, 1, 4), fromLine("E202", "02"), fromLine("E202", "04"), fromLine("E202", "FE"), kEndOfCycle}}}},
    {"APanelIsPolledOnlyOnceItsNumberIsKnown",
     {"event 1 4"},
     {{toLine("S202", addressSet({1})), {fromLine("A202"), kEndOfCycle}},
      {toLine("S203", "1"), {kEndOfCycle}},
      {toLine("S205", "010000"), {fromLine("A205", "01")}},
      {toLine("S203", "1"), {message(1, 1, 4), kEndOfCycle}}}},
    {"SetNumberAndNewestMessage",
     {"event 2 6 9"},
     {{toLine("S205", "020001"), {fromLine("A205", "02")}},
      {toLine("G205", "02"), {fromLine("A201", frameData(2, 0x57, {3, 5, 9, 4, 6, 9, 0, 0, 1}))}},
      {toLine("G205", "04"), {fromLine("E202", "04")}},
      {toLine("S202", addressSet({2})), {fromLine("A202"), kEndOfCycle}}}},
    {"CommandFramesReachThePanels",
     {"fault 2 silent"},
     {{toLine("S201", frameData(1, 0x56)), {fromLine("A201", frameData(1, 0x57, {3, 5, 9, 4, 1, 0, 0, 0, 0}))}},
      {toLine("S201", frameData(1, 0x77)), {fromLine("A201", frameData(1, 3, {3}))}},
      // Arm zone 5 on every panel: carried out by all, answered by none.
      {toLine("S201", frameData(0xFE, 80, {1, 5})), {fromLine("A201")}},
      {toLine("G205", "03"), {fromLine("A201", frameData(3, 0x57, {3, 5, 9, 4, 4, 5, 0, 0, 1}))}},
      {toLine("S201", frameData(2, 0x56)), {fromLine("E202", "02")}},
      {toLine("S201", frameData(4, 0x56)), {fromLine("E202", "04")}}}},
    {"WhatIsNotAFrameIsRefused",
     {},
     {{toLine("S201"), {fromLine("E203", "00")}},
      {toLine("S201", "A4"), {fromLine("E203", "00")}},
      {toLine("S201", "A4015600"), {fromLine("E203", "00")}},  // wrong checksum
      {toLine("S201", "a40156ea"), {fromLine("E203", "00")}},  // lower-case digits
      {toLine("S201", "A401565"), {fromLine("E203", "00")}}}},
    {"UnknownCodesKindsAndDataAreRefused",
     {},
     {{toLine("G201"), {fromLine("E201")}},
      {toLine("S304", "00"), {fromLine("E304")}},
      {formatPacket({1, 0, "S203", "2"}), {fromLine("E203")}},
      {toLine("S203"), {fromLine("E203")}},
      {toLine("S203", "10"), {fromLine("E203")}},
      {toLine("S203", "a"), {fromLine("E203")}},
      {toLine("S202", std::string(62, '0')), {fromLine("E202")}},
      {toLine("S206", std::string(66, '0')), {fromLine("E206")}},
      {toLine("S205", "01"), {fromLine("E205")}},
      {toLine("S205", "01000a"), {fromLine("E205")}},
      {toLine("G205", "0102"), {fromLine("E205")}}}},
};

INSTANTIATE_TEST_SUITE_P(Exchanges, PanelLineScript, ::testing::ValuesIn(kScripts),
                         [](const auto &info) { return info.param.name; });

}  // namespace
}  // namespace sim::test
