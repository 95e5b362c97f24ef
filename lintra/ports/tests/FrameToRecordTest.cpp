/*
 * Tests the two frame decoders, EventFrameToRecord and AnswerFrameToRecord, against a fixed
 * current time, kNow. Most checks feed a patterned frame whose body bytes encode their own index,
 * so the hex of the record's data shows which frame bytes each code copies and in what order.
 * Other cases cover dropping the code's high bit, times carried in the frame and their step back a
 * month, internal frames at address 0xFB, bytes past a frame's length, and the stored-message
 * answer code 0x57 in its two lengths.
 */
#include "lintra/ports/FrameToRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "lintra/ports/tests/FrameFixtures.h"

namespace lintra {
namespace {
using test::frameOf;

constexpr LocalTime kNow{3, 10, 9, 45};  // 10 March, 09:45

// A frame of length n with the given code and bytes 3.. = 31 32 33 ... (byte i = 0x2E + i).
PanelFrame patterned(uint8_t code, uint8_t n) {
    // The whole buffer past byte 2 is filled whatever n is, so a decoder reading beyond the frame
    // length shows it. Byte 3 is 0x31 and byte 12 is 0x3A, so each data byte names its source.
    PanelFrame frame;
    frame.bytes[0] = static_cast<uint8_t>(0xA0 | n);
    frame.bytes[1] = 0x05;
    frame.bytes[2] = code;
    for (size_t i = 3; i < PanelFrame::kBufferSize; ++i) frame.bytes[i] = static_cast<uint8_t>(0x2E + i);
    return frame;
}

// Shows at most the first ten data bytes, and only data_length of them, so a record with
// data_length 0 gives an empty string.
std::string dataHex(const EventRecord &record) {
    EXPECT_LE(record.data_length, kEventDataBytes);
    return testsupport::toHex(std::span(record.data, std::min<size_t>(record.data_length, 10)));
}

// The fields are printed zero-padded, so a record whose time fields were never set prints them as
// 00.
std::string timeOf(const EventRecord &record) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", record.month, record.day, record.hour,
                  record.minute);
    return text;
}

// One expectation shared by several codes, all decoded from a patterned frame of length n.
struct DataRow {
    std::initializer_list<uint8_t> codes;
    uint8_t n;
    const char *data;
};

TEST(EventFrameToRecordTest, DataOfEveryCodeRow) {
    // Read each expected byte back to its frame index: 0x31 is byte 3, and "32 31" means byte 4
    // then byte 3. The short-n rows show data stopping before the frame's last byte. Code 5 at n 8
    // copies bytes 3..6, at n 3 it copies nothing, and code 2 copies byte 5 at n 7 but not at n 6.
    // Codes 26 and 27 give four zero bytes before byte 9.
    const DataRow rows[] = {
        {{1, 18, 30, 34, 35, 98}, 15, ""},
        {{3, 37}, 15, "31"},
        {{4, 39, 124}, 15, "31 32 33 34 35"},
        {{5}, 8, "31 32 33 34"},
        {{5}, 15, "31 32 33 34 35 36 37 38 39 3A"},  // 11 bytes in the frame, 10 fit
        {{5}, 3, ""},
        {{6}, 15, "32 31"},
        {{7, 8, 9, 10, 11, 12, 13, 14, 25, 32, 61, 62}, 15, "33 34 35 36 37"},
        {{15, 22, 33, 36, 45}, 15, "37"},
        {{17, 21, 23}, 15, "33"},
        {{19, 122, 125}, 15, "31 32 33 34 35 36 37 38 39 3A"},
        {{20, 38}, 15, "31 32 33"},
        {{24, 41, 42, 120}, 15, "31 32 33 34 35 36"},
        {{26, 27}, 15, "00 00 00 00 37"},
        {{28}, 15, "31 32 33 34 35 36 37"},
        {{31}, 15, "31 32 33 34"},
        {{40}, 15, "31 32"},
        {{121}, 15, "31 32 33 34 35 36 37 38"},
        {{123}, 15, "31 32 33 34 35 36 37 38 39"},
        {{0, 2, 16, 44, 100, 127}, 15, "33 34 35 36 37 38 39 3A 3B"},
        {{2}, 7, "33"},
        {{2}, 6, ""},
    };
    // The address always comes from byte 1 (0x05), and each code is echoed unchanged.
    for (const DataRow &row : rows)
        for (uint8_t code : row.codes) {
            const EventRecord record = EventFrameToRecord(patterned(code, row.n), kNow);
            EXPECT_EQ(record.address, 0x05) << int(code);
            EXPECT_EQ(record.code, code);
            EXPECT_EQ(dataHex(record), row.data) << "code " << int(code) << " n " << int(row.n);
        }
}

