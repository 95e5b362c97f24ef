#pragma once
// The data of the panel list window: the site database connection (Db), the list of the site's
// M50 panels (QPanels) and the number of blocks attached to a panel (QBloks).
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "zaltor/shell/db/AliasList.h"
#include "zaltor/shell/db/SiteDatabase.h"

namespace zaltor::windows {

// A row of QPanels: a CTAB row of type "Пульт M50" with its parent's description.
struct TPanelRow {
    QVariant nct;  // NCT, the panel's N in CTAB
    QVariant port, line, address;
    QString description;  // OPISCT
    QString parent;       // PARCT
};

// The aliases the window offers: those of the three database drivers, sorted.
QStringList usableAliases(const shell::TAliasList &aliases);

// Server databases ask for a login; a database file does not.
bool asksForLogin(const shell::TAliasEntry &alias);

class TDMod {
public:
    bool connected() const { return db_.has_value(); }
    // Db: the connection, replacing any other; why not when it fails.
    bool connect(const shell::TAliasEntry &alias, const shell::TDatabaseLogin &login, std::string *error);
    // Db: a connection opened elsewhere (with the stored credentials).
    void adopt(shell::TSiteDatabase db) { db_ = std::move(db); }
    void disconnect() { db_.reset(); }
    QSqlDatabase database() const { return db_ ? db_->database() : QSqlDatabase(); }

    // QPanels in its order; none when the query fails.
    std::optional<std::vector<TPanelRow>> panels() const;
    // QBloks for a panel; none when the query fails.
    std::optional<int> blocks(const QVariant &nct) const;

private:
    std::optional<shell::TSiteDatabase> db_;
};

}  // namespace zaltor::windows
