// Any bytes as a language file: every key's path split and its value decoded as each property
// type would read it, and the resource strings collected. Whatever the bytes, every text that
// comes out is valid UTF-8, since it ends up in the windows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zaltor/i18n/LanguageFile.h"
#include "zaltor/i18n/PropertyPath.h"
#include "zaltor/i18n/QuotedLiteral.h"
#include "zaltor/i18n/ResourceStrings.h"

using namespace zaltor::i18n;

namespace {
void mustBeUtf8(std::string_view text) {
    if (!isValidUtf8(text)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto file =
        LanguageFile::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    mustBeUtf8(file.text());
    for (const auto &className : file.classNames())
        for (const auto &[path, raw] : file.entries(className)) {
            splitPropertyPath(path);
            isStringsPath(path);
            mustBeUtf8(decodeText(raw, file.encoding()));
            for (const auto &item : decodeStrings(raw, file.encoding())) mustBeUtf8(item);
            decodeInteger(raw);
            decodeFloat(raw);
            if (file.raw(className, path) != raw) std::abort();
        }
    const auto strings = ResourceStrings::parse(file.text());
    for (const auto &rs : strings.entries()) {
        mustBeUtf8(rs.module);
        mustBeUtf8(rs.name);
        mustBeUtf8(rs.text);
        if (!strings.find(rs.module, rs.name)) std::abort();
    }
    return 0;
}
