// The passes of the driver of one NX line with panels 5 (line 1) and 6 (line 2): which panel a
// message of the line reaches and what each panel reports, the pacing, the state file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lintra/bridge/tests/NXPultFixture.h"
#include "lintra/ports/lines/ReqstFile.h"

namespace lintra::bridge::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct NXPultsDriverTest : ::testing::Test, NXPultBench {
    TNXPultControl *five = nullptr;
    TNXPultControl *six = nullptr;
    void SetUp() override {
        LineState::SetMsgNumber(1, 10);
        five = open(1, 5);
        six = open(2, 6);
        ASSERT_TRUE(five && six);
    }
};

TEST_F(NXPultsDriverTest, UnitLossAndReturnReachOnlyThatPanel) {
    message("E002", {5});
    message("E002", {5});
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kLost));
    EXPECT_TRUE(five->silent());
    EXPECT_EQ(five->answerCounter(), -2);
    message("A002", {5});
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kRestored));
    EXPECT_FALSE(five->silent());

    message("E002", {9});  // no panel there
    message("E202", {6});  // panel 6 does not answer
    message("E203", {});   // names no unit
    EXPECT_THAT(Delivered::takeKinds(1), IsEmpty());
    EXPECT_THAT(Delivered::takeKinds(2), ElementsAre(kLost));
    EXPECT_FALSE(driver().lineLost());
    EXPECT_THAT(log(2), Contains("7 TNXPultControl.ServeMsg::Неответ от Addr=06"));
}

// A failed fetch is reported to every panel as well, but only the NX line's own word marks the
// line lost.
TEST_F(NXPultsDriverTest, LineLossReachesEveryPanel) {
    message("E001", {});
    EXPECT_TRUE(driver().lineLost());
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kLost));
    EXPECT_THAT(Delivered::takeKinds(2), ElementsAre(kLost));
    message("A001", {});
    EXPECT_FALSE(driver().lineLost());
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kRestored));
    EXPECT_THAT(Delivered::takeKinds(2), ElementsAre(kRestored));

    nx->getMsgFailure = -1;
    pass();
    pass();
    EXPECT_FALSE(driver().lineLost());
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kLost));
    EXPECT_THAT(Delivered::takeKinds(2), ElementsAre(kLost));
    EXPECT_THAT(log(0), Contains("8 TNXIntLCBMaster.GetMsgInt::Отказ драйвера Res=-1"));
}

TEST_F(NXPultsDriverTest, MessageNumberJumpIsDeliveredAndReported) {
    frameMessage("AD 05 57 12 10 09 45 01 02 03 00 14 00");  // number 20
    frameMessage("AD 05 57 12 10 09 46 01 02 03 00 15 00");  // number 21
    const std::vector<EventRecord> records = Delivered::take(1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].address, 5);
    EXPECT_EQ(records[0].code, 0x57);
    EXPECT_EQ(records[0].minute, 45);
    EXPECT_EQ(five->currentMsgNumber(), 21);
    EXPECT_EQ(LineState::MsgNumber(1), 21);
    EXPECT_EQ(five->messageNumberToKeep(), 21);
    EXPECT_THAT(Delivered::takeKinds(2), IsEmpty());
    std::vector<std::string> jumps;
    for (const std::string &record : log(1))
        if (record.find("Надо выкачивать") != std::string::npos) jumps.push_back(record);
    EXPECT_THAT(jumps, ElementsAre("2 TNXPultControl.ServeMsg::!! Надо выкачивать 10->20"));
}

TEST_F(NXPultsDriverTest, FramesByAddressAndChecksum) {
    message("E002", {5});
    Delivered::take(1);
    frameMessage("A4 05 00 00");  // an empty answer of a silent panel: restored first
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(kRestored, kEmptyAnswer));

    frameMessage("A5 09 5A 03 00");  // from an address without a panel: every panel takes it
    EXPECT_THAT(Delivered::takeKinds(1), ElementsAre(5 << 8 | 90));
    EXPECT_THAT(Delivered::takeKinds(2), ElementsAre(6 << 8 | 90));

    message("A201", {0xA4, 0x06, 0x5A, 0x00});  // wrong checksum
    EXPECT_THAT(Delivered::takeKinds(1), IsEmpty());
    EXPECT_THAT(Delivered::takeKinds(2), IsEmpty());
    EXPECT_EQ(six->answerCounter(), 1);

    const auto general = log(0);
    EXPECT_THAT(general, Contains("7 TNXPultsDriver.ProcQueue::Передаём сообщение на разбор"));
    EXPECT_THAT(general, Contains("7 TNXPultsDriver.ProcQueue::Событие от неверного адреса Addr=09"));
    EXPECT_THAT(general, Contains("7 TNXPultsDriver.ProcQueue::!!! Неправильное сообщение из очереди"));
    EXPECT_THAT(general, Contains("9 TNXPultsDriver.ProcQueue::Получили из очереди Res=1 << "));
}

TEST_F(NXPultsDriverTest, PassesPaceAndSaveTheState) {
    EXPECT_EQ(pass(), TNXPultsDriver::kPassPauseMs);
    driver().setProcessing(false);
    nx->push("E001", {});
    const size_t fetches = nx->callsOf(nx::CD_GetMsg).size();
    EXPECT_EQ(pass(), TNXPultsDriver::kNoProcessingPauseMs + TNXPultsDriver::kPassPauseMs);
    EXPECT_EQ(nx->callsOf(nx::CD_GetMsg).size(), fetches);
    driver().setProcessing(true);

    for (int i = 2; i < 100; ++i) pass();
    EXPECT_FALSE(std::filesystem::exists(host.dir() / kReqstFileName));
    pass();
    EXPECT_TRUE(std::filesystem::exists(host.dir() / kReqstFileName));

    auto otherLine = std::make_shared<FakeNXLineState>();
    otherLine->handle = kHandle + 1;
    const auto alone = TNXPultsDriver::Create(std::make_unique<FakeNXLine>(otherLine), false);
    EXPECT_EQ(alone->Step(), TNXPultsDriver::kNoPanelPauseMs);
}

// A client may open another panel of the line from its callback: a delivery holds no slot lock.
NXPultBench *reentered = nullptr;
intptr_t openAnother(void *record, intptr_t) {
    if (record && reentered->panels.size() == 2) reentered->open(3, 7);
    return Delivered::collect(record, 0);
}

TEST_F(NXPultsDriverTest, ADeliveryLeavesTheSlotsFree) {
    reentered = this;
    five->setEventTarget(TEventTarget{DeliveryMode::Callback, 0, &openAnother});
    message("E002", {5});
    ASSERT_EQ(panels.size(), 3u);
    message("E002", {7});
    EXPECT_THAT(Delivered::takeKinds(3), ElementsAre(kLost));
}

}  // namespace
}  // namespace lintra::bridge::testing