TEST(EventFrameToRecordTest, CodeDropsTheHighBitBelowF0) {
    // Codes below 0xF0 lose bit 7 and then decode as the lower code, so 0x83 gives code 3 with
    // code 3's data. Codes 0xF0 and up are kept whole.
    EXPECT_EQ(EventFrameToRecord(patterned(0x83, 15), kNow).code, 3);
    EXPECT_EQ(dataHex(EventFrameToRecord(patterned(0x83, 15), kNow)), "31");
    EXPECT_EQ(EventFrameToRecord(patterned(0xEF, 15), kNow).code, 0x6F);
    EXPECT_EQ(EventFrameToRecord(patterned(0xF0, 15), kNow).code, 0xF0);
    EXPECT_EQ(EventFrameToRecord(patterned(0xFF, 15), kNow).code, 0xFF);
}

TEST(EventFrameToRecordTest, TimeStampedCodesCarryTheirOwnTime) {
    const std::set<int> stamped = {1,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 21, 22, 23,
                                   25, 26, 27, 29, 30, 32, 33, 36, 45, 61, 62, 63, 122};
    // Every one of the 256 code bytes is tried with the same time bytes. Only codes below 0xF0
    // whose low seven bits are in the stamped set take the frame's time; all the others take kNow.
    for (int code = 0; code < 256; ++code) {
        PanelFrame frame = patterned(static_cast<uint8_t>(code), 15);
        frame.bytes[3] = 0x6C;
        frame.bytes[4] = 0x9E;
        const bool ownTime = code < 0xF0 && stamped.count(code & 0x7F);
        EXPECT_EQ(timeOf(EventFrameToRecord(frame, kNow)), ownTime ? "02/14 12:30" : "03/10 09:45")
            << "code " << code;
    }
}

TEST(EventFrameToRecordTest, FrameDayAfterTodayBelongsToThePreviousMonth) {
    // When today's day equals the frame's day, the frame belongs to this month. When today is
    // earlier, it belongs to the previous month, and in month 1 that wraps to month 12.
    const PanelFrame frame = frameOf("AF 05 0A 6C 9E 00 00 00 00 00 00 00 00 00 00");  // day 14
    struct Case {
        LocalTime now;
        const char *time;
    } cases[] = {
        {{3, 14, 0, 0}, "03/14 12:30"},
        {{3, 13, 0, 0}, "02/14 12:30"},
        {{1, 2, 0, 0}, "12/14 12:30"},
    };
    for (const auto &c : cases) EXPECT_EQ(timeOf(EventFrameToRecord(frame, c.now)), c.time);
}

TEST(EventFrameToRecordTest, InternalFramesGiveNoData) {
    // The record's line stays 0 although the frame is built with 6, and its time is kNow.
    const EventRecord record = EventFrameToRecord(PanelFrame::connectionLost(6), kNow);
    EXPECT_EQ(record.line, 0);
    EXPECT_EQ(record.address, 0xFB);
    EXPECT_EQ(record.code, 0x65);
    EXPECT_EQ(timeOf(record), "03/10 09:45");
    EXPECT_EQ(record.data_length, 0);
    // Address 0xFB wins over the code's own data rule.
    EXPECT_EQ(EventFrameToRecord(PanelFrame::errorAnswer(7), kNow).data_length, 0);
}

