// Intelligent line-controller lines behind a T3 line of a network controller, over a scripted
// NX line and a manual clock: the master's exchanges and message mapping, the control's line
// commands, and the line reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lintra/bridge/NXIntLcbControl.h"
#include "lintra/bridge/NXIntLcbMaster.h"
#include "lintra/bridge/NXRstThread.h"
#include "lintra/bridge/tests/FakeNXLine.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/ports/commands/LcbCommand.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/tests/FrameFixtures.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/runtime/CommonProc.h"
#include "platform/Registry.h"
#include "testsupport/TempDir.h"

namespace lintra::bridge {
namespace {

using testing::FakeNXLine;
using testing::FakeNXLineState;
using Frames = std::vector<std::string>;

// The line every rig serves; the port "LIN0004" names it, and an opened control tags its NX line
// with this number.
constexpr int kLine = 4;
// The frames the master hands over when the whole line is lost and when it is back; they are
// compared exactly as written, without going through sealed.
const std::string kLineLost = "06 FB 65 00 00 00";
const std::string kLineBack = "06 FB 66 00 00 00";

// The frame as hex with its checksum put in the last byte.
std::string sealed(std::string_view hex) { return test::wireHex(test::withRepairedChecksum(hex)); }

// Raw data goes in as given, so a frame built here keeps whatever checksum its bytes carry, as the
// "wrong checksum" case relies on.
nx::TNXMsg message(std::string_view code, const std::vector<uint8_t> &data) { return nx::MakeNXMsg(code, 0, data); }
// Unlike message, the data is a sealed frame, so its checksum is valid and the master can take it
// as a frame.
nx::TNXMsg frameMessage(std::string_view code, std::string_view hex) {
    return message(code, testsupport::hexBytes(sealed(hex)));
}

// Sets the unit's bit in byte unit / 8 and bit unit % 8 of the line's mask, keeping the other
// bits. For example, unit 5 is byte 0 bit 5 (0x20), unit 7 is byte 0 bit 7 (0x80), and unit 12 is
// byte 1 bit 4 (0x10).
void addToMask(uint8_t unit) {
    const size_t index = unit / 8u;
    LineState::SetUnitMaskByte(kLine, index,
                               static_cast<uint8_t>(LineState::UnitMaskByte(kLine, index) | 1u << (unit % 8u)));
}

// A master over a scripted T3 line; units 5 and 7 are in the line's mask, polling is on.
struct MasterRig {
    // LineState is shared per line number, so it is cleared first; otherwise a mask left by an
    // earlier case would change which silences are reported.
    MasterRig() {
        LineState::Reset();
        addToMask(5);
        addToMask(7);
        master.setPolling(true);
    }
    // Clears the line state again so the next rig or test starts from an empty mask.
    ~MasterRig() { LineState::Reset(); }

    // The master's thread may read the same queue, so the push holds the state's mutex, as
    // FakeNXLineState's own helpers do.
    void push(const nx::TNXMsg &msg) {
        std::lock_guard lock(nx->mutex);
        nx->incoming.push_back(msg);
    }
    // The checksum is repaired before queueing, so the master gets a valid frame.
    void queueCommand(std::string_view hex) { queue->Put(test::withRepairedChecksum(hex)); }
    // Each ServeContr is one step of the master; tests pass one step per pushed message or queued
    // command.
    void serve(int steps = 1) {
        for (int i = 0; i < steps; ++i) master.ServeContr();
    }

