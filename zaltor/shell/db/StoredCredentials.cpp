/*
 * Reads the login stored for an alias under HKEY_LOCAL_MACHINE\SOFTWARE\Tessel\CONFIG\<alias>
 * through the platform registry layer. The UserName and Password values are kept with every byte
 * bit-inverted, and invertBytes turns them back; applying it twice returns the input.
 */
#include "zaltor/shell/db/StoredCredentials.h"

#include "platform/Registry.h"
#include "zaltor/shell/db/SiteDbTexts.h"

namespace zaltor::shell {

std::string invertBytes(std::string_view bytes) {
    std::string out(bytes);
    for (char &c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
    return out;
}

std::string credentialsKey(std::string_view alias) {
    return "SOFTWARE\\Tessel\\CONFIG\\" + std::string(alias);
}

std::optional<TStoredCredentials> readStoredCredentials(std::string_view alias, std::string *why) {
    const std::string path = credentialsKey(alias);
    const auto key = tessel::RegKey::open(tessel::Hive::LocalMachine, path, false);
    // why must not be null. A missing key is reported with its path and the file that holds the
    // hive.
    if (!key) {
        *why = i18n::format(sitedb_texts::START_NoCredentialsKey, {path, tessel::hiveFile(tessel::Hive::LocalMachine)});
        return std::nullopt;
    }
    TStoredCredentials clear;
    for (auto [name, out] : {std::pair{"UserName", &clear.userName}, std::pair{"Password", &clear.password}}) {
        const auto value = key->read(name);
        // A value that is not a string refuses the whole read, while an absent value leaves its
        // field empty.
        if (value && value->type != tessel::RegValue::Type::String) {
            *why = i18n::format(sitedb_texts::START_CredentialNotString, {name, path});
            return std::nullopt;
        }
        if (value) *out = invertBytes(value->bytes);
    }
    return clear;
}

}  // namespace zaltor::shell
