/*
 * Decides whether a language file is UTF-8 or Windows-1251 and turns it into UTF-8. One validator
 * measures each well-formed UTF-8 sequence. Detection uses it to accept a whole file as UTF-8.
 * Conversion uses it to copy good sequences and replace each bad byte with U+FFFD. Single #N
 * character codes follow the same encoding rules.
 */
#include "zaltor/i18n/LanguageEncoding.h"

#include "platform/Cp1251.h"
#include "platform/Utf16.h"

namespace zaltor::i18n {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr uint32_t kReplacement = 0xFFFD;

// Excludes the surrogate range D800..DFFF and everything above U+10FFFF.
bool isCharacter(uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Length of the well-formed UTF-8 sequence at bytes[i], or 0 when there is none.
size_t sequenceLength(std::string_view bytes, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char c = b(i);
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A
    // continuation byte or an F8..FF lead gives 0.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > bytes.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x7F>>2 is 0x1F for two-byte leads, 0x0F for
    // three and 0x07 for four.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, which is below the two-byte minimum 0x80.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kMin[len] && isCharacter(cp) ? len : 0;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = sequenceLength(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

FileEncoding detectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kBom)) return FileEncoding::Utf8;
    bool ascii = true;
    // Pure ASCII, and empty input, count as 1251 even though they are valid UTF-8.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    return !ascii && isValidUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Cp1251;
}

std::string toUtf8(std::string_view bytes, FileEncoding encoding) {
    if (encoding == FileEncoding::Cp1251) return tessel::cp1251ToUtf8(bytes);
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = sequenceLength(bytes, i);
        // Advances one byte only, so the next byte gets its own chance to start a sequence.
        // Example: E2 82 41 becomes U+FFFD, U+FFFD, "A".
        if (len == 0) {
            tessel::appendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string charCodeToUtf8(uint32_t code, FileEncoding encoding) {
    // In a 1251 file, codes 128..255 are decoded as 1251 bytes. All other codes, and every code in
    // a UTF-8 file, are taken as code points.
    if (encoding == FileEncoding::Cp1251 && code >= 0x80 && code <= 0xFF)
        return tessel::cp1251ToUtf8(std::string(1, static_cast<char>(code)));
    std::string out;
    tessel::appendUtf8(out, isCharacter(code) ? code : kReplacement);
    return out;
}

}  // namespace zaltor::i18n
