#pragma once
// Values of a language file, read by the type of the property they go to. Text is written as a
// quoted literal: text between single quotes with '' for one quote, and outside the quotes
// #N (decimal) for the character with code N, as in 'Line 1'#13#10'Line 2'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaltor/i18n/LanguageEncoding.h"

namespace zaltor::i18n {

// `raw` is UTF-8 (the file's text after toUtf8); `encoding` is the file's own, which gives #N
// its meaning (charCodeToUtf8). A value that does not begin with a quote or # is taken as
// written. A literal with an unterminated quote, a # without digits, or anything but blanks
// between its pieces is malformed and gives an empty text.
std::string decodeText(std::string_view raw, FileEncoding encoding);

// The value of a list's "Strings" path: items separated by commas outside quotes, blanks around
// an item dropped, each item decoded as by decodeText (so a quoted item may hold commas). An
// empty value is an empty list.
std::vector<std::string> decodeStrings(std::string_view raw, FileEncoding encoding);

// Integer properties: decimal with an optional sign, or hexadecimal after "$" or "0x".
std::optional<int64_t> decodeInteger(std::string_view raw);
// Floating properties: "." or "," as the decimal separator (files written under a Russian
// locale use the comma), optional exponent; infinities and NaN are no value.
std::optional<double> decodeFloat(std::string_view raw);

}  // namespace zaltor::i18n
