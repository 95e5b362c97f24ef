/*
 * Loads a language file. Its bytes are turned into UTF-8 once, using the detected encoding, and
 * that text is parsed as a profile. Lookups then read the profile and decode values with the
 * stored encoding, so #N codes keep the file's meaning. The constructor is private; load and parse
 * are the only ways in.
 */
#include "zaltor/i18n/LanguageFile.h"

#include <unordered_set>

#include "platform/LockedFile.h"
#include "zaltor/i18n/AsciiCase.h"
#include "zaltor/i18n/QuotedLiteral.h"

namespace zaltor::i18n {

LanguageFile::LanguageFile(FileEncoding encoding, std::string text)
    : encoding_(encoding), text_(std::move(text)), profile_(tessel::Profile::parse(text_)) {}

std::optional<LanguageFile> LanguageFile::load(const std::filesystem::path &file) {
    std::string bytes;
    // Any read outcome other than Read gives nullopt.
    if (tessel::readFile(file.string(), bytes) != tessel::FileRead::Read) return std::nullopt;
    return parse(bytes);
}

LanguageFile LanguageFile::parse(std::string_view bytes) {
    const FileEncoding encoding = detectEncoding(bytes);
    return LanguageFile(encoding, toUtf8(bytes, encoding));
}

std::vector<std::string> LanguageFile::classNames() const { return profile_.sectionNames(); }

std::vector<LanguageEntry> LanguageFile::entries(std::string_view className) const {
    std::vector<LanguageEntry> out;
    std::unordered_set<std::string> seen;
    // Keys are compared in lower case, so "Caption" and "caption" count as one key; the first one
    // found is kept.
    for (auto &[path, raw] : profile_.entries(className))
        if (seen.insert(lowerAscii(path)).second) out.push_back({std::move(path), std::move(raw)});
    return out;
}

std::optional<std::string> LanguageFile::raw(std::string_view className,
                                             std::string_view path) const {
    return profile_.value(className, path);
}

std::optional<std::string> LanguageFile::text(std::string_view className,
                                              std::string_view path) const {
    auto value = raw(className, path);
    if (!value) return std::nullopt;
    // The same raw value is decoded with the file's encoding, so the same #N code gives different
    // characters in 1251 and in UTF-8 files.
    return decodeText(*value, encoding_);
}

std::optional<std::vector<std::string>> LanguageFile::strings(std::string_view className,
                                                              std::string_view path) const {
    auto value = raw(className, path);
    if (!value) return std::nullopt;
    return decodeStrings(*value, encoding_);
}

}  // namespace zaltor::i18n
