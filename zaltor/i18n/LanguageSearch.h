#pragma once
// Where the language file is. "ZALTOR.lng" in the current directory wins; otherwise the
// directory the site's other programs keep in the machine settings key SOFTWARE\Tessel\CONFIG,
// as NLSPath (the languages' folder) plus Language (the chosen one). No file: no translation.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zaltor::i18n {

inline constexpr std::string_view kLanguageFileName = "ZALTOR.lng";
inline constexpr std::string_view kConfigKey = "SOFTWARE\\Tessel\\CONFIG";

// A string value of the settings key; nullopt when the key or the value is missing.
using ConfigValues = std::function<std::optional<std::string>(std::string_view name)>;

// The machine hive's key, opened for reading once, now.
ConfigValues machineConfigValues();

struct LanguageLocation {
    std::filesystem::path directory;
    std::filesystem::path file;  // directory / kLanguageFileName
};

// `currentDir` stands for the process's current directory: a relative NLSPath is taken from
// it too. The values were written for Windows, so a "\" in them is a path separator.
std::optional<LanguageLocation> findLanguageFile(const std::filesystem::path &currentDir,
                                                 const ConfigValues &config);
// The process's current directory and the machine settings.
std::optional<LanguageLocation> findLanguageFile();

}  // namespace zaltor::i18n
