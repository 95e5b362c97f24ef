/*
 * Reads the panel's section rows and ORs each zone's bit into its section's mask. Rows whose zone
 * is outside 1..200 or whose section is outside the image's range are skipped, and a failed read
 * throws DbError.
 */
#include "zaltor/config/dbbuild/SectionRows.h"

#include "zaltor/config/dbbuild/BuildQueries.h"
#include "zaltor/config/dbbuild/SqlRun.h"
#include "zaltor/config/dbbuild/SqlValues.h"

#include <QSqlQuery>

namespace zaltor::dbbuild {

void loadSections(const QSqlDatabase &db, int panel, ConfigImage &image) {
    QSqlQuery query = prepared(db, kSectionsQuery);
    query.bindValue(QStringLiteral(":N"), panel);
    execute(query);
    while (query.next()) {
        const auto zone = rowNumber(field(query, QStringLiteral("N")));
        const auto section = rowNumber(field(query, QStringLiteral("SNUMBER")));
        if (!zone || *zone < 1 || *zone > ConfigImage::kZoneSlots) continue;
        if (!section || *section < 0 || *section >= ConfigImage::kSections) continue;
        const SectionBit at = sectionBitOf(static_cast<int>(*zone));
        // The mask bytes start at index 2 of each quarter row, and ORing makes a duplicate row
        // harmless.
        image.sections[*section][at.quarter][2 + at.maskByte] |= at.bit;
    }
    checkEnd(query);
}

}  // namespace zaltor::dbbuild
