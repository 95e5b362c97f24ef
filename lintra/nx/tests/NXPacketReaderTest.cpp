/*
 * Feeds TNXPacketReader pieces of bytes as separate reads and checks the lines it cuts from them.
 * A CR or LF ends a line, empty lines between terminators give no packet, and a zero byte ends a
 * line only when the reader is built to treat it so. Take consumes the input span and returns true
 * each time a line is complete, so one read can yield several packets. Bytes after the last
 * terminator stay pending across reads, and a buffer filled to kMaxPacket is a packet by itself.
 */
#include "lintra/nx/NXPacketReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lintra::nx {
namespace {

using namespace std::string_literals;

struct Fed {
    std::vector<std::string> packets;
    int32_t pending = 0;
};

// Feeds the pieces one by one, as separate reads, and collects every complete line.
Fed Feed(const std::vector<std::string> &pieces, bool zeroEndsLine = false) {
    TNXPacketReader reader(zeroEndsLine);
    TNXCommBuff packet;
    Fed fed;
    for (const std::string &piece : pieces) {
        std::span<const uint8_t> input(reinterpret_cast<const uint8_t *>(piece.data()), piece.size());
        // Take advances input past what it consumed, so looping until it returns false drains
        // every line a piece holds.
        while (reader.Take(input, packet)) {
            fed.packets.emplace_back(reinterpret_cast<const char *>(packet.data), static_cast<size_t>(packet.length));
            EXPECT_EQ(packet.data[packet.length], 0) << "a line is zero-terminated";
        }
    }
    fed.pending = reader.Pending();
    return fed;
}

// An 11-character prefix plus 255 fills the receive buffer exactly.
const std::string kLongest = "T1LFA109DFF" + std::string(255, 'v');  // 266 characters

TEST(NXPacketReaderTest, CutsReadsIntoLines) {
    struct Case {
        const char *name;
        std::vector<std::string> pieces;
        std::vector<std::string> packets;
        int32_t pending;
    } cases[] = {
        {"whole packet", {"T1LFA10CD00\r"}, {"T1LFA10CD00"}, 0},
        {"packet in pieces", {"T1L", "FA10", "", "CD00", "\r"}, {"T1LFA10CD00"}, 0},
        {"two packets in one read", {"T1LFE102D00\rT1LFA10CD00\n"}, {"T1LFE102D00", "T1LFA10CD00"}, 0},
        {"CR LF gives no empty packet", {"T1LFE102D00\r\n\r\nT1LFA10CD00\r"}, {"T1LFE102D00", "T1LFA10CD00"}, 0},
        {"garbage before a packet is a line of its own", {"\x01zz\rT2L0A201D00\r"}, {"\x01zz", "T2L0A201D00"}, 0},
        {"truncated packet waits for its end", {"T1LFA109D03V1"}, {}, 13},
        {"the end completes what an earlier read left", {"T1LFA109D03V1", "2\rT2"}, {"T1LFA109D03V12"}, 2},
        {"the longest packet", {kLongest + "\r"}, {kLongest}, 0},
        {"a full buffer is a packet without waiting for the end", {kLongest}, {kLongest}, 0},
        {"a zero byte is a character over TCP", {"T1LFA109D01\0\r"s}, {"T1LFA109D01\0"s}, 0},
    };
    // Each case gets a fresh reader. Pending counts the bytes of an unfinished line: 13 for
    // "T1LFA109D03V1", or 2 for the "T2" left after "2\r".
    for (const Case &c : cases) {
        const Fed fed = Feed(c.pieces);
        EXPECT_EQ(fed.packets, c.packets) << c.name;
        EXPECT_EQ(fed.pending, c.pending) << c.name;
    }
}

TEST(NXPacketReaderTest, AZeroByteEndsALineOnASerialLink) {
    EXPECT_EQ(Feed({"T1LFG108D00\0T1LFA10CD00\r"s}, true).packets,
              (std::vector<std::string>{"T1LFG108D00", "T1LFA10CD00"}));
}

// The receive buffer holds at most 266 characters of a line; when it is full, the
// characters read so far count as a complete packet and the rest of the line starts the next
// one. The reader never holds more than that, however long the line.
TEST(NXPacketReaderTest, AFullBufferCountsAsACompletePacket) {
    const std::string flood(100000, 'x');
    const Fed fed = Feed({flood, "xx\rT1LFA10CD00\r"});
    // 100000 = 375 * 266 + 250, so there are 375 full packets. The 250 left over then join "xx"
    // into a 252-byte packet before the CR.
    const size_t full = flood.size() / TNXCommBuff::kMaxPacket;
    const size_t rest = flood.size() % TNXCommBuff::kMaxPacket;
    ASSERT_EQ(fed.packets.size(), full + 2);
    for (size_t i = 0; i < full; ++i) EXPECT_EQ(fed.packets[i], std::string(TNXCommBuff::kMaxPacket, 'x')) << i;
    EXPECT_EQ(fed.packets[full], std::string(rest + 2, 'x'));
    EXPECT_EQ(fed.packets[full + 1], "T1LFA10CD00");

    // A fresh reader on the flood alone: Pending stays within one buffer after every packet, and
    // the 250 trailing bytes are held once the input is used up.
    TNXPacketReader reader;
    TNXCommBuff packet;
    std::span<const uint8_t> input(reinterpret_cast<const uint8_t *>(flood.data()), flood.size());
    while (reader.Take(input, packet)) EXPECT_LE(reader.Pending(), TNXCommBuff::kMaxPacket);
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(reader.Pending(), static_cast<int32_t>(rest));
}

TEST(NXPacketReaderTest, OneCharacterBeyondTheLongestPacketStartsTheNextPacket) {
    // The first read fills the buffer exactly, so it comes out whole and the "v" after it begins a
    // separate line.
    const Fed fed = Feed({kLongest, "v\rT1LFA10CD00\r"});
    EXPECT_EQ(fed.packets, (std::vector<std::string>{kLongest, "v", "T1LFA10CD00"}));
}

TEST(NXPacketReaderTest, ResetForgetsAnUnfinishedLine) {
    TNXPacketReader reader;
    TNXCommBuff packet;
    const std::string before = "T1LFA1";
    const std::string after = "T1LFA10CD00\r";
    std::span<const uint8_t> input(reinterpret_cast<const uint8_t *>(before.data()), before.size());
    EXPECT_FALSE(reader.Take(input, packet));
    reader.Reset();
    EXPECT_EQ(reader.Pending(), 0);
    input = std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(after.data()), after.size());
    ASSERT_TRUE(reader.Take(input, packet));
    // Without the reset, the six old bytes would prefix the line and make it 17 long.
    EXPECT_EQ(packet.length, 11);
}

}  // namespace
}  // namespace lintra::nx
