#pragma once
// Names of the language file (classes, paths, resource strings) compare without regard to the
// case of ASCII letters; other characters compare as they are.
#include <string>
#include <string_view>

namespace zaltor::i18n {

inline char lowerAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = lowerAsciiChar(c);
    return out;
}

inline bool sameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    return true;
}

}  // namespace zaltor::i18n
