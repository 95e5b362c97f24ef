/*
 * Tests of the NX packet buffer. BuildHeader writes the kind, line, code and data length in front
 * of data already placed at Data() and refuses fields out of range, leaving a specific error code.
 * ParseHeader reads the same fields back from received characters, trims the packet to the length
 * it announces, and refuses malformed input with its own error codes. The helpers from
 * NXPacketText put received text into a buffer and show a built one as hex.
 */
#include "lintra/nx/NXCommBuff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lintra/nx/tests/NXPacketText.h"

namespace lintra::nx {
namespace {

TEST(NXCommBuffTest, BuildWritesTheHeaderInFrontOfTheData) {
    TNXCommBuff buffer(0, 5);
    std::memcpy(buffer.code, "S201", 4);
    std::memcpy(buffer.Data(), "AB", 2);
    buffer.dataLength = 2;
    ASSERT_TRUE(buffer.BuildHeader());
    // The code number is the code's last three characters read as hex: "S201" gives 0x201.
    EXPECT_EQ(buffer.codeNumber, 0x201);
    buffer.AppendCR();
    // The header is 11 characters: T, kind digit, L, line digit, the four-character code, D and
    // two hex digits of data length (02). The data and the CR follow it.
    EXPECT_EQ(PacketHex(buffer), AsciiHex("T0L5S201D02AB\r"));
}

TEST(NXCommBuffTest, BuildRefusesFieldsOutOfRange) {
    struct Case {
        int32_t kind, line, dataLength;
        const char *code;
        int32_t error;
    } cases[] = {
        {16, 0, 0, "S201", TNXCommBuff::erKind},
        {-1, 0, 0, "S201", TNXCommBuff::erKind},
        {0, 16, 0, "S201", TNXCommBuff::erLine},
        {0, -1, 0, "S201", TNXCommBuff::erLine},
        {0, 0, 256, "S201", TNXCommBuff::erDataLength},
        {0, 0, -1, "S201", TNXCommBuff::erDataLength},
        {0, 0, 0, "S2g1", TNXCommBuff::erCode},
        {0, 0, 0, "\r201", TNXCommBuff::erCode},
    };
    for (const Case &c : cases) {
        TNXCommBuff buffer(c.kind, c.line);
        std::memcpy(buffer.code, c.code, 4);
        buffer.dataLength = c.dataLength;
        EXPECT_FALSE(buffer.BuildHeader()) << c.kind << " " << c.line << " " << c.dataLength;
        EXPECT_EQ(buffer.error, c.error) << c.kind << " " << c.line << " " << c.dataLength;
    }
}

// Worked numbers: 11 header characters, 255 data characters and the CR make 267, exactly the
// capacity, so the CR sits at index 266.
TEST(NXCommBuffTest, TheLargestPacketAndItsCRFitTheArea) {
    TNXCommBuff buffer(15, 15);
    std::memcpy(buffer.code, "AFFF", 4);
    std::memset(buffer.Data(), 'x', TNXCommBuff::kMaxDataLength);
    buffer.dataLength = TNXCommBuff::kMaxDataLength;
    ASSERT_TRUE(buffer.BuildHeader());
    buffer.AppendCR();
    EXPECT_EQ(buffer.length, 267);
    EXPECT_EQ(buffer.capacity, 267);
    EXPECT_EQ(buffer.data[266], '\r');
}

TEST(NXCommBuffTest, ParseReadsTheHeaderFields) {
    TNXCommBuff buffer;
    // Line digit E reads as 14, and A2F0 gives code number 0x2F0.
    Receive(buffer, "T2LEA2F0D02AB");
    ASSERT_TRUE(buffer.ParseHeader());
    EXPECT_EQ(buffer.kind, 2);
    EXPECT_EQ(buffer.line, 14);
    EXPECT_EQ(std::string(buffer.code, 4), "A2F0");
    EXPECT_EQ(buffer.codeNumber, 0x2F0);
    EXPECT_EQ(buffer.dataLength, 2);
    EXPECT_EQ(buffer.error, TNXCommBuff::erNone);
}

// The data length field governs: the packet is taken as data length + 11 characters
// and whatever follows is not part of it. Fewer characters than announced are still refused.
TEST(NXCommBuffTest, ParseTakesThePacketAsLongAsItsDataLengthSays) {
    const struct Case {
        const char *received;
        const char *packet;
    } cases[] = {
        {"T1LFA109D00V12", "T1LFA109D00"},
        {"T1LFA109D03V12xyz", "T1LFA109D03V12"},
        {"T2L0A201D02AB\x01", "T2L0A201D02AB"},
    };
    for (const Case &c : cases) {
        TNXCommBuff buffer;
        Receive(buffer, c.received);
        ASSERT_TRUE(buffer.ParseHeader()) << c.received;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.data), static_cast<size_t>(buffer.length)),
                  c.packet);
        // The byte just past the packet must be zero, so no trailing characters stay in the
        // buffer.
        EXPECT_EQ(buffer.data[buffer.length], 0) << "nothing of the tail is left behind the packet";
    }
    TNXCommBuff full;
    Receive(full, "T1LFA109DFF" + std::string(255, 'v'));
    ASSERT_TRUE(full.ParseHeader());
    // 11 + 255 = 266 characters, the largest packet without its CR.
    EXPECT_EQ(full.length, TNXCommBuff::kMaxPacket);
}

TEST(NXCommBuffTest, ParseRefusesMalformedPackets) {
    struct Case {
        const char *packet;
        int32_t error;
    } cases[] = {
        {"", TNXCommBuff::erShort},
        {"T0LFS109D0", TNXCommBuff::erShort},
        {"X1LFA109D00", TNXCommBuff::erFrame},
        {"T1XFA109D00", TNXCommBuff::erFrame},
        {"T1LFA109X00", TNXCommBuff::erFrame},
        {"TaLFA109D00", TNXCommBuff::erKind},
        {"T1LfA109D00", TNXCommBuff::erLine},
        {"T1LFA1G9D00", TNXCommBuff::erCode},
        {"T1LFA109D0z", TNXCommBuff::erDataLength},
        {"T1LFA109D03V1", TNXCommBuff::erLength},    // truncated
        {"T1LFA109DFF", TNXCommBuff::erLength},      // announces 255, holds none
    };
    for (const Case &c : cases) {
        TNXCommBuff buffer;
        Receive(buffer, c.packet);
        EXPECT_FALSE(buffer.ParseHeader()) << c.packet;
        EXPECT_EQ(buffer.error, c.error) << c.packet;
    }
}

}  // namespace
}  // namespace lintra::nx
