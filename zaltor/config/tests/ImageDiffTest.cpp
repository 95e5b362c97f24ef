/*
 * Tests compareWithPanel, which compares the image the program means to write with the image read
 * back from a panel. It returns one text line per difference, plus a separate list of things the
 * read could not check. A base image with two blocks, 20 zones, the sensor zone numbered 17 and
 * one card is first compared with itself, which must give two empty lists. Each case then changes
 * one or both of two fresh copies and expects the exact lines in both lists.
 */
#include "zaltor/config/ImageDiff.h"

#include <gtest/gtest.h>

namespace zaltor {
namespace {

using Lines = std::vector<std::string>;

// Blocks are given as number, address and type name. The messages show addresses in decimal, type
// names as type codes, the grd flag and card bytes as two-digit hex, and the delay in decimal.
TEST(ImageDiffTest, EachDifferenceIsOneLineNamingWhereWhatAndBothValues) {
    ConfigImage written;
    written.blocks = {{1, 0x12, "M35"}, {2, 0x13, "M36"}};
    written.zoneCount = 20;
    // This zone sits in slot 16 but the messages call it zone 17, because zones are reported and
    // matched by zoneNumber. With zoneCount 20 the read reaches it; dropping the count to 16 moves
    // it into notChecked.
    written.zones[16] = {.kind = kSensorZone, .grd = 3, .delaySns = 10, .zoneNumber = 17};
    // The card message shows four bytes starting at index 2, so 0x12 appears as "12 00 00 00".
    // Other cases expect byte 1 (the user number) and byte 9 to be ignored.
    written.cards[5][2] = 0x12;
    const ImageComparison same = compareWithPanel(written, written);
    EXPECT_TRUE(same.differences.empty() && same.notChecked.empty());

    struct Case {
        const char *name;
        void (*change)(ConfigImage &written, ConfigImage &read);
        Lines differences;
        Lines notChecked = {};
    };
    const Case cases[] = {
        {"flags", [](ConfigImage &, ConfigImage &r) { r.zones[16].grd = 1; },
         {"зона 17: grd 03 в базе данных, 01 в панели"}},
        {"delay", [](ConfigImage &, ConfigImage &r) { r.zones[16].delaySns = 0; },
         {"зона 17: задержка срабатывания 10 в базе данных, 0 в панели"}},
        {"zones by number, not by slot",
         [](ConfigImage &w, ConfigImage &r) {
             // The two copies hold the same two zones in swapped slots, and the expected result is
             // no difference, since zones are paired by number.
             w.zones[0] = {.grd = 1, .zoneNumber = 2};
             w.zones[1] = {.inv = 1, .zoneNumber = 1};
             r.zones[0] = {.inv = 1, .zoneNumber = 1};
             r.zones[1] = {.grd = 1, .zoneNumber = 2};
         },
         {}},
        {"a number given twice: the later slot is the one written last",
         [](ConfigImage &w, ConfigImage &) { w.zones[0] = {.inv = 1, .zoneNumber = 17}; }, {}},
        {"a zone the read does not reach",
         [](ConfigImage &w, ConfigImage &) { w.zones[40] = {.grd = 1, .zoneNumber = 41}; }, {},
         {"зоны 41: их номер больше числа зон панели (20), чтение до них не доходит"}},
        {"zone count",
         [](ConfigImage &, ConfigImage &r) { r.zoneCount = 16; },
         {"панель: число зон 20 в базе данных, 16 в панели"},
         {"зоны 17: их номер больше числа зон панели (16), чтение до них не доходит"}},
        {"zone count cut as the write cuts it",
         [](ConfigImage &w, ConfigImage &r) { w.zoneCount = 250, r.zoneCount = 200; }, {}},
        {"block", [](ConfigImage &, ConfigImage &r) { r.blocks[1].address = 0x14; },
         {"блок 2: адрес 19 в базе данных, 20 в панели"}},
        {"missing block", [](ConfigImage &, ConfigImage &r) { r.blocks.pop_back(); },
         {"порядок опроса: блоков 2 в базе данных, 1 в панели"}},
        {"block type", [](ConfigImage &, ConfigImage &r) { r.blocks[0].typeName = "M31"; },
         {"блок 1: код типа 160 в базе данных, 66 в панели"}},
        {"M39 reads back as M32, its P03 entry not at all",
         [](ConfigImage &w, ConfigImage &r) { w.blocks[1].typeName = "M39", r.blocks[1].typeName = "M32"; }, {},
         {"таблица P03 (блоки M39 2): ни одна команда чтения её не возвращает"}},
        {"empty slots after the last block",
         [](ConfigImage &, ConfigImage &r) { r.blocks.resize(50, {0, 0xFFFF, "M31"}); }, {}},
        {"a block behind empty slots",
         [](ConfigImage &, ConfigImage &r) {
             // 49 entries of number 0 and address 0xFFFF stand for empty poll slots. Alone they
             // count as nothing. A real block at slot 50 behind them makes the panel's count 50.
             r.blocks.resize(49, {0, 0xFFFF, "M31"});
             r.blocks.push_back({50, 0x20, "M31"});
         },
         {"порядок опроса: блоков 2 в базе данных, 50 в панели"}},
        {"blocks beyond the poll slots read",
         [](ConfigImage &w, ConfigImage &r) {
             // The written image has 52 blocks but the read stops at 50. Blocks 51 and 52 land in
             // notChecked rather than in the differences.
             w.blocks.resize(52, {0, 0x30, "M31"});
             r.blocks.assign(w.blocks.begin(), w.blocks.begin() + 50);
         },
         {}, {"блоки 51, 52: за 50-м местом порядка опроса, чтение до них не доходит"}},
        {"card", [](ConfigImage &, ConfigImage &r) { r.cards[5][2] = 0; },
         {"пользователь 5: карта 12 00 00 00 в базе данных, 00 00 00 00 в панели"}},
        {"user 0's password is never written", [](ConfigImage &, ConfigImage &r) { r.passwords[0][2] = 0x12; }, {}},
        {"user number in a read key", [](ConfigImage &, ConfigImage &r) { r.passwords[5][1] = 5; }, {}},
        {"key bytes never sent", [](ConfigImage &, ConfigImage &r) { r.cards[5][9] = 7; }, {}},
        {"slot bookkeeping the panel does not keep", [](ConfigImage &, ConfigImage &r) { r.zones[16].kind = kNoData; },
         {}},
        {"section", [](ConfigImage &, ConfigImage &r) { r.sections[3][1][4] = 0x80; },
         {"раздел 3 четверть 2: маска 00 00 00 00 00 00 00 00 в базе данных, 00 00 80 00 00 00 00 00 в панели"}},
    };
    // Every case starts from new copies of written, so one case's changes never reach the next.
    // SCOPED_TRACE puts the case name on any failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage expected = written;
        ConfigImage read = written;
        // The first argument is the written copy and the second the read copy, matching
        // compareWithPanel's argument order.
        c.change(expected, read);
        const ImageComparison found = compareWithPanel(expected, read);
        EXPECT_EQ(found.differences, c.differences);
        EXPECT_EQ(found.notChecked, c.notChecked);
    }
}

}  // namespace
}  // namespace zaltor
