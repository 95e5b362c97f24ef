/*
 * Drives TNXLinkReader over a ScriptedLink on a ManualClock. Each test pushes bytes onto the link,
 * calls Read and checks which packet comes out, if any, and how many bytes the reader still keeps.
 * One call returns at most one line; later bytes stay held for the next call, and an error on the
 * link discards them.
 */
#include "lintra/nx/NXLinkReader.h"

#include <gtest/gtest.h>

#include "lintra/nx/tests/ScriptedLink.h"

namespace lintra::nx::test {
namespace {

// startNotice is off so the link carries only what each test pushes; the 6 pending bytes after
// "T1LFA1" depend on it.
struct NXLinkReaderTest : ::testing::Test {
    NXLinkReaderTest() {
        controller.startNotice = false;
        link.Open();
    }
    // Folds the result into one string: "error", "none", or the packet's length bytes.
    std::string Read(uint32_t waitMs = 20) {
        const TNXLinkReader::Result result = reader.Read(link, packet, waitMs);
        if (result == TNXLinkReader::rdError) return "error";
        if (result == TNXLinkReader::rdNone) return "none";
        return {reinterpret_cast<const char *>(packet.data), static_cast<size_t>(packet.length)};
    }

    tessel::ManualClock clock;
    ControllerModel controller;
    ScriptedLink link{clock, controller};
    TNXLinkReader reader{clock, false};
    TNXCommBuff packet;
};

TEST_F(NXLinkReaderTest, LineInPiecesIsDeliveredWholeByTheCallThatEndsIt) {
    link.Push("T1LFA1");
    EXPECT_EQ(Read(), "none");
    EXPECT_EQ(reader.Pending(), 6);
    link.Push("09D00\r");
    EXPECT_EQ(Read(), "T1LFA109D00");
}

TEST_F(NXLinkReaderTest, SeveralLinesOfOneReadComeOutOneByOneWithoutWaiting) {
    link.Push("T1LFA10AD00\r\nT1LFE102D00\rT1L");
    EXPECT_EQ(Read(), "T1LFA10AD00");
    EXPECT_TRUE(reader.Holding());
    // The ManualClock moves only when the reader waits on the link, so an unchanged time shows the
    // second line came from held bytes.
    const uint64_t before = clock.nowMs();
    EXPECT_EQ(Read(), "T1LFE102D00");
    EXPECT_EQ(clock.nowMs(), before) << "the held bytes are read without a wait on the link";
    EXPECT_EQ(Read(), "none");
    EXPECT_EQ(reader.Pending(), 3);
}

// A full receive buffer is a packet: the driver then finds it does not parse and
// drops the link (NXDriverLoopTest).
TEST_F(NXLinkReaderTest, EndlessLineComesOutInPacketsOfAFullBuffer) {
    link.Push(std::string(600, 'x'));
    EXPECT_EQ(Read(), std::string(TNXCommBuff::kMaxPacket, 'x'));
    EXPECT_EQ(Read(), std::string(TNXCommBuff::kMaxPacket, 'x'));
    EXPECT_EQ(Read(), "none");
    // 600 - 2 * 266 leaves 68 bytes, which the carriage return then ends as a short packet.
    EXPECT_EQ(reader.Pending(), 600 - 2 * TNXCommBuff::kMaxPacket);
    link.Push("\rT1LFA109D00\r");
    EXPECT_EQ(Read(), std::string(600 - 2 * TNXCommBuff::kMaxPacket, 'x'));
    EXPECT_EQ(Read(), "T1LFA109D00");
}

TEST_F(NXLinkReaderTest, ErrorForgetsTheUnfinishedLine) {
    link.Push("T1LFA1");
    EXPECT_EQ(Read(), "none");
    link.Drop();
    EXPECT_EQ(Read(), "error");
    EXPECT_EQ(reader.Pending(), 0);
}

}  // namespace
}  // namespace lintra::nx::test
