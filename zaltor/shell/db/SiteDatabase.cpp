/*
 * Opens an alias's site database through Qt SQL. OpenSiteDatabase finds the alias in the alias
 * files, reads its stored login, converts it from CP1251 to UTF-8 and hands it to
 * OpenAliasDatabase. That function maps the alias driver to a Qt driver, checks the settings the
 * driver needs, then registers and opens a uniquely named connection. Each failure returns no
 * database and, when error is given, fills it with a fault kind and a text naming the alias.
 * TSiteDatabase owns the connection name: moves pass it on, and release closes and removes the
 * connection.
 */
#include "zaltor/shell/db/SiteDatabase.h"

#include <atomic>
#include <filesystem>
#include <string_view>
#include <utility>

#include <QSqlError>
#include <QSqlQuery>

#include "platform/Cp1251.h"
#include "zaltor/shell/db/SiteDbTexts.h"
#include "zaltor/shell/db/SqliteUpper.h"
#include "zaltor/shell/db/StoredCredentials.h"

namespace zaltor::shell {
namespace {

using namespace sitedb_texts;

enum class Engine { Sqlite, Firebird, Oracle };

struct Backend {
    std::string_view aliasDriver;
    QString qtDriver;
    Engine engine;
};

// Drivers match regardless of case, so "standard" selects SQLite, and an unknown driver gives
// nullptr.
const Backend *backendOf(const std::string &driver) {
    static const Backend backends[] = {
        {"STANDARD", QStringLiteral("QSQLITE"), Engine::Sqlite},
        {"INTRBASE", QStringLiteral("QIBASE"), Engine::Firebird},
        {"ORACLE", QStringLiteral("QOCI"), Engine::Oracle},
    };
    for (const auto &backend : backends)
        if (QString::fromStdString(driver).compare(QLatin1StringView(backend.aliasDriver), Qt::CaseInsensitive) == 0)
            return &backend;
    return nullptr;
}

QString newConnectionName() {
    // The atomic counter gives each call its own name (zaltor-site-1, zaltor-site-2, …) even
    // across threads, because addDatabase under an existing name would replace that connection.
    static std::atomic<unsigned> next{0};
    return QStringLiteral("zaltor-site-%1").arg(++next);
}

std::optional<TSiteDatabase> fail(TSiteDatabaseError *error, TSiteDatabaseFault kind, const std::string &alias,
                                  const std::string &detail) {
    // error may be null, in which case only the empty result reports the failure.
    if (error) *error = {kind, i18n::format(START_DbConnectFailed, {alias, detail})};
    return std::nullopt;
}

// What the alias lacks for its driver; empty when it names a database that may be tried.
std::string missingSetting(const TAliasEntry &alias, const Backend &backend) {
    // A SQLite file must already exist as a regular file; otherwise opening would create an empty
    // database at a mistyped path. Driver availability is checked last and applies to every
    // engine.
    if (backend.engine == Engine::Sqlite) {
        if (alias.path.empty()) return i18n::format(START_NoDatabasePath, {alias.file});
        if (!std::filesystem::is_regular_file(alias.path)) return i18n::format(START_DatabaseFileMissing, {alias.path});
    }
    if (backend.engine == Engine::Firebird && alias.database.empty())
        return i18n::format(START_NoDatabaseSetting, {alias.file});
    if (!QSqlDatabase::isDriverAvailable(backend.qtDriver))
        return i18n::format(START_QtDriverMissing, {backend.qtDriver.toStdString()});
    return {};
}

// Opens the connection registered as `name`; empty when it is open, otherwise why not. Every
// QSqlDatabase and query of it is gone when this returns, so the caller may remove it.
std::string connect(const QString &name, const TAliasEntry &alias, const Backend &backend,
                    const TDatabaseLogin &login) {
    // The connection stays registered even when it fails to open. The caller's TSiteDatabase
    // already owns the name and removes it.
    QSqlDatabase db = QSqlDatabase::addDatabase(backend.qtDriver, name);
    switch (backend.engine) {
        case Engine::Sqlite:
            db.setDatabaseName(QString::fromStdString(alias.path));
            break;
        case Engine::Firebird:
            db.setHostName(QString::fromStdString(alias.server));
            db.setDatabaseName(QString::fromStdString(alias.database));
            break;
        case Engine::Oracle:
            db.setDatabaseName(QString::fromStdString(alias.server));  // a TNS name
            break;
    }
    db.setUserName(login.userName);
    db.setPassword(login.password);
    if (!db.open()) return db.lastError().text().toStdString();
    // Server databases need nothing more once they are open.
    if (backend.engine != Engine::Sqlite) return {};
    // A SQLite connection that refuses registerUnicodeUpper is refused with its own text.
    if (!registerUnicodeUpper(db)) return std::string(i18n::text(START_SqliteUpperRefused));
    // SQLite opens any file and reads it only at the first statement.
    QSqlQuery probe(db);
    // Reading sqlite_master forces the file to be read, so a file that is no database fails here
    // rather than at the first real query.
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) return probe.lastError().text().toStdString();
    return {};
}

}  // namespace