// For answer codes 85..95, with or without bit 7, the address is the caller's argument, not byte
// 1, and the time is always kNow. The reported code has bit 7 dropped.
TEST(AnswerFrameToRecordTest, AnswerRowsTakePcTimeAndTheGivenAddress) {
    const DataRow rows[] = {
        {{85}, 15, "31 32 33 34 35"},  // zone, flags, state, block type, timer
        {{89, 94}, 15, "31 32 33 34"},
        {{86}, 15, "31 32 33 34 35 36 37 38 39 3A"},  // section, quarter, eight mask bytes
        {{90, 93}, 15, "31"},
        {{91}, 15, "31 32 33 34 35 36 37 38 39 3A"},
        {{92}, 15, "31 32 33 34 35 36"},
        {{95}, 15, "31 32 33"},
    };
    for (const DataRow &row : rows)
        for (uint8_t code : row.codes)
            for (uint8_t codeByte : {code, static_cast<uint8_t>(code | 0x80)}) {
                const EventRecord record = AnswerFrameToRecord(patterned(codeByte, row.n), kNow, 7);
                EXPECT_EQ(record.line, 0);
                EXPECT_EQ(record.address, 7);
                EXPECT_EQ(record.code, code);
                EXPECT_EQ(timeOf(record), "03/10 09:45");
                EXPECT_EQ(dataHex(record), row.data) << int(codeByte);
            }
    // dataHex stops at data_length, so the raw array is read directly here.
    EXPECT_EQ(AnswerFrameToRecord(patterned(95, 15), kNow, 7).data[3], 0x34);  // byte 6 rides beyond the length
}

// What the buffer holds past a frame's length (a longer frame read before it) never reaches the
// record: bytes a short frame does not carry read as zero.
TEST(FrameToRecordTest, BytesPastTheFrameReadAsZero) {
    // Each buffer is filled with 0xEE past the frame's length, so any EE in the data would mean
    // the decoder read past the frame. In "A4 05 06 12", code 6 takes byte 4 first; that byte lies
    // past the frame, so it reads 00.
    const struct {
        const char *frame;
        bool answer;
        const char *data;
    } cases[] = {
        {"A9 05 55 01 02 03 04 05 F0", true, "01 02 03 04 05"},  // zone answer: checksum not data
        {"A8 05 55 01 02 03 04 F0", true, "01 02 03 04 F0"},     // one short: up to the checksum
        {"A6 05 04 01 02 F0", false, "01 02 F0 00 00"},
        {"A4 05 06 12", false, "00 12"},
        {"A9 05 1A 00 00 00 00 F0", false, "00 00 00 00 00"},
    };
    for (const auto &c : cases) {
        PanelFrame frame = frameOf(c.frame);
        for (size_t i = frame.length(); i < PanelFrame::kBufferSize; ++i) frame.bytes[i] = 0xEE;
        const EventRecord record = c.answer ? AnswerFrameToRecord(frame, kNow, 5) : EventFrameToRecord(frame, kNow);
        EXPECT_EQ(dataHex(record), c.data) << c.frame;
    }
    // Code 10 takes its time from bytes 3 and 4; a frame of 3 bytes carries neither.
    PanelFrame stamped = frameOf("A3 05 0A EE EE");
    // The day, hour and minute read as zero because the time bytes are past the frame, while the
    // month still comes from kNow.
    EXPECT_EQ(timeOf(EventFrameToRecord(stamped, kNow)), "03/00 00:00");
}

TEST(AnswerFrameToRecordTest, OtherAnswerCodesAreEventFrames) {
    // A code outside the answer set is decoded as an event: the address comes from byte 1 (5), not
    // from the argument 9, and the line is 0.
    const EventRecord record = AnswerFrameToRecord(patterned(5, 8), kNow, 9);
    EXPECT_EQ(record.line, 0);
    EXPECT_EQ(record.address, 5);
    EXPECT_EQ(dataHex(record), "31 32 33 34");
}

// One stored-message frame with its expected record; why labels any failure.
struct MessageCase {
    const char *why;
    const char *frame;
    uint16_t address;
    uint16_t code;
    const char *time;
    const char *data;
};

