#pragma once
// The translated resource strings of a language file's "[ResourceStrings]" section, one per
// line: five characters, "_", the module name, "_", the string's name, "=", the text. This
// section is not read as a profile: its lines are taken as they are, the way the program has
// always read them, so that a file translated for it means the same here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zaltor::i18n {

struct ResourceString {
    std::string module;
    std::string name;
    std::string text;
    bool operator==(const ResourceString &) const = default;
};

class ResourceStrings {
public:
    // `text` is the whole file as UTF-8 (LanguageFile::text). The lines after the first line
    // that contains "[ResourceStrings]" are collected, trimmed, empty ones skipped, up to a line
    // that starts with "[". In each, every "='" becomes "=" and one final quote is dropped.
    // A line is used only when its first "_" is its sixth character. The module runs to the
    // next "_" (module names hold none; the strings' names may: IDS_..., key_...), the name
    // from there to the first "=", the text after it. Lines with an empty name or text are
    // skipped. In the text "#13", "#10" and "#9" become CR, LF and TAB; a doubled quote stays
    // doubled.
    static ResourceStrings parse(std::string_view text);

    // File order, repeats included.
    const std::vector<ResourceString> &entries() const { return entries_; }

    // Every line redirects its string in turn, so of lines naming the same string the last one
    // counts. Names are matched without regard to ASCII case, as the name list matches them.
    std::optional<std::string> find(std::string_view name) const;
    std::optional<std::string> find(std::string_view module, std::string_view name) const;

private:
    std::vector<ResourceString> entries_;
};

}  // namespace zaltor::i18n