    // The same state sits behind link, so the test scripts and inspects what the master sees
    // through it.
    std::shared_ptr<FakeNXLineState> nx = std::make_shared<FakeNXLineState>();
    FakeNXLine link{nx};
    // Time moves only when the master pauses, so tests can measure the master's waits exactly in
    // milliseconds.
    tessel::ManualClock clock;
    std::unique_ptr<TFrameQueue> queue = TFrameQueue::Create(16);
    PolicySettings policy;
    // The wire hex of each frame the master hands to its first callback, in order.
    Frames delivered;
    // Declared last, so the link, queue, clock and policy it refers to are built before it and
    // destroyed after it.
    TNXIntLCBMaster master{kLine, link, *queue, clock, policy,
                           {[this](const PanelFrame &f) { delivered.push_back(test::wireHex(f)); }, nullptr}};
};

// Each case queues one command and serves one step. The master must send it once as an S301
// exchange carrying the sealed frame, and the reply's code and frame decide which records are
// delivered.
TEST(NXIntLcbMasterTest, QueuedCommandGoesAsS301AndItsReplyDecidesTheRecords) {
    struct Case {
        const char *name;
        const char *command;
        const char *replyCode;
        std::string replyFrame;
        Frames delivered;
    };
    const Case cases[] = {
        {"answer", "A5 05 21 01 00", "A301", "A6 05 21 01 02 00", {sealed("A6 05 21 01 02 00")}},
        {"empty answer", "A5 05 21 01 00", "A301", "A4 05 00 00", {sealed("A4 FB 64 00"), sealed("A4 05 10 00")}},
        {"broadcast confirmed", "A5 FE 08 02 00", "A307", "", {}},
        {"unit silent", "A5 05 21 01 00", "E302", "", {sealed("A4 05 62 00")}},
        {"error answer counts as silence", "A5 05 21 01 00", "A301", "A5 05 03 01 00", {sealed("A4 05 62 00")}},
        {"unknown reply counts as silence", "A5 07 21 01 00", "A999", "", {sealed("A4 07 62 00")}},
        {"silence of a unit outside the mask", "A5 09 21 01 00", "E302", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MasterRig rig;
        // An empty reply frame becomes empty data, not a sealed empty string.
        rig.nx->setReply(0, c.replyCode, c.replyFrame.empty() ? std::vector<uint8_t>{} : testsupport::hexBytes(sealed(c.replyFrame)));
        rig.queueCommand(c.command);
        rig.serve();
        EXPECT_EQ(rig.delivered, c.delivered);
        const auto sent = rig.nx->callsOf(nx::CD_SendCmdGetReply);
        ASSERT_EQ(sent.size(), 1u);
        // Only the first four bytes of the code are compared.
        EXPECT_EQ(std::string(sent[0].msg.code, 4), "S301");
        // The message's count bounds the data compared, so trailing bytes in the array are
        // ignored.
        EXPECT_EQ(testsupport::toHex(std::span(sent[0].msg.data, static_cast<size_t>(sent[0].msg.count))),
                  sealed(c.command));
    }
}

// Two refused exchanges give one lost record and drive the answer counter to -2. Two answered ones
// then give one back record before the first answer and bring the counter to 2.
TEST(NXIntLcbMasterTest, RefusedExchangesReportTheLineLostOnceAndTheNextReplyRestoresItOnce) {
    MasterRig rig;
    // A negative result makes every exchange a refusal.
    rig.nx->setReply(-1, "", {});
    rig.queueCommand("A5 05 21 01 00");
    rig.queueCommand("A5 05 21 01 00");
    rig.serve(2);
    EXPECT_EQ(rig.delivered, Frames{kLineLost});
    EXPECT_EQ(rig.master.answerCounter(), -2);
    // The unit's own no-answer count stays at 0.
    EXPECT_EQ(rig.master.units().noAnswerCount(5), 0u) << "a refusal is the line's, not the unit's";

    rig.nx->setReply(0, "A301", testsupport::hexBytes(sealed("A6 05 21 01 02 00")));
    rig.queueCommand("A5 05 21 01 00");
    rig.queueCommand("A5 05 21 01 00");
    rig.serve(2);
    EXPECT_EQ(rig.delivered, (Frames{kLineLost, kLineBack, sealed("A6 05 21 01 02 00"), sealed("A6 05 21 01 02 00")}));
    EXPECT_EQ(rig.master.answerCounter(), 2);
}

// Messages fetched by CD_GetMsg, one per step, must map to the same frames the serial master would
// deliver. Repeated line losses or returns each give a single record, and a bad checksum or an
// unknown code gives none.
TEST(NXIntLcbMasterTest, CollectedMessagesMapToTheRecordsOfTheSerialMaster) {
    struct Case {
        const char *name;
        std::vector<nx::TNXMsg> messages;
        Frames delivered;
    };
    const Case cases[] = {
        {"controller event", {frameMessage("A301", "A6 07 21 01 02 00")}, {sealed("A6 07 21 01 02 00")}},
        {"unit lost then back",
         {message("E002", {7}), message("A002", {7})},
         {sealed("A4 07 62 00"), sealed("A4 07 10 00")}},
        {"unit silent", {message("E303", {5})}, {sealed("A4 05 62 00")}},
        {"silence without a unit", {message("E302", {})}, {}},
        {"line lost once, back once",
         {message("E001", {}), message("E001", {}), message("A001", {}), message("A001", {})},
         {kLineLost, kLineBack}},
        {"event from a unit outside the mask",
         {frameMessage("A301", "A6 09 21 01 02 00")},
         {sealed("A6 09 21 01 02 00")}},
        {"wrong checksum", {message("A302", {0xA6, 0x07, 0x21, 0x01, 0x02, 0x00})}, {}},
        {"unknown code", {message("A999", {7})}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MasterRig rig;
        for (const nx::TNXMsg &msg : c.messages) rig.push(msg);
        rig.serve(static_cast<int>(c.messages.size()));
        EXPECT_EQ(rig.delivered, c.delivered);
    }
}

// While the line is lost, a fetched event is still delivered, but the back record waits for the NX
// line's A001 and not for a fetch that merely succeeds.
TEST(NXIntLcbMasterTest, ARefusedFetchLosesTheLineOnceUntilTheNXLineReportsItBack) {
    MasterRig rig;
    // With no message waiting, each fetch returns -1; three steps still give only one lost record.
    rig.nx->getMsgFailure = -1;
    rig.serve(3);
    EXPECT_EQ(rig.delivered, Frames{kLineLost});
    rig.nx->getMsgFailure = 0;
    rig.push(frameMessage("A301", "A6 07 21 01 02 00"));
    rig.push(message("A001", {}));
    rig.serve(2);
    EXPECT_EQ(rig.delivered, (Frames{kLineLost, sealed("A6 07 21 01 02 00"), kLineBack}));
}

// With polling off, the pushed message is never fetched and no exchange is made. Of the two steps,
// the one that drops the queued internal frame costs no time and the idle one pauses 50 ms.
TEST(NXIntLcbMasterTest, WithPollingOffOnlyQueuedCommandsGoAndInternalFramesAreDropped) {
    MasterRig rig;
    rig.master.setPolling(false);
    rig.push(frameMessage("A301", "A6 07 21 01 02 00"));
    rig.queue->Put(PanelFrame::connectionLost());
    const uint64_t start = rig.clock.nowMs();
    rig.serve(2);
    EXPECT_TRUE(rig.nx->callsOf(nx::CD_GetMsg).empty());
    EXPECT_TRUE(rig.nx->callsOf(nx::CD_SendCmdGetReply).empty());
    EXPECT_EQ(rig.clock.nowMs() - start, 50u) << "an idle step pauses, a dropped frame does not";
    EXPECT_TRUE(rig.delivered.empty());
}

// A frame is at most 15 bytes: longer NX data, or a count outside the data, is no frame and is
// dropped whole, even when its head would pass for one.
TEST(NXIntLcbMasterTest, NXDataLongerThanAFrameIsDropped) {
    // Fifteen bytes, the longest frame.
    const std::string frame15 = sealed("AF 07 21 01 02 03 04 05 06 07 08 09 0A 0B 00");
    std::vector<uint8_t> longData = testsupport::hexBytes(frame15);
    // Padded with 0xEE to 40 bytes, the data starts with a valid frame but as a whole is no frame.
    longData.resize(40, 0xEE);

    MasterRig rig;
    rig.push(message("A301", longData));
    nx::TNXMsg bogusCount = message("A301", longData);
    // A count beyond the data array.
    bogusCount.count = 1000;
    rig.push(bogusCount);
    nx::TNXMsg negativeCount = message("A301", longData);
    // A negative count.
    negativeCount.count = -5;
    rig.push(negativeCount);
    // 200 bytes of 0xAF, far longer than any frame.
    std::vector<uint8_t> noFrame(200, 0xAF);
    rig.push(message("A301", noFrame));
    // Only this message is a frame and must come through.
    rig.push(message("A301", testsupport::hexBytes(frame15)));
    // Five steps, one per pushed message.
    rig.serve(5);
    EXPECT_EQ(rig.delivered, (Frames{frame15})) << "only the message that is a frame";

    // The exchange itself is answered, but its data is too long to be a frame, so no answer
    // reaches the caller.
    rig.nx->setReply(0, "A301", longData);
    PanelFrame answer;
    EXPECT_EQ(rig.master.SendCmdGetReplInt(test::withRepairedChecksum("A5 07 21 01 00"), answer), 0)
        << "no answer a client could be handed";
}

// Addresses 253 and 255 lie in the mask set below, and each loss is delivered. The master's total
// of missing units counts both, the A002 for 253 delivers nothing, and unit 250's no-answer count
// stays at 0.
TEST(NXIntLcbMasterTest, AddressesAboveTheUnitTablesAreReportedButNeverCounted) {
    MasterRig rig;
    // Byte 31 covers units 31 * 8 = 248 through 255.
    LineState::SetUnitMaskByte(kLine, 31, 0xFF);  // units 248..255, as a mask byte past the limit sets them
    rig.push(message("E002", {0xFD}));
    rig.push(message("E002", {0xFF}));
    rig.push(message("A002", {0xFD}));
    rig.serve(3);
    EXPECT_EQ(rig.delivered, (Frames{sealed("A4 FD 62 00"), sealed("A4 FF 62 00")}));
    EXPECT_EQ(rig.master.units().totalMissing(), 2u);
    EXPECT_EQ(rig.master.units().noAnswerCount(250), 0u);
}

// A link that notes whether the master served at each line command.
class ServingProbe final : public TNXLineLink {
public:
    // Wraps another link and notes, at every line command, whether the master was serving. This
    // shows whether a reset talks to the NX line only while serving is off.
    ServingProbe(TNXLineLink &inner, const TIntLcbMasterBase &master) : inner_(inner), master_(master) {}
    int32_t Command(int32_t cmd, intptr_t p1, intptr_t p2) override {
        // Noted before forwarding, so the value is the one in force when the command was issued.
        servingSeen.push_back(master_.serving());
        return inner_.Command(cmd, p1, p2);
    }
    int32_t handle() const override { return inner_.handle(); }

    std::vector<bool> servingSeen;

private:
    TNXLineLink &inner_;
    const TIntLcbMasterBase &master_;
};

// Each case scripts the states CD_GetState returns; the last one repeats. The only other command
// must be one CD_LineReset, sent while serving is off, and serving is on again afterwards.
TEST(NXRstThreadTest, ResetsTheNXLineAndWaitsForItWhileServingIsOff) {
    struct Case {
        const char *name;
        std::deque<int32_t> states;
        size_t stateReads;
        uint64_t elapsedMs;
    };
    const Case cases[] = {
        {"reset requested, running, done", {0x300, 0x100, 0}, 3, 50 + 2 * 50},
        {"other flags do not hold it", {0x0C}, 1, 50},
        {"the NX line is gone", {-1}, 1, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MasterRig rig;
        rig.nx->states = c.states;
        ServingProbe probe(rig.link, rig.master);
        TNXRstThread reset(kLine, rig.master, probe, rig.clock);
        const uint64_t start = rig.clock.nowMs();
        reset.Reset();
        EXPECT_EQ(rig.nx->commandOrder(), std::vector<int32_t>{nx::CD_LineReset});
        EXPECT_EQ(rig.nx->callsOf(nx::CD_GetState).size(), c.stateReads);
        EXPECT_EQ(std::count(probe.servingSeen.begin(), probe.servingSeen.end(), true), 0);
        EXPECT_TRUE(rig.master.serving());
        EXPECT_EQ(rig.clock.nowMs() - start, c.elapsedMs);
    }
}

// A control over a scripted T3 line on handle 4.
struct ControlRig {
    // T3 by default, so InitCom succeeds unless a test changes the type.
    ControlRig() {
        LineState::Reset();
        nx->lineType = TNXIntLCBControl::kLineTypeT3;
    }
    // The control is destroyed first, so anything it does on teardown runs before the shared line
    // state is cleared.
    ~ControlRig() {
        control.reset();
        LineState::Reset();
    }
    // The line commands from the n-th on, CD_GetMsg and CD_GetState left out.
    std::vector<int32_t> commandsFrom(size_t n) {
        // n is clamped to the number of commands, so a start past the end gives an empty list
        // instead of an invalid iterator.
        const auto all = nx->commandOrder();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }

    std::shared_ptr<FakeNXLineState> nx = std::make_shared<FakeNXLineState>();
    tessel::ManualClock clock;
    // The opener records the handle the control asks for in the scripted state.
    std::shared_ptr<TNXIntLCBControl> control =
        std::make_shared<TNXIntLCBControl>(kLine, testing::OpenerFor(nx), clock);
};

TEST(NXIntLcbControlTest, OpensOnlyAT3LineTaggedWithItsLineNumber) {
    struct Case {
        const char *port;
        int32_t type;
        bool opens;
    };
    const Case cases[] = {
        {"LIN0004", 5, true}, {"lin4", 5, true}, {"COM1", 5, false}, {"LIN12345", 5, false},
        {"LIN0004", 4, false}, {"LIN0004", -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.port) + " type " + std::to_string(c.type));
        ControlRig rig;
        rig.nx->lineType = c.type;
        EXPECT_EQ(rig.control->InitCom(c.port, kLine), c.opens);
        const auto tags = rig.nx->callsOf(nx::CD_SetTag);
        EXPECT_EQ(tags.size(), c.opens ? 1u : 0u);
        if (!c.opens) continue;
        EXPECT_EQ(tags[0].p1, kLine);
        EXPECT_EQ(rig.nx->handle, 4);
        ASSERT_NE(rig.control->master(), nullptr);
        EXPECT_FALSE(rig.control->master()->polling());
        EXPECT_TRUE(rig.control->master()->serving());
    }
}

// Sending always returns 0. The restored and lost internal frames become CD_StartQuery and
// CD_StopQuery and switch polling; other internal frames change nothing. Only a frame that is not
// internal is put on the out queue.
TEST(NXIntLcbControlTest, InternalFramesBecomeLineCommandsOtherFramesAreQueued) {
    struct Case {
        const char *name;
        PanelFrame frame;
        std::vector<int32_t> commands;
        bool pollingAfter;
    };
    PanelFrame unitCount = PanelFrame::internal(5, PanelFrame::kCodeUnitCount);
    // Byte 3 carries a count of 12, yet the line's unit count stays at 0.
    unitCount.bytes[3] = 12;
    const Case cases[] = {
        {"start", PanelFrame::connectionRestored(4), {nx::CD_StartQuery}, true},
        {"stop", PanelFrame::connectionLost(), {nx::CD_StopQuery}, false},
        {"unit count ignored", unitCount, {}, false},
        {"unknown internal code", PanelFrame::internal(4, 0x70), {}, false},
        {"controller command", test::frameOf("A5 05 21 01 00"), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ControlRig rig;
        ASSERT_TRUE(rig.control->InitCom("LIN0004", kLine));
        // Commands sent while opening are skipped, so only those caused by the frame are compared.
        const size_t before = rig.nx->commandOrder().size();
        EXPECT_EQ(rig.control->SendComMsg(c.frame, 0), 0);
        EXPECT_EQ(rig.commandsFrom(before), c.commands);
        EXPECT_EQ(rig.control->master()->polling(), c.pollingAfter);
        EXPECT_EQ(LineState::UnitCount(kLine), 0);
        const auto queued = rig.control->outQueue().Peek();
        EXPECT_EQ(queued.has_value(), !c.frame.isInternal());
        if (queued) {
            EXPECT_EQ(test::wireHex(*queued), sealed("A5 05 21 01 00"));
        }
    }
}

// The two-byte form with a trailing 0 records unit 12 in the mask without telling the NX line. The
// one-byte form for unit 7 then sends the whole 32-byte mask: 0x80 in byte 0 for unit 7 and 0x10
// in byte 1 for unit 12.
TEST(NXIntLcbControlTest, UnitMaskCommandPassesTheWholeUpdatedMaskToTheNXLine) {
    ControlRig rig;
    ASSERT_TRUE(rig.control->InitCom("LIN0004", kLine));
    // LCBCommand finds the control through the line table, so it is put there first and taken out
    // again afterwards.
    ASSERT_TRUE(LineTable::Put(kLine, rig.control));
    const uint8_t updateOnly[] = {12, 0};
    EXPECT_EQ(LCBCommand(rig.clock, kLine, 1, updateOnly), 0);
    EXPECT_TRUE(rig.nx->callsOf(nx::CD_SetQueryList).empty());
    const uint8_t unit7[] = {7};
    EXPECT_EQ(LCBCommand(rig.clock, kLine, 1, unit7), 0);
    LineTable::Take(kLine);
    const auto lists = rig.nx->callsOf(nx::CD_SetQueryList);
    ASSERT_EQ(lists.size(), 1u);
    std::vector<uint8_t> expected(32, 0);
    expected[0] = 0x80;
    expected[1] = 0x10;
    EXPECT_EQ(lists[0].queryList, expected);
}

// A second StopLine sends nothing more: the NX line gets one CD_StopQuery and one CD_Shutdown, and
// the control stays closed with polling off.
TEST(NXIntLcbControlTest, StopLineStopsAndShutsDownTheNXLineOnce) {
    ControlRig rig;
    ASSERT_TRUE(rig.control->InitCom("LIN0004", kLine));
    rig.control->SendComMsg(PanelFrame::connectionRestored(4), 0);
    const size_t before = rig.nx->commandOrder().size();
    rig.control->StopLine();
    rig.control->StopLine();
    EXPECT_EQ(rig.commandsFrom(before), (std::vector<int32_t>{nx::CD_StopQuery, nx::CD_Shutdown}));
    EXPECT_FALSE(rig.control->master()->polling());
    EXPECT_TRUE(rig.control->closed());

    ControlRig wrongType;
    wrongType.nx->lineType = 4;
    ASSERT_FALSE(wrongType.control->InitCom("LIN0004", kLine));
    wrongType.control->StopLine();
    // Opening found the wrong type after CD_GetLineType and went no further, so stopping has
    // nothing to shut down.
    EXPECT_EQ(wrongType.nx->commandOrder(), std::vector<int32_t>{nx::CD_GetLineType})
        << "a line of another kind is never shut down";
}

// The second request comes while the first reset runs (serving off) and starts none; the NX
// line never ends that reset, and destroying the line still ends the thread.
TEST(NXIntLcbControlTest, OneResetAtATimeAndTheLineStopsAResetThatNeverEnds) {
    ControlRig rig;
    // 0x100 repeats as the last state, so the NX line never reports the reset as done and serving
    // stays off.
    rig.nx->states = {0x100};
    ASSERT_TRUE(rig.control->InitCom("LIN0004", kLine));
    const PanelFrame reset = PanelFrame::internal(5, TIntLcbLine::kCodeLineReset);
    rig.control->SendComMsg(reset, 0);
    rig.control->SendComMsg(reset, 0);
    EXPECT_FALSE(rig.control->master()->serving());
    rig.control.reset();
    // The two requests produced only one CD_LineReset.
    EXPECT_EQ(rig.nx->callsOf(nx::CD_LineReset).size(), 1u);
}

// The line log and the general log of a test host, every level on.
class NXIntLcbLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLevel("Software\\Tessel\\Logging", "MaxLevel", 10);
        setLevel("Software\\Tessel\\Lintra\\PortServer", "CycleCount", 0);
        setLevel("Software\\Tessel\\Lintra\\Logging", "Line0", 10);
        setLevel("Software\\Tessel\\Lintra\\Logging", "Line" + std::to_string(kLine), 10);
        CommonProcLoad();
    }
    void TearDown() override { CommonProcUnload(); }

    // Opens the current user's key for writing, creating it where needed, and fails the test if
    // the value cannot be stored.
    static void setLevel(std::string_view key, const std::string &name, uint32_t value) {
        auto k = tessel::RegKey::open(tessel::Hive::CurrentUser, key, true);
        ASSERT_TRUE(k && k->writeDword(name, value));
    }
    // "level text" of the records of both logs; the logs are closed first.
    std::vector<std::string> records() {
        // The general log's records come before the line log's, so order across the two logs means
        // nothing; has only checks presence.
        CommonProcUnload();
        auto all = lintra::testing::logRecords(host.dir() / "lintra.log");
        const auto line = lintra::testing::logRecords(host.dir() / ("Line" + std::to_string(kLine) + "lintra.log"));
        all.insert(all.end(), line.begin(), line.end());
        return all;
    }
    static bool has(const std::vector<std::string> &records, const std::string &record) {
        return std::find(records.begin(), records.end(), record) != records.end();
    }

    testsupport::IsolatedHost host;
};

// The rigs live in an inner scope so that both controls are gone before the logs are closed and
// read. Each record is the level number, a space and the text, compared exactly.
TEST_F(NXIntLcbLogTest, InitComTellsAWrongLineFromAWrongType) {
    {
        ControlRig wrongLine;
        EXPECT_FALSE(wrongLine.control->InitCom("COM1", kLine));
        ControlRig wrongType;
        wrongType.nx->lineType = 4;
        EXPECT_FALSE(wrongType.control->InitCom("LIN0004", kLine));
    }
    const auto logged = records();
    for (const char *record : {"6 TNXIntLCBControl.InitCom(COM1, 4)",
                               "5 TNXIntLCBControl.InitCom::Неправильная линия, порт COM1",
                               "5 TNXIntLCBControl.InitCom::Неправильный тип или отсутствие линии, порт LIN0004 тип 4"})
        EXPECT_TRUE(has(logged, record)) << record;
}

// The master logs a unit's loss and its return, an event from address 9 outside the mask at level
// 2, and the reset's start and end state. The states 0x200 then 0 end the reset at the second
// read.
TEST_F(NXIntLcbLogTest, MasterNamesWhatItCountsAndTheResetItsEndState) {
    {
        MasterRig rig;
        rig.push(message("E002", {7}));
        rig.push(message("A002", {7}));
        rig.push(frameMessage("A301", "A6 09 21 01 02 00"));
        rig.serve(3);
        rig.nx->states = {0x200, 0};
        TNXRstThread(kLine, rig.master, rig.link, rig.clock).Reset();
    }
    const auto logged = records();
    for (const char *record : {"7 NXIntLCBMaster.GetMsgInt::Потеря связи NX_UnitBreak",
                               "6 TNXIntLCBMaster.CountUnit::Потеря связи с Addr=7",
                               "7 NXIntLCBMaster.GetMsgInt::Воссановление связи NX_UnitRestore",
                               "6 TNXIntLCBMaster.CountUnit::Восстановление связи с Addr=7",
                               "6 TNXIntLCBMaster.CountUnit::Пустое событие",
                               "2 TNXIntLCBMaster.CountUnit::!!! Событие от левого адреса Addr=09",
                               "7 TNXRstThread.Execute::Начало сброса", "6 TNXRstThread.Execute::Завершение #0"})
        EXPECT_TRUE(has(logged, record)) << record;
}

}  // namespace
}  // namespace lintra::bridge
