#include "lintra/ports/intlcb/IntLcbMaster.h"

#include <gtest/gtest.h>

#include "lintra/ports/intlcb/tests/FakeTransport.h"
#include "lintra/ports/lines/com_unit.h"

namespace lintra {
namespace {

constexpr int kLine = 9;

class IntLcbMasterTest : public ::testing::Test {
protected:
    IntLcbMasterTest() {
        LineState::Reset();
        LineState::SetUnitCount(kLine, 8);
    }
    ~IntLcbMasterTest() override { LineState::Reset(); }

    // The master and its unit tables are built with a reference to policy, so policy changes
    // belong before this call. The mailbox hook is null, so ServeContr skips it, and polling
    // starts on.
    TIntLCBMaster &master() {
        if (!master_) {
            master_ = std::make_unique<TIntLCBMaster>(
                kLine, transport, *queue, clock, policy,
                TIntLCBMaster::Hooks{[this](const PanelFrame &f) { delivered.push_back(testsupport::toHex(f.wire())); },
                                     nullptr});
            master_->setPolling(true);
        }
        return *master_;
    }
    // Sets bit u % 8 of mask byte u / 8 and keeps the other bits: unit 5 is bit 5 of byte 0.
    static void inMask(std::initializer_list<uint8_t> units) {
        for (uint8_t u : units)
            LineState::SetUnitMaskByte(kLine, u / 8, static_cast<uint8_t>(LineState::UnitMaskByte(kLine, u / 8) | 1u << (u % 8)));
    }
    // The unit addresses of the frames sent so far.
    std::vector<std::string> polledUnits() const {
        std::vector<std::string> units;
        // Characters 3 and 4 of a hex frame are its second byte, the address: "A4 01 02 96" gives
        // "01".
        for (const auto &frame : transport.sent) units.push_back(frame.substr(3, 2));
        return units;
    }
    void serve(int steps) {
        for (int i = 0; i < steps; ++i) master().ServeContr();
    }

