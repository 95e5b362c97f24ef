/*
 * Finds the language file by looking in the current directory first. Failing that, it builds a
 * directory from the NLSPath and Language settings, read through a ConfigValues callback.
 * machineConfigValues opens the settings key once and returns a callback that owns the handle, so
 * every later read goes through that one open key. The no-argument findLanguageFile joins the two
 * with the process's current directory.
 */
#include "zaltor/i18n/LanguageSearch.h"

#include <algorithm>
#include <system_error>

#include "platform/Registry.h"

namespace zaltor::i18n {
namespace {

bool isFile(const std::filesystem::path &path) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return std::filesystem::is_regular_file(path, ec);
}

std::string withSlashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

}  // namespace

ConfigValues machineConfigValues() {
    auto key = tessel::RegKey::open(tessel::Hive::LocalMachine, kConfigKey, false);
    return [key = std::move(key)](std::string_view name) -> std::optional<std::string> {
        // If the key failed to open, every name reads as missing, so the search ends at the
        // current directory.
        if (!key) return std::nullopt;
        return key->readString(name);
    };
}

std::optional<LanguageLocation> findLanguageFile(const std::filesystem::path &currentDir,
                                                 const ConfigValues &config) {
    if (isFile(currentDir / kLanguageFileName))
        return LanguageLocation{currentDir, currentDir / kLanguageFileName};
    auto nlsPath = config("NLSPath");
    if (!nlsPath) return std::nullopt;
    std::string directory = withSlashes(std::move(*nlsPath));
    // Appended even to an empty value, as the program always did: "" + Language is then a
    // folder at the root.
    if (!directory.ends_with('/')) directory += '/';
    // Backslashes become "/". Example: NLSPath "nls\" and Language "English" give "nls/English".
    directory += withSlashes(config("Language").value_or(""));
    LanguageLocation location;
    // Under path's operator/, an absolute directory replaces currentDir, and a relative one is
    // taken from it.
    location.directory = currentDir / directory;
    location.file = location.directory / kLanguageFileName;
    if (!isFile(location.file)) return std::nullopt;
    return location;
}

std::optional<LanguageLocation> findLanguageFile() {
    std::error_code ec;
    const auto currentDir = std::filesystem::current_path(ec);
    // If the current directory cannot be read, "." is used, so relative settings still resolve
    // from the process's directory.
    return findLanguageFile(ec ? std::filesystem::path(".") : currentDir, machineConfigValues());
}

}  // namespace zaltor::i18n
