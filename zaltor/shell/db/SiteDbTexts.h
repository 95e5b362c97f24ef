/*
 * Declares the texts of the "SiteDb" module as an X-macro list, each pairing a name with its
 * Russian text. i18n::format fills %1 and %2 in order. START_DbConnectFailed wraps the others: %1
 * is the alias and %2 is the reason, taken from another entry here or from the database driver.
 */
#pragma once
// Why the site database cannot be opened, as the user is told.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::shell::sitedb_texts {

inline constexpr std::string_view kTextModule = "SiteDb";
#define ZALTOR_SITEDB_TEXTS(X)                                                                         \
    X(START_DbConnectFailed, "Не удается установить соединение с БД (Alias=%1): %2")                   \
    X(START_AliasUnknown, "alias не описан в %1")                                                      \
    X(START_DriverUnsupported, "драйвер \"%1\" не поддерживается (STANDARD, INTRBASE или ORACLE)")     \
    X(START_NoDatabasePath, "не задан Path= (файл базы данных) в %1")                                  \
    X(START_DatabaseFileMissing, "файл базы данных %1 не найден")                                      \
    X(START_NoDatabaseSetting, "не задан Database= в %1")                                              \
    X(START_QtDriverMissing, "драйвер Qt %1 не установлен")                                            \
    X(START_SqliteUpperRefused, "SQLite не принял функцию UPPER")                                      \
    X(START_NoCredentialsKey, "нет ключа HKEY_LOCAL_MACHINE\\%1 (%2)")                                 \
    X(START_CredentialNotString, "значение %1 ключа HKEY_LOCAL_MACHINE\\%2 не строка")
ZALTOR_NAMED_TEXTS(ZALTOR_SITEDB_TEXTS)

}  // namespace zaltor::shell::sitedb_texts