    tessel::ManualClock clock;
    test::FakeTransport transport;
    std::unique_ptr<TFrameQueue> queue = TFrameQueue::Create(16);
    PolicySettings policy;
    std::vector<std::string> delivered;
    std::unique_ptr<TIntLCBMaster> master_;
};

using Units = std::vector<std::string>;

TEST_F(IntLcbMasterTest, SilentUntilPollingIsOnAndThenPollsTheMaskInTurn) {
    inMask({1, 3, 4});
    master().setPolling(false);
    serve(2);
    EXPECT_TRUE(transport.sent.empty());
    master().setPolling(true);
    serve(4);
    EXPECT_EQ(polledUnits(), (Units{"01", "03", "04", "01"}));
    EXPECT_EQ(transport.sent[0], "A4 01 02 96");
}

TEST_F(IntLcbMasterTest, EveryFourthSelectionGoesToTheNextSpecialUnitOfTheMask) {
    inMask({0, 1, 2, 5, 7});
    policy.specialUnit[5] = true;
    policy.specialUnit[6] = true;  // not in the mask: never chosen
    // Special unit 5 takes selections 1, 5 and 9; the plain turn order 1, 2, 5, 7, 0, 1 fills the
    // rest, so unit 5 also comes up in its own plain turn.
    serve(9);
    EXPECT_EQ(polledUnits(), (Units{"05", "01", "02", "05", "05", "07", "00", "01", "05"}));
}

TEST_F(IntLcbMasterTest, UnitWithAnEmptyQueueIsSkippedForSkipIfEmptySelections) {
    inMask({1, 2});
    policy.skipIfEmpty = 2;
    // Unit 1's code-0 answer gives it a skip count of 2; in the expected order unit 2 is polled
    // three times before unit 1 comes back.
    transport.answer("A4 01 00 00");
    serve(5);
    EXPECT_EQ(polledUnits(), (Units{"01", "02", "02", "02", "01"}));
}

TEST_F(IntLcbMasterTest, ExclusionFromTheEighthMissingAnswer) {
    struct Case {
        const char *name;
        std::vector<NoAnswerStep> steps;
        uint32_t skip;
        uint64_t exclusionMs;
    };
    const Case cases[] = {
        {"built-in rule", {}, 10, 0},
        {"step table", {{3, 2, 5000}, {7, 4, 30000}, {20, 50, 600000}}, 4, 30000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        master_.reset();
        transport.sent.clear();
        delivered.clear();
        policy.steps = c.steps;
        inMask({3});
        if (!c.steps.empty()) {
            // The first step applies from the fourth miss on.
            for (int i = 0; i < 4; ++i) master().CountUnit(PanelFrame::fromBytes(testsupport::hexBytes("A4 03 62")));
            EXPECT_EQ(master().units().skipCount(3), 2u);
            master_.reset();
        }
        // Misses go straight through CountUnit, with no transport involved; the clock never moves,
        // so an expected deadline is the current time plus the step's exclusion.
        for (int i = 0; i < 7; ++i) master().CountUnit(PanelFrame::fromBytes(testsupport::hexBytes("A4 03 62")));
        if (c.steps.empty()) {
            EXPECT_EQ(master().units().skipCount(3), 0u);
        }
        // With the built-in rule, seven misses give no skips and the eighth gives ten with no
        // deadline. With the step table, the {7, 4, 30000} step applies from the eighth miss and
        // gives 4 skips and a 30000 ms deadline.
        master().CountUnit(PanelFrame::fromBytes(testsupport::hexBytes("A4 03 62")));
        EXPECT_EQ(master().units().noAnswerCount(3), 8u);
        EXPECT_EQ(master().units().skipCount(3), c.skip);
        EXPECT_EQ(master().units().skipDeadline(3), c.exclusionMs ? clock.nowMs() + c.exclusionMs : 0);
        EXPECT_EQ(delivered.back(), "A4 03 62 FA");
    }
}

TEST_F(IntLcbMasterTest, MissingAndErrorAnswersAreCountedAndReported) {
    inMask({2});
    transport.silence();
    // A silence and then an error answer both become counted records; the error record carries 03
    // in place of the poll code.
    transport.answer("A5 02 03 01 00");
    serve(2);
    EXPECT_EQ(delivered, (Units{"A4 02 62 F8", "A4 02 03 99"}));
    EXPECT_EQ(master().units().noAnswerCount(2), 2u);
    EXPECT_EQ(master().units().totalMissing(), 2u);
}

TEST_F(IntLcbMasterTest, SpecialRepeatRequestAndRepeatDetection) {
    inMask({1});
    policy.special = true;
    transport.silence();                      // 1st poll: silent
    transport.answer("A6 01 2A 07 00");       // repeat request answered: unit back
    transport.silence();                      // silent again
    transport.answer("A6 01 2A 07 00");       // the same answer once more: a repeat
    // Poll 1 is a plain 02 and is counted. Poll 2 asks for a repeat and gets a new answer, so a
    // restore record and the answer go out and the count clears. Poll 3 is a plain poll again and
    // is counted. Poll 4's repeat request brings back the stored answer, which is dropped.
    serve(4);
    ASSERT_EQ(transport.sent.size(), 4u);
    EXPECT_EQ(transport.sent[0].substr(6, 2), "02");
    EXPECT_EQ(transport.sent[1].substr(6, 2), "12");
    EXPECT_EQ(transport.sent[3].substr(6, 2), "12");
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[1].substr(0, 8), "A4 01 10");  // connection with the unit restored
    EXPECT_EQ(delivered[2].substr(0, 8), "A6 01 2A");
    EXPECT_EQ(delivered[3].substr(0, 8), "A4 01 62");
    EXPECT_EQ(master().units().noAnswerCount(1), 1u);  // the repeat leaves it counted as silent
}

TEST_F(IntLcbMasterTest, ControllerReportingTheUnitSilentCountsItWithoutRecordLoss) {
    inMask({4});
    // A real answer carrying code 62 from the controller counts the unit and is delivered as it
    // came.
    transport.answer("A4 04 62 00");
    serve(1);
    EXPECT_EQ(master().units().noAnswerCount(4), 1u);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].substr(0, 8), "A4 04 62");
}

// The unit is counted silent first, so that an answer taken for one would also show as its
// return (a restore record, the count back to 0).
TEST_F(IntLcbMasterTest, WrongChecksumAnswerIsDropped) {
    inMask({4});
    transport.silence();
    transport.fixChecksum = false;
    transport.answer("A6 04 2A 07 00 00");
    serve(2);
    EXPECT_EQ(polledUnits(), (Units{"04", "04"}));
    EXPECT_TRUE(transport.script.empty()) << "the answer was read";
    ASSERT_EQ(delivered.size(), 1u) << "only the silence";
    EXPECT_EQ(delivered[0].substr(0, 8), "A4 04 62");
    EXPECT_EQ(master().units().noAnswerCount(4), 1u) << "neither an answer nor another silence";

    // With a correct checksum the same bytes pass the check; the unit still has one miss, so a
    // restore record comes before the answer.
    transport.fixChecksum = true;
    transport.answer("A6 04 2A 07 00 00");
    serve(1);
    ASSERT_EQ(delivered.size(), 3u) << "the same answer signed: the unit's return and the answer";
    EXPECT_EQ(delivered[2].substr(0, 8), "A6 04 2A");
}