// Byte 5 carries the month and the kind. Kinds 0 and 1 become internal records at 0xFB with their
// own codes. Kind 2 becomes code 21 at a unit address taken from the zone. Every other kind keeps
// code 0x57 at 0xFB, with the kind first and then a kind-dependent number of the following bytes.
// The D7 case shows that a code byte with bit 7 set is handled the same way.
TEST(AnswerFrameToRecordTest, StoredMessageInElevenBytes) {
    // Bytes 3, 4 = 4E AC: day 14, hour 12, minute 21; byte 5 = month 4 and the kind.
    const MessageCase cases[] = {
        {"kind 0", "AB 05 57 4E AC 40 11 0E 00 07 00", 0xFB, 0x61, "04/14 12:21", ""},
        {"kind 1", "AB 05 57 4E AC 41 11 0E 00 07 00", 0xFB, 0x6A, "04/14 12:21", ""},
        {"kind 2: zone 14 is unit 4, bit 2", "AB 05 57 4E AC 42 11 0E 00 07 00", 4, 21, "04/14 12:21", "04"},
        {"kind 3", "AB 05 57 4E AC 43 11 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "03 11 0E"},
        {"kind 6", "AB 05 D7 4E AC 46 11 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "06 11 0E"},
        {"kind 7", "AB 05 57 4E AC 47 11 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "07 11"},
        {"kind 9", "AB 05 57 4E AC 49 11 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "09 11"},
        {"kind 10", "AB 05 57 4E AC 4A 11 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "0A 11"},
        {"kind 13", "AB 05 57 4E AC 4D 00 00 00 07 00", 0xFB, 0x57, "04/14 12:21", "0D 00"},
        {"kind 15", "AB 05 57 4E AC 4F 22 0E 00 07 00", 0xFB, 0x57, "04/14 12:21", "0F 22"},
    };
    for (const auto &c : cases) {
        const EventRecord record = AnswerFrameToRecord(frameOf(c.frame), kNow, 5);
        EXPECT_EQ(record.address, c.address) << c.why;
        EXPECT_EQ(record.code, c.code) << c.why;
        EXPECT_EQ(timeOf(record), c.time) << c.why;
        EXPECT_EQ(dataHex(record), c.data) << c.why;
    }
}

TEST(AnswerFrameToRecordTest, StoredMessageInThirteenBytesHasBcdTime) {
    // In the 13-byte form, the record's time matches bytes 3..6 read as BCD, the address is the
    // caller's 5, and three data bytes follow.
    const EventRecord record = AnswerFrameToRecord(frameOf("AD 05 57 12 31 23 59 01 02 03 04 00 09 00"), kNow, 5);
    EXPECT_EQ(record.address, 5);
    EXPECT_EQ(record.code, 0x57);
    EXPECT_EQ(timeOf(record), "12/31 23:59");
    EXPECT_EQ(dataHex(record), "01 02 03");
    EXPECT_EQ(record.data[3], 0x04);  // byte 10 rides beyond the length
}

TEST(AnswerFrameToRecordTest, StoredMessageOfOtherLengthSetsOnlyTheCode) {
    // Compared as raw memory, so every field except address and code, the time included, must be
    // zero.
    EventRecord expected{};
    expected.address = 5;
    expected.code = 0x57;
    const EventRecord record = AnswerFrameToRecord(patterned(0x57, 12), kNow, 5);
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

// Messages of several kinds in a row: each record holds its own frame's data, never the one
// decoded before it.
TEST(AnswerFrameToRecordTest, EachMessageCarriesItsOwnData) {
    // The data lengths run 3, then 2, then 2, so any bytes left from the previous record would
    // show in the shorter ones.
    const struct {
        const char *frame;
        const char *data;
    } sequence[] = {
        {"AB 05 57 4E AC 45 09 00 00 07 00", "05 09 00"},  // zone 9 disarmed
        {"AB 05 57 4E AC 4D 00 00 00 08 00", "0D 00"},
        {"AB 05 57 4E AC 4B 00 00 00 09 00", "0B 00"},
    };
    for (const auto &m : sequence) EXPECT_EQ(dataHex(AnswerFrameToRecord(frameOf(m.frame), kNow, 5)), m.data) << m.frame;
}

}  // namespace
}  // namespace lintra
