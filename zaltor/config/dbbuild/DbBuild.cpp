/*
 * Fills a ConfigImage for one panel from the site database. Each CTAB row under the panel becomes
 * a block entry in query order. Each zone of a known block type takes the next of the image's zone
 * slots and is filled from its SNSTAB or DEVTAB row, or is left empty under its own slot number
 * when it has no row. ImageBuilder keeps its slot and P03 counters across blocks, so slot numbers
 * run on from one block into the next. Users and sections are loaded after the last block, and any
 * DbError becomes a kDatabaseError result.
 */
#include "zaltor/config/dbbuild/DbBuild.h"

#include "zaltor/config/BlockTypes.h"
#include "zaltor/config/dbbuild/BuildQueries.h"
#include "zaltor/config/dbbuild/SectionRows.h"
#include "zaltor/config/dbbuild/SqlRun.h"
#include "zaltor/config/dbbuild/SqlValues.h"
#include "zaltor/config/dbbuild/UserRows.h"

#include <QSqlQuery>

#include <optional>
#include <utility>

namespace zaltor::dbbuild {
namespace {

// M35, like M39, has no zone rows of its own and takes a P03 number.
constexpr int kM35BlockType = 6;

QString qtFormat(const i18n::TNamedText &named, std::initializer_list<std::string_view> args) {
    return QString::fromStdString(i18n::format(named, args));
}

// integerOrZero gives no value for a text such as 'yes' or '1F', and the build then stops naming
// the column and the value it read; the tests expect a NULL to read as 0.
int64_t integerField(const QSqlQuery &row, const QString &column) {
    const QVariant value = field(row, column);
    const auto n = integerOrZero(value);
    if (!n) throw DbError{qtFormat(texts::SERV_RS_FieldNotInteger, {column.toStdString(), value.toString().toStdString()})};
    return *n;
}

// A value must fit the field its command carries: cut to its low bytes it would write another
// address, zone number or delay than the database holds. `where` names the row.
int64_t fieldWithin(const QSqlQuery &row, const QString &column, int64_t max, const std::string &where) {
    // The range check comes before any cast. A DELAYSET of 300 against a max of 255 throws with
    // "SNSTAB TCN=11 INN=2", the column, 300 and 255, where a cast would have written 44.
    const int64_t n = integerField(row, column);
    if (n < 0 || n > max)
        throw DbError{qtFormat(texts::SERV_RS_FieldOutOfRange,
                               {where, column.toStdString(), std::to_string(n), std::to_string(max)})};
    return n;
}

uint8_t byteField(const QSqlQuery &row, const QString &column, const std::string &where) {
    return static_cast<uint8_t>(fieldWithin(row, column, 0xFF, where));
}
// There is no range check here: the tests expect any non-zero value, such as 2, -1 or 65536, to
// give a set flag.
uint8_t flagField(const QSqlQuery &row, const QString &column) {
    return flagOf(integerField(row, column));
}

// The zone or channel row of one block, prepared on first use: a site without control blocks
// needs no DEVTAB.
class ZoneRowQuery {
  public:
    ZoneRowQuery(const QSqlDatabase &db, const char *text, QString numberParameter)
        : db_(db), text_(text), numberParameter_(std::move(numberParameter)) {}

    // Positions on the row; false when the block has none for that number.
    bool find(int64_t block, int number) {
        // The statement is prepared only on the first find, so a missing DEVTAB or SNSTAB fails
        // only when a block actually needs a row from it.
        if (!query_) query_ = prepared(db_, text_);
        query_->bindValue(QStringLiteral(":N"), qlonglong(block));
        query_->bindValue(numberParameter_, number);
        execute(*query_);
        if (query_->next()) return true;
        checkEnd(*query_);
        return false;
    }
    const QSqlQuery &row() const { return *query_; }

  private:
    const QSqlDatabase &db_;
    const char *text_;
    QString numberParameter_;
    std::optional<QSqlQuery> query_;
};

class ImageBuilder {
  public:
    ImageBuilder(const QSqlDatabase &db, ConfigImage &image)
        : image_(image),
          sensors_(db, kSensorZoneQuery, QStringLiteral(":INN")),
          channels_(db, kControlChannelQuery, QStringLiteral(":OUTN")) {}

