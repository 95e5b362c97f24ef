/*
 * Reads language-file values by property type. decodeText joins quoted runs and #N character codes
 * into UTF-8. decodeStrings splits a comma list outside quotes and passes each item to decodeText.
 * decodeInteger and decodeFloat read whole numbers and give nullopt rather than a partial value.
 * Each function trims only spaces and tabs before starting.
 */
#include "zaltor/i18n/QuotedLiteral.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zaltor::i18n {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Saturates well above the last code point, so that a long run of digits cannot overflow and
// still reads as no character.
constexpr uint32_t kCodeCeiling = 0x110000;

}  // namespace

std::string decodeText(std::string_view raw, FileEncoding encoding) {
    raw = trimBlanks(raw);
    // A value such as "640" is returned as written.
    if (raw.empty() || (raw.front() != '\'' && raw.front() != '#')) return std::string(raw);
    std::string out;
    size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\'') {
            for (++i;; ++i) {
                // Reaching the end inside a quote means it never closed, so the whole value
                // becomes empty, not just the unfinished piece.
                if (i >= raw.size()) return {};
                if (raw[i] != '\'') {
                    out += raw[i];
                } else if (i + 1 < raw.size() && raw[i + 1] == '\'') {
                    // A doubled quote inside the run stands for one quote: 'it''s' gives it's.
                    out += '\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else if (c == '#') {
            const size_t digits = ++i;
            uint32_t code = 0;
            for (; i < raw.size() && isDigit(raw[i]); ++i)
                code = std::min(code * 10 + static_cast<uint32_t>(raw[i] - '0'), kCodeCeiling);
            // A "#" followed by no digit, as in "#x" or a trailing "#", makes the literal
            // malformed.
            if (i == digits) return {};
            out += charCodeToUtf8(code, encoding);
        } else if (isBlank(c)) {
            // Blanks between pieces are skipped, so "'a' #13" decodes like "'a'#13".
            ++i;
        } else {
            return {};
        }
    }
    return out;
}

std::vector<std::string> decodeStrings(std::string_view raw, FileEncoding encoding) {
    raw = trimBlanks(raw);
    std::vector<std::string> items;
    if (raw.empty()) return items;
    bool quoted = false;
    size_t start = 0;
    // The pass with i == raw.size() emits the last item. A trailing comma therefore gives a final
    // empty item, which decodes to "".
    for (size_t i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || (raw[i] == ',' && !quoted)) {
            items.push_back(decodeText(raw.substr(start, i - start), encoding));
            start = i + 1;
        } else if (raw[i] == '\'') {
            // Example: in 'it''s, ok','x' the doubled quote flips quoted off and back on, so the
            // comma after it stays inside the first item.
            quoted = !quoted;  // '' inside a quote toggles twice
        }
    }
    return items;
}

std::optional<int64_t> decodeInteger(std::string_view raw) {
    raw = trimBlanks(raw);
    const bool negative = raw.starts_with('-');
    // The sign is taken before the prefix, so "-$10" gives -16. "$-10" fails because from_chars
    // into an unsigned type refuses "-".
    if (negative || raw.starts_with('+')) raw.remove_prefix(1);
    int base = 10;
    if (raw.starts_with('$')) {
        raw.remove_prefix(1);
        base = 16;
    } else if (raw.starts_with("0x") || raw.starts_with("0X")) {
        raw.remove_prefix(2);
        base = 16;
    }
    uint64_t magnitude = 0;
    const char *end = raw.data() + raw.size();
    auto [ptr, ec] = std::from_chars(raw.data(), end, magnitude, base);
    // A lone sign or prefix, such as "-" or "$", leaves nothing to parse and fails.
    if (raw.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
    // The negative side allows one more than INT64_MAX, so "-9223372036854775808" gives INT64_MIN.
    // That value cannot be made by negating an int64, hence the special case below.
    if (magnitude > kMaxPositive + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<int64_t>(magnitude);
    return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

std::optional<double> decodeFloat(std::string_view raw) {
    std::string text(trimBlanks(raw));
    if (text.starts_with('+')) {
        text.erase(0, 1);
        // from_chars accepts a leading minus but not a plus, so the plus is stripped here and
        // "+-1" is refused.
        if (text.starts_with('-')) return std::nullopt;
    }
    // The comma becomes the point only when there is no point. "1,5" reads 1.5, while "1.5,2"
    // keeps its comma and fails on ptr != end.
    if (text.find('.') == std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars reads "inf" and "nan", and isfinite rejects them. An out-of-range exponent fails
    // through ec.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace zaltor::i18n
