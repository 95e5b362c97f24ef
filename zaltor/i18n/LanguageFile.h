#pragma once
// A language file: a profile (INI) file with a section per translated class, named by the
// class name of the form, data module or frame, whose keys are property paths and whose values
// are written as the property's type wants (QuotedLiteral.h). Class names and paths are found
// without regard to letter case, as the translator finds properties and child components.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Profile.h"
#include "zaltor/i18n/LanguageEncoding.h"

namespace zaltor::i18n {

struct LanguageEntry {
    std::string path;
    std::string raw;  // the value as written, blanks around it dropped
    bool operator==(const LanguageEntry &) const = default;
};

class LanguageFile {
public:
    // nullopt when the file cannot be read.
    static std::optional<LanguageFile> load(const std::filesystem::path &file);
    static LanguageFile parse(std::string_view bytes);

    FileEncoding encoding() const { return encoding_; }
    // The whole file as UTF-8, for the resource strings, which are read line by line.
    const std::string &text() const { return text_; }

    std::vector<std::string> classNames() const;
    // The keys of the class's section in file order; of keys that repeat, the first one with
    // its value, as every profile lookup answers.
    std::vector<LanguageEntry> entries(std::string_view className) const;
    std::optional<std::string> raw(std::string_view className, std::string_view path) const;
    // The value decoded as a text, or as the list of a "Strings" path.
    std::optional<std::string> text(std::string_view className, std::string_view path) const;
    std::optional<std::vector<std::string>> strings(std::string_view className,
                                                    std::string_view path) const;

private:
    LanguageFile(FileEncoding encoding, std::string text);

    FileEncoding encoding_;
    std::string text_;
    tessel::Profile profile_;
};

}  // namespace zaltor::i18n
