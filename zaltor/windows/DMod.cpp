/*
 * Supports the panel list window. TDMod holds at most one open site database, which connect or
 * adopt replaces and disconnect drops, and it runs the panel and block-count queries against it.
 * Each query returns none when there is no connection or the query fails. An empty vector means
 * the panel query ran but found no panels.
 */
#include "zaltor/windows/DMod.h"

#include <QSqlQuery>

namespace zaltor::windows {

namespace {

// QPanels, line by line.
const char *const kPanelsSql =
    "SELECT\n"
    "CT.N AS NCT,\n"
    "CT.PORT AS PORTCT,\n"
    "CT.LINE AS LINECT,\n"
    "CT.ADDR*(-1) AS ADDRCT,\n"
    "CT.OPIS AS OPISCT,\n"
    "C.OPIS AS PARCT\n"
    "FROM\n"
    "CTAB CT, CTAB C\n"
    "WHERE     CT.PARENT=C.N\n"
    "AND\n"
    "UPPER(CT.CTYPE)='ПУЛЬТ M50'\n"
    "ORDER BY CT.N";

const char *const kBlocksSql = "SELECT COUNT(*) AS NBL FROM CTAB WHERE PARENT=:NCT";

}  // namespace

// Driver names are compared exactly as written, and the names are sorted as QStrings.
QStringList usableAliases(const shell::TAliasList &aliases) {
    QStringList names;
    for (const std::string &name : aliases.names()) {
        const auto entry = aliases.find(name);
        const QString driver = entry ? QString::fromStdString(entry->driver) : QString();
        if (driver == "STANDARD" || driver == "INTRBASE" || driver == "ORACLE") names << QString::fromStdString(name);
    }
    names.sort();
    return names;
}

// Every driver but STANDARD asks for a login, including ones the window does not offer.
bool asksForLogin(const shell::TAliasEntry &alias) { return alias.driver != "STANDARD"; }

bool TDMod::connect(const shell::TAliasEntry &alias, const shell::TDatabaseLogin &login, std::string *error) {
    // The old connection is released first, so it is closed even when the new one fails to open.
    db_.reset();
    shell::TSiteDatabaseError why;
    db_ = shell::OpenAliasDatabase(alias, login, &why);
    if (!db_ && error) *error = why.text;
    return db_.has_value();
}

// The panel query is an inner self-join on PARENT, so a panel whose parent row is missing or NULL
// is not listed. It negates ADDR, so a stored -5 shows as 5. On SQLite, its UPPER match on the
// Cyrillic type relies on the function registered when the connection opened.
std::optional<std::vector<TPanelRow>> TDMod::panels() const {
    if (!db_) return std::nullopt;
    QSqlQuery query(db_->database());
    query.setForwardOnly(true);
    if (!query.exec(QString::fromUtf8(kPanelsSql))) return std::nullopt;
    std::vector<TPanelRow> rows;
    while (query.next())
        rows.push_back({query.value("NCT"), query.value("PORTCT"), query.value("LINECT"), query.value("ADDRCT"),
                        query.value("OPISCT").toString(), query.value("PARCT").toString()});
    return rows;
}

std::optional<int> TDMod::blocks(const QVariant &nct) const {
    if (!db_) return std::nullopt;
    QSqlQuery query(db_->database());
    if (!query.prepare(kBlocksSql)) return std::nullopt;
    query.bindValue(":NCT", nct);
    // COUNT(*) always yields one row, so next fails only when the query itself fails.
    if (!query.exec() || !query.next()) return std::nullopt;
    return query.value("NBL").toInt();
}

}  // namespace zaltor::windows
