/*
 * Holds strict parsers and formatters for the whitespace-separated fields of the simulator's text
 * formats. splitFields cuts a line into fields, and the numeric parsers then accept a field only
 * if all of it is a number in range. parseByte picks parseHex or parseDecimal from the field's
 * prefix. parseAddressList and formatAddressList turn comma lists of single addresses and ranges
 * into byte vectors and back.
 */
#include "sim/panel/TextFields.h"

#include <cstdio>

namespace sim {

// Only space, tab and CR separate fields, so a '\n' stays inside the field it touches. An empty or
// blank line gives an empty vector.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

std::optional<uint32_t> parseDecimal(const std::string &field, uint32_t max) {
    // Ten digits at most keeps the value far below the uint64_t limit, so the loop cannot overflow
    // before the max check. Signs are refused, and leading zeros are accepted ("007" gives 7).
    if (field.empty() || field.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> parseHex(const std::string &field, size_t digits) {
    // The exact-length rule refuses both short and padded fields. Eight hex digits fill a
    // uint32_t. Both letter cases are read, so parseHex("1F", 2) gives 31.
    if (field.size() != digits || digits > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : field) {
        int d = c >= '0' && c <= '9' ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
        if (d < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

std::optional<uint8_t> parseByte(const std::string &field) {
    std::optional<uint32_t> value;
    // A prefixed field takes one or two hex digits: "0x1F" gives 31 and "0x1FF" is refused. A bare
    // "0x" has size 2, so it falls through to parseDecimal, which refuses the 'x'.
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X'))
        value = field.size() <= 4 ? parseHex(field.substr(2), field.size() - 2) : std::nullopt;
    else
        value = parseDecimal(field, 255);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

std::string hex(uint32_t value, int digits) {
    char text[12];
    // The output is upper-case and zero-padded to at least `digits` characters, so hex(31, 4)
    // gives "001F". snprintf cuts anything longer than 11 characters.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::optional<std::vector<uint8_t>> parseAddressList(const std::string &text, uint8_t max) {
    std::vector<uint8_t> addresses;
    size_t begin = 0;
    // `<=` gives the text after a trailing comma its own empty item, and that item fails
    // parseDecimal. A trailing comma or empty text therefore refuses the whole list.
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(begin, end - begin);
        size_t dash = item.find('-');
        auto first = parseDecimal(item.substr(0, dash), max);
        // With no dash, the item is a single address. "3-" and "-3" fail because one side is
        // empty, and "9-2" fails the order check.
        auto last = dash == std::string::npos ? first : parseDecimal(item.substr(dash + 1), max);
        if (!first || !last || *last < *first) return std::nullopt;
        // The address is counted in uint32_t so that a range ending at 255 stops instead of
        // wrapping. Duplicates such as "2,2" are kept.
        for (uint32_t a = *first; a <= *last; ++a) addresses.push_back(static_cast<uint8_t>(a));
        begin = end + 1;
    }
    return addresses;
}

std::string formatAddressList(const std::vector<uint8_t> &ascending) {
    std::string text;
    for (size_t i = 0; i < ascending.size();) {
        size_t last = i;
        while (last + 1 < ascending.size() && ascending[last + 1] == ascending[last] + 1) ++last;
        text += (text.empty() ? "" : ",") + std::to_string(ascending[i]);
        if (last > i) text += "-" + std::to_string(ascending[last]);
        i = last + 1;
    }
    return text;
}

}  // namespace sim
