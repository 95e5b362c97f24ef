/*
 * Tests buildFromDatabase against a SQLite site database filled through row builders. The tests
 * cover which CTAB rows become blocks, how zone slots are numbered and filled from sensor and
 * channel rows, and the 200-slot limit. They also cover progress and abort, a flag cleared before
 * the build starts, and which database faults end in kDatabaseError. Each case starts from a fresh
 * database holding the panel's own CTAB row, runs a full build and compares the image field by
 * field.
 */
#include "zaltor/config/dbbuild/DbBuild.h"

#include "zaltor/config/dbbuild/tests/RecordingUi.h"
#include "zaltor/config/dbbuild/tests/SiteDb.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>

namespace zaltor {

// Readable failures for the image's records.
void PrintTo(const BlcRecord &b, std::ostream *os) {
    *os << "{p03 " << b.p03Number << ", addr " << b.address << ", '" << b.typeName << "'}";
}
// gtest finds these PrintTo overloads in the records' namespace, so a failed comparison prints
// each field; the unary + prints the uint8_t values as numbers rather than characters.
void PrintTo(const ZoneSlot &z, std::ostream *os) {
    *os << "{kind " << z.kind << ", in block " << +z.numberInBlock << ", grd " << +z.grd << ", inv "
        << +z.inv << ", sh " << +z.shContr << ", sns " << +z.delaySns << ", set " << +z.delaySet
        << ", auto " << +z.autoSet << ", zone " << +z.zoneNumber << "}";
}

namespace dbbuild {
namespace {

using namespace tests;

constexpr int kPanel = 10;

// A slot with no row: kind 0, flags and delays 0, written under its own slot number.
ZoneSlot noRow(int numberInBlock, int slot) {
    // Mirrors emptySlot: for example, noRow(2, 4) is the second zone of a block that landed on
    // slot 4.
    ZoneSlot z;
    z.numberInBlock = static_cast<uint8_t>(numberInBlock);
    z.zoneNumber = static_cast<uint8_t>(slot);
    return z;
}

// The seven values follow the sensorRow column order: grd, inv, shContr, delaySns, delaySet,
// autoSet, zone number. A control channel fills only grd, shContr and the zone number.
ZoneSlot zone(ZoneSlotKind kind, int inBlock, std::array<int, 7> fields) {
    auto [grd, inv, sh, sns, set, autoSet, number] = fields;
    return {kind,
            static_cast<uint8_t>(inBlock),
            static_cast<uint8_t>(grd),
            static_cast<uint8_t>(inv),
            static_cast<uint8_t>(sh),
            static_cast<uint8_t>(sns),
            static_cast<uint8_t>(set),
            static_cast<uint8_t>(autoSet),
            static_cast<uint8_t>(number)};
}

// One build, with its expected block list, its zone count and its non-default slots.
struct BlocksCase {
    const char *name;
    std::vector<std::string> rows;  // besides the panel's own CTAB row
    std::vector<BlcRecord> blocks;
    int zoneCount;
    std::map<int, ZoneSlot> zoneSlots;  // every other slot stays as reset
};

TEST(DbBuild, BlocksAndTheirZoneSlots) {
    // Worked traces. In the second case the rows come back ordered by N (11 M99, 12 m31, 13 M31),
    // the parent-20 row is left out, a NULL address reads 0, and only the exact name M31 takes its
    // two slots, so zoneCount is 2. In the third case M31 takes slots 1-2 and M32 takes slots 3-6;
    // M32 has no row for zone 2, so slot 4 is noRow(2, 4). In the M39 case the sensor row of block
    // 11 is ignored and M35 takes no slot, so M31 continues at slot 5.
    const BlocksCase cases[] = {
        {"no block rows: an empty block list", {}, {}, 0, {}},
        {"only the panel's blocks, by N; types compared exactly, unknown ones take no slot",
         {ctabRow(13, kPanel, "M31", "4660"), ctabRow(11, kPanel, "M99", "1"),
          ctabRow(12, kPanel, "m31", "NULL"), ctabRow(21, 20, "M31", "7")},
         {{0, 1, "M99"}, {0, 0, "m31"}, {0, 4660, "M31"}},
         2,
         {{1, noRow(1, 1)}, {2, noRow(2, 2)}}},
        {"sensor rows land in their fields; a zone without a row takes its slot's own number",
         {ctabRow(11, kPanel, "M31"), ctabRow(12, kPanel, "M32"),
          sensorRow(11, 1, "1, 0, 1, 30, 45, 0, 17"), sensorRow(11, 2, "0, 1, 0, 5, 6, 1, 18"),
          sensorRow(12, 1, "1, 1, 1, 0, 0, 1, 19"), sensorRow(12, 3, "0, 0, 0, 0, 0, 0, 21"),
          sensorRow(12, 4, "0, 0, 0, 0, 0, 0, 22")},
         {{0, 0, "M31"}, {0, 0, "M32"}},
         6,
         {{1, zone(kSensorZone, 1, {1, 0, 1, 30, 45, 0, 17})},
          {2, zone(kSensorZone, 2, {0, 1, 0, 5, 6, 1, 18})},
          {3, zone(kSensorZone, 1, {1, 1, 1, 0, 0, 1, 19})},
          {4, noRow(2, 4)},
          {5, zone(kSensorZone, 3, {0, 0, 0, 0, 0, 0, 21})},
          {6, zone(kSensorZone, 4, {0, 0, 0, 0, 0, 0, 22})}}},
        {"M39 then M35: P03 numbers 1 and 2, four row-less slots and none; the slots go on after "
         "them",
         {ctabRow(11, kPanel, "M39", "5"), ctabRow(12, kPanel, "M35", "6"),
          ctabRow(13, kPanel, "M31"), sensorRow(11, 1, "1, 1, 1, 9, 9, 1, 99")},
         {{1, 5, "M39"}, {2, 6, "M35"}, {0, 0, "M31"}},
         6,
         {{1, noRow(1, 1)},
          {2, noRow(2, 2)},
          {3, noRow(3, 3)},
          {4, noRow(4, 4)},
          {5, noRow(1, 5)},
          {6, noRow(2, 6)}}},
        {"a control block reads its channels, not sensor rows",
         {ctabRow(11, kPanel, "M33"), channelRow(1, 11, 1, "1, 0, 9"),
          sensorRow(11, 2, "1, 1, 1, 9, 9, 1, 99"), channelRow(2, 11, 2, "0, 1, 10")},
         {{0, 0, "M33"}},
         2,
         {{1, zone(kControlChannel, 1, {1, 0, 0, 0, 0, 0, 9})},
          {2, zone(kControlChannel, 2, {0, 0, 1, 0, 0, 0, 10})}}},
        {"a control channel without a row",
         {ctabRow(11, kPanel, "M33"), channelRow(1, 11, 1, "1, 1, 9")},
         {{0, 0, "M33"}},
         2,
         {{1, zone(kControlChannel, 1, {1, 0, 1, 0, 0, 0, 9})}, {2, noRow(2, 2)}}},
        {"any non-zero flag is set; numbers up to the end of their byte",
         {ctabRow(11, kPanel, "M31", "65535"), sensorRow(11, 1, "2, -1, 256, 0, 255, 0, 255"),
          sensorRow(11, 2, "0, 0, 0, 0, 0, 65536, 200")},
         {{0, 65535, "M31"}},
         2,
         {{1, zone(kSensorZone, 1, {1, 1, 1, 0, 255, 0, 255})},
          {2, zone(kSensorZone, 2, {0, 0, 0, 0, 0, 1, 200})}}},
        {"a row of nulls: flags 0 and zone number 0, so the slot is not written",
         {ctabRow(11, kPanel, "M31"), sensorRow(11, 1, "NULL, NULL, NULL, NULL, NULL, NULL, NULL")},
         {{0, 0, "M31"}},
         2,
         {{1, zone(kSensorZone, 1, {0, 0, 0, 0, 0, 0, 0})}, {2, noRow(2, 2)}}},
    };
    for (const BlocksCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = sqliteSite();
        // The panel's own row has address -3. If it were taken as one of its own blocks, the range
        // check would fail the build, so the kBuilt result also shows that it is not.
        site->run({ctabRow(kPanel, 1, "Пульт M50", "-3")});
        site->run(c.rows);
        ConfigImage image;
        RunningOperation op;
        const BuildResult result = buildFromDatabase(site->db(), kPanel, image, op.ui, op.state);
        ASSERT_EQ(result.status, BuildStatus::kBuilt) << result.error.toStdString();
        EXPECT_EQ(image.blocks, c.blocks);
        EXPECT_EQ(image.zoneCount, c.zoneCount);
        // Every one of the 200 slots is checked, so a stray write to an unlisted slot fails the
        // test too.
        for (int s = 1; s <= ConfigImage::kZoneSlots; ++s) {
            const auto expected = c.zoneSlots.find(s);
            EXPECT_EQ(image.zones[s - 1],
                      expected == c.zoneSlots.end() ? ZoneSlot{} : expected->second)
                << "slot " << s;
        }
    }
}

// 24 M36 blocks take slots 1-192, the M32 takes 193-196 and the last M36 takes 197-204. Slot 200
// is therefore that block's zone 4, and slot 201 is its zone 5.
TEST(DbBuild, SlotsPast200AreCountedButNeitherReadNorStored) {
    auto site = sqliteSite();
    std::vector<std::string> rows{ctabRow(kPanel, 1, "Пульт M50")};
    for (int n = 1; n <= 24; ++n) rows.push_back(ctabRow(100 + n, kPanel, "M36"));  // slots 1..192
    rows.push_back(ctabRow(125, kPanel, "M32"));                                    // 193..196
    rows.push_back(ctabRow(126, kPanel, "M36"));                                    // 197..204
    rows.push_back(sensorRow(126, 4, "1, 0, 0, 0, 0, 0, 200"));                     // slot 200
    // Slot 201's row would stop the build with an error if it were read.
    rows.push_back(sensorRow(126, 5, "'not a number', 0, 0, 0, 0, 0, 201"));
    site->run(rows);

    ConfigImage image;
    RunningOperation op;
    const BuildResult result = buildFromDatabase(site->db(), kPanel, image, op.ui, op.state);
    ASSERT_EQ(result.status, BuildStatus::kBuilt) << result.error.toStdString();
    // All 204 slots are counted and all 26 blocks are kept, even though only 200 slots are stored.
    EXPECT_EQ(image.zoneCount, 204);
    EXPECT_EQ(image.blocks.size(), 26u);
    // zones[195] is slot 196, the M32's fourth zone, which has no row; zones[196] is the first
    // zone of the last M36.
    EXPECT_EQ(image.zones[195], noRow(4, 196));
    EXPECT_EQ(image.zones[196], noRow(1, 197));
    EXPECT_EQ(image.zones[199], zone(kSensorZone, 4, {1, 0, 0, 0, 0, 0, 200}));
}

TEST(DbBuild, ShowsEachBlockAndStopsBeforeTheNextOnceAborted) {
    auto site = sqliteSite();
    site->run({ctabRow(kPanel, 1, "Пульт M50"), ctabRow(11, kPanel, "M31"),
               ctabRow(12, kPanel, "M31"), ctabRow(13, kPanel, "M31"), clientRow(1, "'12AB'"),
               userRow(kPanel, 1, "4", "1234"), sectionRow(kPanel, 1, 1)});
    // The constant is the built-in text of SERV_RS_ReadingBlockInfo, and the texts shown below are
    // compared against it.
    const std::string text(kBlockProgressText);
    EXPECT_EQ(text, "Читается информация о блоке №");

    RunningOperation whole;
    ConfigImage image;
    ASSERT_EQ(buildFromDatabase(site->db(), kPanel, image, whole.ui, whole.state).status,
              BuildStatus::kBuilt);
    // Each block's progress carries its 1-based position in the poll order and the same text.
    const std::vector<std::pair<int, std::string>> three{{1, text}, {2, text}, {3, text}};
    EXPECT_EQ(whole.ui.shown, three);
    EXPECT_TRUE(whole.ui.messages.empty());

    shell::OperationState state{.operation = true};
    RecordingUi abortAtSecond(state, 2);
    ConfigImage stopped;
    EXPECT_EQ(buildFromDatabase(site->db(), kPanel, stopped, abortAtSecond, state).status,
              BuildStatus::kStopped);
    // Two progress calls and two blocks: the second block is still added after its progress call,
    // and the stop comes at the check before the third.
    EXPECT_EQ(abortAtSecond.shown.size(), 2u);
    EXPECT_EQ(stopped.blocks.size(), 2u);
    EXPECT_EQ(stopped.cards, ConfigImage{}.cards) << "users are not read once stopped";
    EXPECT_EQ(stopped.sections, ConfigImage{}.sections);
}

// The flag is already false on entry, as after a failed connection. Nothing is shown and the image
// is not even reset, so the zoneCount of 7 survives.
TEST(DbBuild, AClearedFlagReadsNothingAndLeavesTheImage) {
    auto site = sqliteSite();
    site->run({ctabRow(kPanel, 1, "Пульт M50"), ctabRow(11, kPanel, "M31")});
    shell::OperationState failedConnection{.operation = false};
    RecordingUi ui(failedConnection);
    ConfigImage image;
    image.zoneCount = 7;
    EXPECT_EQ(buildFromDatabase(site->db(), kPanel, image, ui, failedConnection).status,
              BuildStatus::kStopped);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(image.zoneCount, 7);
}

struct ErrorCase {
    const char *name;
    std::vector<std::string> rows;
    BuildStatus status;
    const char *errorNames;  // a word the error must contain
};

// Missing tables fail only when a block needs them, since the zone queries are prepared on first
// use. A value outside its field's range fails with the row, column, value and limit. A missing
// user or section table or column fails the build rather than leaving the cards, passwords or
// sections blank.
TEST(DbBuild, DatabaseErrors) {
    const ErrorCase cases[] = {
        {"no CTAB", {"DROP TABLE CTAB"}, BuildStatus::kDatabaseError, "CTAB"},
        {"no SNSTAB under a sensor block",
         {ctabRow(11, kPanel, "M32"), "DROP TABLE SNSTAB"},
         BuildStatus::kDatabaseError,
         "SNSTAB"},
        {"no DEVTAB under a control block",
         {ctabRow(11, kPanel, "M33"), "DROP TABLE DEVTAB"},
         BuildStatus::kDatabaseError,
         "DEVTAB"},
        {"no DEVTAB and no control block",
         {ctabRow(11, kPanel, "M32"), "DROP TABLE DEVTAB"},
         BuildStatus::kBuilt,
         ""},
        {"no SNSTAB and only row-less types",
         {ctabRow(11, kPanel, "M39"), "DROP TABLE SNSTAB"},
         BuildStatus::kBuilt,
         ""},
        {"a text in a zone's flag",
         {ctabRow(11, kPanel, "M31"), sensorRow(11, 2, "'yes', 0, 0, 0, 0, 0, 2")},
         BuildStatus::kDatabaseError,
         "GRD"},
        {"a text in a channel's zone number",
         {ctabRow(11, kPanel, "M33"), channelRow(1, 11, 1, "1, 1, 'x9'")},
         BuildStatus::kDatabaseError,
         "ZONENUMBER"},
        {"a text in a block's address",
         {ctabRow(11, kPanel, "M31", "'1F'")},
         BuildStatus::kDatabaseError,
         "ADDR"},
        // A value that does not fit its command is refused, not cut to its low bytes.
        {"a delay of 300 s",
         {ctabRow(11, kPanel, "M31"), sensorRow(11, 2, "1, 0, 0, 0, 300, 0, 2")},
         BuildStatus::kDatabaseError,
         "SNSTAB TCN=11 INN=2: значение поля DELAYSET=300 вне диапазона 0..255"},
        {"a zone number of 256",
         {ctabRow(11, kPanel, "M31"), sensorRow(11, 1, "1, 0, 0, 0, 0, 0, 256")},
         BuildStatus::kDatabaseError,
         "ZONENUMBER=256"},
        {"a negative triggering delay",
         {ctabRow(11, kPanel, "M31"), sensorRow(11, 1, "1, 0, 0, -1, 0, 0, 1")},
         BuildStatus::kDatabaseError,
         "DELAYSNS=-1"},
        {"a channel's zone number of 300",
         {ctabRow(11, kPanel, "M33"), channelRow(1, 11, 2, "1, 1, 300")},
         BuildStatus::kDatabaseError,
         "DEVTAB TCN=11 OUTN=2: значение поля ZONENUMBER=300"},
        {"a block address of 65536",
         {ctabRow(11, kPanel, "M31", "65536")},
         BuildStatus::kDatabaseError,
         "CTAB N=11: значение поля ADDR=65536 вне диапазона 0..65535"},
        {"no CTAB.ADDR column",
         {"ALTER TABLE CTAB RENAME COLUMN ADDR TO ADDRESS",
          "INSERT INTO CTAB (N, PARENT, CTYPE) VALUES (11, 10, 'M31')"},
         BuildStatus::kDatabaseError,
         "ADDR"},
        // A table that cannot be read would write every card, password or section empty.
        {"no PULTUSERS", {"DROP TABLE PULTUSERS"}, BuildStatus::kDatabaseError, "PULTUSERS"},
        {"no PULTUSERS.PASSW column",
         {clientRow(1, "'12AB'"), userRow(kPanel, 1, "1", "1234"),
          "ALTER TABLE PULTUSERS RENAME COLUMN PASSW TO PASSWORD"},
         BuildStatus::kDatabaseError,
         "PASSW"},
        {"no PULTSECTIONS", {"DROP TABLE PULTSECTIONS"}, BuildStatus::kDatabaseError, "PULTSECTIONS"},
        {"no PULTSECTIONS.SNUMBER column",
         {sectionRow(kPanel, 1, 1), "ALTER TABLE PULTSECTIONS RENAME COLUMN SNUMBER TO SECTION"},
         BuildStatus::kDatabaseError,
         "SNUMBER"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = sqliteSite();
        // Every case starts from a database holding only the panel's own row and then applies its
        // own statements, including DROP and ALTER ones.
        site->run({ctabRow(kPanel, 1, "Пульт M50")});
        site->run(c.rows);
        ConfigImage image;
        RunningOperation op;
        const BuildResult result = buildFromDatabase(site->db(), kPanel, image, op.ui, op.state);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(op.ui.messages.empty()) << "the caller reports the error";
        // An empty errorNames is contained in any text; the next check then requires the error to
        // be empty exactly when the status is kBuilt.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.errorNames)))
            << result.error.toStdString();
        EXPECT_EQ(result.error.isEmpty(), c.status == BuildStatus::kBuilt)
            << result.error.toStdString();
    }
}

}  // namespace
}  // namespace dbbuild
}  // namespace zaltor
