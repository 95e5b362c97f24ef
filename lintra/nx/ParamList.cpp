/*
 * Splits the configuration text into lines, writes it back with CR LF or with passwords masked,
 * and looks values up by key without regard to case. IntValue and NonNegative read numbers through
 * Value, and Merge lays an override list over this one key by key.
 */
#include "lintra/nx/ParamList.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace lintra::nx {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Only ASCII A to Z are folded, so letters outside that range must match exactly.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

TParamList TParamList::FromText(const char *text) {
    TParamList list;
    if (!text) return list;
    const std::string_view all(text, std::strlen(text));
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] != '\r' && all[i] != '\n') continue;
        list.lines_.emplace_back(all.substr(start, i - start));
        // A CR followed by LF counts as one ending. An empty line between two endings stays, so
        // "a\n\nb" gives "a", "" and "b".
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < all.size()) list.lines_.emplace_back(all.substr(start));
    return list;
}

std::string TParamList::Text() const {
    std::string text;
    for (const std::string &line : lines_) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

std::string TParamList::LogText() const {
    std::string text;
    for (const std::string &line : lines_) {
        const size_t equals = line.find('=');
        // The key is compared without regard to case, so "password=x" is logged as "password=***".
        const bool secret = equals != std::string::npos && SameKey(std::string_view(line).substr(0, equals), "Password");
        text += secret ? line.substr(0, equals + 1) + "***" : line;
        text += kLineEnd;
    }
    return text;
}

std::optional<std::string> TParamList::Value(std::string_view key) const {
    for (const std::string &line : lines_) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && SameKey(std::string_view(line).substr(0, equals), key)) {
            return line.substr(equals + 1);
        }
    }
    return std::nullopt;
}

int32_t TParamList::IntValue(std::string_view key, int32_t fallback) const {
    const std::optional<std::string> value = Value(key);
    if (!value || value->empty()) return fallback;
    const char *begin = value->data();
    const char *end = begin + value->size();
    // from_chars takes no leading '+', so it is skipped here. "+-5" is refused so that the sign
    // cannot appear twice. "+12" gives 12, while "12x" and "+" give the fallback.
    if (*begin == '+') {
        ++begin;
        if (begin != end && *begin == '-') return fallback;
    }
    int32_t number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    return error == std::errc() && stop == end && begin != end ? number : fallback;
}

void TParamList::Merge(const TParamList &override) {
    for (const std::string &line : override.lines_) {
        const size_t equals = line.find('=');
        // A line without '=' or with an empty key has nothing to match, so it is neither merged
        // nor appended.
        if (equals == std::string::npos || equals == 0) continue;
        const std::string_view key = std::string_view(line).substr(0, equals);
        bool replaced = false;
        for (std::string &mine : lines_) {
            const size_t mineEquals = mine.find('=');
            if (mineEquals == std::string::npos || !SameKey(std::string_view(mine).substr(0, mineEquals), key)) continue;
            mine = line;
            replaced = true;
            break;
        }
        if (!replaced) lines_.push_back(line);
    }
}

uint32_t TParamList::NonNegative(std::string_view key, uint32_t fallback) const {
    // The fallback is clamped before the signed cast, so a fallback of 3000000000 answers
    // 2147483647 when the key is missing.
    const int32_t value = IntValue(key, static_cast<int32_t>(std::min<uint32_t>(fallback, INT32_MAX)));
    return value < 0 ? 0u : static_cast<uint32_t>(value);
}

}  // namespace lintra::nx
