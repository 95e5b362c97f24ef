/*
 * Reads the panel's user rows and writes, for each user number u in range, row u of the card table
 * and row u of the password table; a failed read or a missing column throws DbError.
 */
#include "zaltor/config/dbbuild/UserRows.h"

#include "zaltor/config/dbbuild/BuildQueries.h"
#include "zaltor/config/dbbuild/SqlRun.h"
#include "zaltor/config/dbbuild/SqlValues.h"
#include "zaltor/config/dbbuild/UserKeys.h"

#include <QSqlQuery>

#include <algorithm>

namespace zaltor::dbbuild {

void loadUsers(const QSqlDatabase &db, int panel, ConfigImage &image) {
    QSqlQuery query = prepared(db, kUsersQuery);
    query.bindValue(QStringLiteral(":N"), panel);
    execute(query);
    while (query.next()) {
        const auto user = rowNumber(field(query, QStringLiteral("TCN_N")));
        if (!user || *user < 0 || *user >= ConfigImage::kUsers) continue;
        const auto u = static_cast<uint8_t>(*user);

        KeyRow &card = image.cards[u];
        // Card rows carry 1 in byte 0 and password rows carry 0, and in both the user number
        // follows.
        card[0] = 1;
        card[1] = u;
        const auto code = cardCodeOf(field(query, QStringLiteral("NUM_KD")).toString());
        std::copy(code.begin(), code.end(), card.begin() + 2);

        KeyRow &password = image.passwords[u];
        password[0] = 0;
        password[1] = u;
        const auto passw = integerOrZero(field(query, QStringLiteral("PASSW")));
        // A PASSW that is not an integer, or one that passwordDigits refuses, leaves both digit
        // bytes at 0xFF.
        const auto digits = passw ? passwordDigits(*passw) : std::nullopt;
        password[2] = digits ? (*digits)[0] : 0xFF;
        password[3] = digits ? (*digits)[1] : 0xFF;
    }
    checkEnd(query);
}

}  // namespace zaltor::dbbuild
