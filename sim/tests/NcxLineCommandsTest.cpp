// The control commands of ncx-sim about its lines, against a controller configured with panels
// at slot 0 (type 2) and units at slot 2 (type 3).
#include <gtest/gtest.h>

#include <string>

#include "sim/ncx/NcxControl.h"
#include "sim/tests/NcxLinePackets.h"
#include "sim/tests/NcxWire.h"

namespace sim::test {
namespace {

using Kind = SlotEquipmentOption::Kind;

struct NcxLineCommandsTest : ::testing::Test {
    NcxLineCommandsTest() {
        const CivilTime start{2026, 3, 5, 9, 4, 0};
        // Panels 1-3 go in slot 0 and units 0-4 in slot 2, each installed with the same start
        // time.
        equipment.install({0, Kind::Panels, {1, 2, 3}}, start, 0);
        equipment.install({2, Kind::Units, {0, 1, 2, 3, 4}}, start, 0);
        wire.open();
        configure();
    }
    // Gives slot 0 type 2 and slot 2 type 3, matching the installed equipment. It is needed again
    // after any new session before slot packets are routed.
    void configure() { EXPECT_EQ(wire.send("T0LFS101D102939999999999999\r"), "T1LFA101D00\r"); }
    NcxEquipment equipment;
    NcxWire wire{NcxSettings{}, equipmentLines(equipment)};
    NcxControl control{wire.controller, equipment, ControlHooks{}, [] {}};
};

TEST_F(NcxLineCommandsTest, LinesListsTheEquipmentOfEverySlot) {
    // Each slot is listed as slot:t type:addresses, with addresses in the comma-and-range form.
    EXPECT_EQ(control.execute("lines"), "ok 0:t2:1-3 2:t3:0-4\n");
}

TEST_F(NcxLineCommandsTest, CommandsReachTheEquipmentOfTheSlotInItsOwnLanguage) {
    // The text after the slot number is run as a command of that slot's equipment. Here panel 2
    // stores a message, and the reply gives its number.
    EXPECT_EQ(control.execute("line 0 event 2 4"), "ok 1\n");
    std::string cycle = wire.send("T0L0S205D06020000\rT0L0S202D40" + addressSet({2}) + "\r");
    EXPECT_NE(cycle.find("\rT2L0A203D1AAD0257"), std::string::npos) << cycle;
    EXPECT_EQ(control.execute("line 0 counts 2"), "ok heard 3 answered 3\n") << "number 1, number 2, newest";

    EXPECT_EQ(control.execute("line 2 units"), "ok 0 1 2 3 4\n");
    EXPECT_EQ(control.execute("line 2 absent 3 on"), "ok\n");
    EXPECT_EQ(wire.send("T0L2S302D40" + addressSet({3}) + "\rT0L2S303D011\r"),
              "T3L2A302D00\rT3L2E302D0203\rT3L2A303D00\r");
    EXPECT_EQ(control.execute("line 2 dump 3"), "unit 3 absent 1 queued 0 last -\nok\n");
}

TEST_F(NcxLineCommandsTest, ALineRestartForgetsTheSessionsStateButNotTheEquipment) {
    // The panel's number first: a controller polls only panels whose number it knows.
    const std::string pollPanel2 = "T0L0S205D06020000\rT0L0S202D40" + addressSet({2}) + "\r";
    EXPECT_EQ(control.execute("line 0 event 2 4"), "ok 1\n");
    // The four answers have fixed lengths, so the total size shows that message 1 was sent.
    EXPECT_EQ(wire.send(pollPanel2).size(), 14u + 12u + 38u + 12u) << "A205, A202, message 1, end of cycle";
    EXPECT_EQ(wire.send("T0L0S203D012\r"), "T2L0A203D00\r");

    EXPECT_EQ(control.execute("line 0 restart"), "ok\n");
    // The restart cleared the slot's poll list as well as the known message numbers.
    EXPECT_EQ(wire.send("T0L0S203D012\r"), "T2L0A203D00\r") << "no poll list";
    EXPECT_EQ(wire.send(pollPanel2).size(), 14u + 12u + 38u + 12u) << "message 1 again: its number was forgotten";

    // So does a new session.
    wire.controller.restart();
    configure();
    EXPECT_EQ(wire.send(pollPanel2).size(), 14u + 12u + 38u + 12u);
    // The panel and its messages survive both restarts, so panel commands still reach it.
    EXPECT_EQ(control.execute("line 0 next 2 7"), "ok\n") << "the panel is still there";
}

TEST_F(NcxLineCommandsTest, RefusesWhatTheSlotCannotTake) {
    for (const char *command : {"line", "line 0", "line 15 panels", "line x panels", "line -1 panels", "line 1 panels",
                                "line 1 restart", "line 0 restart now", "line 0 save /tmp/x", "line 0 load /tmp/x",
                                "line 0 quit", "line 0 hangup", "line 0 pace on", "line 2 header off",
                                "line 2 greeting", "line 0 absent 1 on", "line 2 next 1 5", "lines now"}) {
        // Slots out of range or empty are refused, along with extra arguments, whole-simulator
        // commands such as save, load, quit and pace, and commands the slot's equipment kind does
        // not have.
        EXPECT_EQ(control.execute(command).rfind("error ", 0), 0u) << command;
    }
}

}  // namespace
}  // namespace sim::test