    // The address is checked against 0..65535 before the type is looked at, so a bad address stops
    // the build even for an unknown type. An unknown type (0) keeps its entry with the type name
    // as read, but takes no slot.
    void addBlock(const QSqlQuery &row) {
        const int64_t block = integerField(row, QStringLiteral("N"));
        BlcRecord &entry = image_.blocks.emplace_back();
        entry.address =
            static_cast<int32_t>(fieldWithin(row, QStringLiteral("ADDR"), 0xFFFF, "CTAB N=" + std::to_string(block)));
        entry.typeName = row.value(QStringLiteral("CTYPE")).toString().toStdString();
        const int type = blockTypeByDbName(entry.typeName);
        if (type == 0) return;
        // P03 numbers are counted in block order across both types, so an M39 followed by an M35
        // gets 1 and then 2.
        if (type == kP03BlockType || type == kM35BlockType) entry.p03Number = ++p03Count_;
        for (int number = 1; number <= blockTypeZones(type); ++number) {
            ZoneSlot *slot = takeSlot();
            // Past slot 200 the zone is counted but neither stored nor looked up, so the values in
            // its row are never checked.
            if (!slot) continue;
            if (type == kP03BlockType)
                emptySlot(*slot, number);
            else if (type == kControlBlockType)
                channelSlot(*slot, block, number);
            else
                sensorSlot(*slot, block, number);
        }
    }

    int slotsTaken() const { return slotsTaken_; }

  private:
    // Every slot taken is counted; one past slot 200 is not stored and its row not read.
    ZoneSlot *takeSlot() {
        ++slotsTaken_;
        return slotsTaken_ <= ConfigImage::kZoneSlots ? &image_.zones[slotsTaken_ - 1] : nullptr;
    }

    // A zone without a row is still written, under the number of its own slot.
    void emptySlot(ZoneSlot &slot, int number) {
        slot = ZoneSlot{};
        slot.numberInBlock = lowByte(number);
        slot.zoneNumber = lowByte(slotsTaken_);
    }

    // There is no reset here: the slot's kind, its number in the block and all seven row values
    // are set, with inv taken from the NC column.
    void sensorSlot(ZoneSlot &slot, int64_t block, int inn) {
        if (!sensors_.find(block, inn)) return emptySlot(slot, inn);
        const QSqlQuery &row = sensors_.row();
        const std::string where = "SNSTAB TCN=" + std::to_string(block) + " INN=" + std::to_string(inn);
        slot.kind = kSensorZone;
        slot.numberInBlock = lowByte(inn);
        slot.grd = flagField(row, QStringLiteral("GRD"));
        slot.inv = flagField(row, QStringLiteral("NC"));
        slot.shContr = flagField(row, QStringLiteral("SHCONTR"));
        slot.delaySns = byteField(row, QStringLiteral("DELAYSNS"), where);
        slot.delaySet = byteField(row, QStringLiteral("DELAYSET"), where);
        slot.autoSet = flagField(row, QStringLiteral("AUTOSET"));
        slot.zoneNumber = byteField(row, QStringLiteral("ZONENUMBER"), where);
    }

    // The slot is reset first because a channel sets only grd (from CAN_ACTIVE), shContr (from
    // CAN_CONTROL) and its zone number; inv, the delays and autoSet stay 0.
    void channelSlot(ZoneSlot &slot, int64_t block, int outn) {
        if (!channels_.find(block, outn)) return emptySlot(slot, outn);
        const QSqlQuery &row = channels_.row();
        const std::string where = "DEVTAB TCN=" + std::to_string(block) + " OUTN=" + std::to_string(outn);
        slot = ZoneSlot{};
        slot.kind = kControlChannel;
        slot.numberInBlock = lowByte(outn);
        slot.grd = flagField(row, QStringLiteral("CAN_ACTIVE"));
        slot.shContr = flagField(row, QStringLiteral("CAN_CONTROL"));
        slot.zoneNumber = byteField(row, QStringLiteral("ZONENUMBER"), where);
    }

    ConfigImage &image_;
    ZoneRowQuery sensors_;
    ZoneRowQuery channels_;
    int slotsTaken_ = 0;
    int p03Count_ = 0;
};

}  // namespace

BuildResult buildFromDatabase(const QSqlDatabase &db, int panel, ConfigImage &image,
                              shell::IEngineUi &ui, const shell::OperationState &state) {
    // The flag is checked before the reset, so a flag that is already cleared leaves the image
    // exactly as it was.
    if (!state.operation) return {BuildStatus::kStopped, {}};
    image.reset();
    try {
        ImageBuilder builder(db, image);
        QSqlQuery blocks = prepared(db, kBlocksQuery);
        blocks.bindValue(QStringLiteral(":N"), panel);
        execute(blocks);
        for (int position = 1; blocks.next(); ++position) {
            // The flag is checked before each block because the previous block's progress call may
            // have cleared it. Stopping keeps the blocks built so far and loads no users or
            // sections.
            if (!state.operation) return {BuildStatus::kStopped, {}};
            ui.progress(position, i18n::text(texts::SERV_RS_ReadingBlockInfo));
            builder.addBlock(blocks);
        }
        checkEnd(blocks);
        // This can exceed 200: 204 slots taken give a zoneCount of 204, with only 200 of them
        // stored.
        image.zoneCount = builder.slotsTaken();
        loadUsers(db, panel, image);
        loadSections(db, panel, image);
    } catch (const DbError &e) {
        return {BuildStatus::kDatabaseError, e.text};
    }
    return {};
}

}  // namespace zaltor::dbbuild