struct CommandCase {
    const char *name;
    std::vector<const char *> answers;  // nullptr: no answer
    size_t sends;
    std::vector<std::string> delivered;
};

TEST_F(IntLcbMasterTest, CommandAnswers) {
    // The queued command A5 06 41 09 goes to unit 6. Code 2 is final at once and code 4 is
    // repeated after the pause. Code 0 becomes the internal empty-answer record. Two silences, or
    // an error on the repeat, become a counted record with 62 or 03.
    const CommandCase cases[] = {
        {"answered", {"A5 06 41 01 00"}, 1, {"A5 06 41 01 C8"}},
        {"done without data", {"A4 06 00 00"}, 1, {"A4 FB 64 EC"}},
        {"not supported: at once", {"A5 06 03 02 00"}, 1, {"A5 06 03 02 4D"}},
        {"busy: repeated once", {"A5 06 03 04 00", "A5 06 41 01 00"}, 2, {"A5 06 41 01 C8"}},
        {"unanswered twice", {nullptr, nullptr}, 2, {"A4 06 62 00"}},
        {"error after the repeat", {nullptr, "A5 06 03 01 00"}, 2, {"A4 06 03 A1"}},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        master_.reset();
        transport.sent.clear();
        delivered.clear();
        transport.script.clear();
        for (const char *a : c.answers) a ? transport.answer(a) : transport.silence();
        PanelFrame command = PanelFrame::fromBytes(testsupport::hexBytes("A5 06 41 09"));
        FrameChecksum(command);
        queue->Put(command);
        serve(1);
        EXPECT_EQ(transport.sent.size(), c.sends);
        EXPECT_EQ(delivered, c.delivered);
    }
}

TEST_F(IntLcbMasterTest, BroadcastIsSentOnceWithItsPauseAndNoRead) {
    struct Case {
        const char *frame;
        uint64_t pauseMs;
    };
    // Each total is the 50 ms before plus the pause after: 50 + 100, 50 + 200 and 50 + 50.
    for (const Case &c : {Case{"A6 FE 08 02 00", 150}, Case{"A6 FE 08 05 00", 250}, Case{"A4 FE 13", 100}}) {
        SCOPED_TRACE(c.frame);
        transport.sent.clear();
        transport.script.clear();
        transport.answer("A4 FE 00 00");
        PanelFrame command = PanelFrame::fromBytes(testsupport::hexBytes(c.frame));
        FrameChecksum(command);
        queue->Put(command);
        const uint64_t before = clock.nowMs();
        serve(1);
        EXPECT_EQ(transport.sent.size(), 1u);
        EXPECT_EQ(transport.script.size(), 1u);  // nothing read
        EXPECT_EQ(clock.nowMs() - before, c.pauseMs);
    }
}

TEST_F(IntLcbMasterTest, InternalFramesAndAddressesPastTheTablesNeverIndexThem) {
    // The internal frame takes the first step and is dropped. Address FF lies past the eight
    // units, yet its silence after the repeat is still counted once in the total.
    queue->Put(PanelFrame::connectionRestored(4));
    PanelFrame command = PanelFrame::fromBytes(testsupport::hexBytes("A4 FF 41"));
    FrameChecksum(command);
    queue->Put(command);
    master().setPolling(false);
    serve(2);
    EXPECT_EQ(transport.sent.size(), 2u);  // the command and its repeat; the internal frame dropped
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].substr(0, 8), "A4 FF 62");
    EXPECT_EQ(master().units().totalMissing(), 1u);
}

TEST_F(IntLcbMasterTest, NothingHappensWhileServingIsDisabled) {
    inMask({1});
    // Polling stays on and unit 1 is in the mask; turning serving off is enough to keep every step
    // silent.
    master().setServing(false);
    serve(3);
    EXPECT_TRUE(transport.sent.empty());
}

}  // namespace
}  // namespace lintra
