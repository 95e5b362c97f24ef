/*
 * Splits a property path at dots into names, each with an optional "(N)" index, and checks whether
 * the path ends in Strings. Each piece between dots is trimmed and parsed on its own, and one bad
 * piece makes the whole path fail. The index is cut off before the name is checked, so
 * "Columns(2)" is checked as "Columns".
 */
#include "zaltor/i18n/PropertyPath.h"

#include <charconv>

#include "zaltor/i18n/AsciiCase.h"

namespace zaltor::i18n {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isIdentifier(std::string_view s) {
    if (s.empty() || (s.front() >= '0' && s.front() <= '9')) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::optional<PathElement> parseElement(std::string_view text) {
    text = trimBlanks(text);
    PathElement element;
    const size_t open = text.find('(');
    if (open != std::string_view::npos) {
        if (!text.ends_with(')')) return std::nullopt;
        // The digits are whatever lies between "(" and the final ")". For example, "Columns( 2 )"
        // trims to "2", and "X()" gives an empty string, which is rejected below.
        const std::string_view digits = trimBlanks(text.substr(open + 1, text.size() - open - 2));
        int index = 0;
        const char *end = digits.data() + digits.size();
        auto [ptr, ec] = std::from_chars(digits.data(), end, index);
        // from_chars for int would accept "-2", so a leading minus is refused here. ptr != end
        // rejects "2x" and a second index such as "A(1)(2)".
        if (digits.empty() || digits.front() == '-' || ec != std::errc() || ptr != end)
            return std::nullopt;
        element.index = index;
        text = trimBlanks(text.substr(0, open));
    }
    if (!isIdentifier(text)) return std::nullopt;
    element.name = std::string(text);
    return element;
}

}  // namespace

std::optional<std::vector<PathElement>> splitPropertyPath(std::string_view path) {
    std::vector<PathElement> elements;
    for (size_t start = 0;;) {
        const size_t dot = path.find('.', start);
        // For the last piece npos is passed as the length, which takes the rest of the path. An
        // empty path or "A..B" gives an empty piece, which isIdentifier refuses.
        auto element = parseElement(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!element) return std::nullopt;
        elements.push_back(std::move(*element));
        if (dot == std::string_view::npos) return elements;
        start = dot + 1;
    }
}

bool isStringsPath(std::string_view path) {
    const size_t dot = path.rfind('.');
    // Only the text after the last dot is compared, after trimming, so "Items. strings " matches.
    const std::string_view last = trimBlanks(dot == std::string_view::npos ? path : path.substr(dot + 1));
    return sameAscii(last, "Strings");
}

}  // namespace zaltor::i18n