// The moved-from object is left with an empty name, so its destructor releases nothing.
TSiteDatabase::TSiteDatabase(TSiteDatabase &&other) noexcept
    : name_(std::exchange(other.name_, QString())), alias_(std::move(other.alias_)) {}

TSiteDatabase &TSiteDatabase::operator=(TSiteDatabase &&other) noexcept {
    // Without the self-move check, release would remove the very connection this object keeps.
    if (this != &other) {
        release();
        name_ = std::exchange(other.name_, QString());
        alias_ = std::move(other.alias_);
    }
    return *this;
}

TSiteDatabase::~TSiteDatabase() { release(); }

// An empty name means nothing is owned. database(name, false) fetches the handle without opening
// it, so it can be closed before the name is removed.
void TSiteDatabase::release() {
    if (name_.isEmpty()) return;
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(std::exchange(name_, QString()));
}

QSqlDatabase TSiteDatabase::database() const { return QSqlDatabase::database(name_, false); }

std::optional<TSiteDatabase> OpenAliasDatabase(const TAliasEntry &alias, const TDatabaseLogin &login,
                                               TSiteDatabaseError *error) {
    const Backend *backend = backendOf(alias.driver);
    if (!backend)
        return fail(error, TSiteDatabaseFault::CannotOpen, alias.name,
                    i18n::format(START_DriverUnsupported, {alias.driver}));
    if (const std::string missing = missingSetting(alias, *backend); !missing.empty())
        return fail(error, TSiteDatabaseFault::CannotOpen, alias.name, missing);
    // site owns the name before connect runs, so on a refusal its destructor removes the
    // registered connection.
    TSiteDatabase site(newConnectionName(), alias.name);
    if (const std::string refused = connect(site.name_, alias, *backend, login); !refused.empty())
        return fail(error, TSiteDatabaseFault::CannotOpen, alias.name, refused);
    return site;
}

std::optional<TSiteDatabase> OpenSiteDatabase(const std::string &alias, TSiteDatabaseError *error) {
    const TAliasList aliases = TAliasList::load(aliasFiles());
    const auto entry = aliases.find(alias);
    if (!entry) {
        std::string files;
        // An unknown alias is reported with every file searched, separated by commas, including
        // the ones that were missing.
        for (const auto &file : aliases.files()) files += (files.empty() ? "" : ", ") + file;
        return fail(error, TSiteDatabaseFault::UnknownAlias, alias, i18n::format(START_AliasUnknown, {files}));
    }
    std::string why;
    // A missing key or a value that is not a string ends the open with NoCredentials and the
    // reason readStoredCredentials gave.
    const auto stored = readStoredCredentials(entry->name, &why);
    if (!stored) return fail(error, TSiteDatabaseFault::NoCredentials, alias, why);
    const TDatabaseLogin login{QString::fromStdString(tessel::cp1251ToUtf8(stored->userName)),
                               QString::fromStdString(tessel::cp1251ToUtf8(stored->password))};
    return OpenAliasDatabase(*entry, login, error);
}

}  // namespace zaltor::shell
