#pragma once
// How a language file's bytes become text. The files have always been written in single-byte
// Windows Cyrillic; a present-day editor saves them as UTF-8. Nothing in the file says which.
#include <cstdint>
#include <string>
#include <string_view>

namespace zaltor::i18n {

enum class FileEncoding { Cp1251, Utf8 };

bool isValidUtf8(std::string_view bytes);

// UTF-8 when the bytes begin with a UTF-8 byte-order mark, or hold non-ASCII bytes that are all
// well-formed UTF-8 (Cyrillic in 1251 practically never is); otherwise 1251. Plain ASCII counts
// as 1251, the files' own form, so that its #N codes keep their 1251 meaning.
FileEncoding detectEncoding(std::string_view bytes);

// The bytes as UTF-8 without a byte-order mark; in a UTF-8 file each ill-formed byte becomes
// U+FFFD, so the result is always valid UTF-8.
std::string toUtf8(std::string_view bytes, FileEncoding encoding);

// The character a #N code stands for, as UTF-8. In a 1251 file codes 128..255 are 1251 bytes
// (the engine took them as characters of the Windows code page); every other code is a Unicode
// code point. Codes that are no character (surrogates, beyond U+10FFFF) become U+FFFD.
std::string charCodeToUtf8(uint32_t code, FileEncoding encoding);

}  // namespace zaltor::i18n
