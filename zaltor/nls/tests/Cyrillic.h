#pragma once
// Whether a UTF-8 text still holds Russian: U+0400..U+04FF are encoded with lead bytes D0..D3.
#include <algorithm>
#include <string_view>

namespace zaltor::test {

inline bool hasCyrillic(std::string_view utf8) {
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}

}  // namespace zaltor::test
