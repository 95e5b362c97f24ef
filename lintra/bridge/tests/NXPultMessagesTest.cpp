// The NX line's messages as the bridged panels read them.
#include <gtest/gtest.h>

#include "lintra/bridge/NXPultMessages.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/ports/tests/FrameFixtures.h"

namespace lintra::bridge {
namespace {

// Each row maps one message and its CD_GetMsg result. The result keeps the fetched count for
// accepted messages and is 0 for refused ones or ones that name no address. Data messages copy
// their frame, unit messages build 00, the address and a code, and line messages use address FB.
TEST(NXPultMessages, MapsByCode) {
    const struct {
        const char *code;
        std::vector<uint8_t> data;
        int32_t fetched;  // the CD_GetMsg result
        int32_t result;
        const char *frame;  // the frame's bytes 0..2
        std::vector<std::string> log;
    } cases[] = {
        {"A201", {0xA5, 0x05, 0x5A, 0x03, 0x11}, 2, 2, "A5 05 5A", {"TNXPultControl.GetMsgInt::Msg[A201]=2 << "}},
        {"A204", {0xA4, 0x07, 0x00, 0x8C}, 1, 1, "A4 07 00", {"TNXPultControl.GetMsgInt::Msg[A204]=1 << "}},
        {"E203", {0x05}, 1, 1, "00 05 62", {"TNXPultControl.GetMsgInt::Ошибка связи Msg[E203]=1"}},
        {"E202", {}, 1, 0, "00 00 00",
         {"TNXPultControl.GetMsgInt::Ошибка связи Msg[E202]=1", "TNXPultControl.GetMsgInt::!!! Нет данных об адресе"}},
        {"A002", {0x05}, 1, 1, "00 05 66", {"TNXPultControl.GetMsgInt::Воссановление связи NX_UnitRestore"}},
        {"E002", {0x05, 0x09}, 1, 1, "00 05 65", {"TNXPultControl.GetMsgInt::Потеря связи NX_UnitBreak"}},
        {"E002", {}, 1, 0, "00 00 00",
         {"TNXPultControl.GetMsgInt::Потеря связи NX_UnitBreak", "TNXPultControl.GetMsgInt::!!! Нет данных об адресе"}},
        {"A001", {}, 3, 3, "00 FB 66", {"TNXPultControl.GetMsgInt::Воссановление связи NX_LineRestore"}},
        {"E001", {0x05}, 1, 1, "00 FB 65", {"TNXPultControl.GetMsgInt::Потеря связи NX_LineBreak"}},
        {"A205", {0xA4, 0x05, 0x00, 0x8C}, 1, 0, "00 00 00", {"TNXPultControl.GetMsgInt::!!! Неправильно Msg[A205]=1"}},
        {"S201", {}, 1, 0, "00 00 00", {"TNXPultControl.GetMsgInt::!!! Неправильно Msg[S201]=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The fetched count is passed separately, as it is returned by CD_GetMsg and not carried
        // in the message.
        const TNXPultMessage mapped = MapPultMessage(nx::MakeNXMsg(c.code, 0, c.data), c.fetched);
        EXPECT_EQ(mapped.result, c.result);
        // Only the first three bytes are compared: the address and code of a built frame, or the
        // head of a copied one.
        EXPECT_EQ(testsupport::toHex(std::span(mapped.frame.bytes).first(3)), c.frame);
        EXPECT_EQ(mapped.log, c.log);
    }
}

// A panel frame is at most 15 bytes: longer data never reaches the 16-byte buffer, not even in
// part, and a count the message cannot hold reads nothing beyond its data.
TEST(NXPultMessages, DataLongerThanAFrameIsDropped) {
    // Fifteen bytes fill the frame exactly, so byte 14 holds data and byte 15 stays zero.
    std::vector<uint8_t> fifteen(15, 0x11), sixteen(16, 0x22);
    fifteen[0] = sixteen[0] = 0xAF;
    nx::TNXMsg full = nx::MakeNXMsg("A201", 0, fifteen);
    EXPECT_EQ(MapPultMessage(full, 1).result, 1);
    EXPECT_EQ(MapPultMessage(full, 1).frame.bytes[14], 0x11);
    EXPECT_EQ(MapPultMessage(full, 1).frame.bytes[15], 0x00);

    // Sixteen bytes are rejected outright: the frame stays all default, the result is 0 and the
    // log records count=16.
    const TNXPultMessage dropped = MapPultMessage(nx::MakeNXMsg("A202", 0, sixteen), 4);
    EXPECT_EQ(dropped.result, 0);
    EXPECT_EQ(dropped.frame.bytes, PanelFrame{}.bytes);
    EXPECT_EQ(dropped.log, std::vector<std::string>{
                               "TNXPultControl.GetMsgInt::!!! data longer than a frame, dropped Msg[A202]=4 count=16"});

    // The message holds only 15 real bytes, and FrameOfNXData must refuse each count that is too
    // large or negative.
    for (const int32_t count : {16, 256, 100000, -1}) {
        nx::TNXMsg odd = full;
        odd.count = count;
        EXPECT_FALSE(FrameOfNXData(odd)) << count;
    }
}

}  // namespace
}  // namespace lintra::bridge
