/*
 * Table-driven tests for the literal decoders and the property-path helpers. Each case runs
 * through the function under test, and its raw input is streamed into the failure message so that
 * a failing row names itself. The tables cover text in both file encodings, comma-separated string
 * lists, integer and float parsing, and dotted paths with collection indexes. Malformed input is
 * expected to come back as an empty string or nullopt.
 */
#include "zaltor/i18n/QuotedLiteral.h"

#include <gtest/gtest.h>

#include "zaltor/i18n/PropertyPath.h"

using namespace zaltor::i18n;

namespace {

// Quoted pieces, #N codes and bare text join into one string. A doubled quote gives one quote, and
// blanks around the pieces are dropped. Every malformed form yields "".
TEST(QuotedLiteral, DecodesText) {
    struct Case {
        const char *raw, *text;
    } cases[] = {
        {"'Ошибка'#13#10'связи'", "Ошибка\r\nсвязи"},
        {"'It''s'", "It's"},
        {"''''", "'"},
        {"''", ""},
        {"#65", "A"},
        {"  'a' #9 'b'  ", "a\tb"},
        {"'#65, not a code'", "#65, not a code"},
        {"Plain text, as written", "Plain text, as written"},
        // Malformed literals: an unterminated quote (also after a doubled one), a # without
        // digits, text between the pieces.
        {"'Порт", ""},
        {"'a''", ""},
        {"'a'#", ""},
        {"#$41", ""},
        {"'a'b'c'", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeText(c.raw, FileEncoding::Cp1251), c.text) << c.raw;
    // The expected value is built with an explicit length of 5 because a plain literal would stop
    // at the zero byte; this checks that #0 keeps an embedded NUL.
    EXPECT_EQ(decodeText("#65#66'c'#0'd'", FileEncoding::Cp1251), std::string("ABc\0d", 5));
}

// #N is a code of the file's own encoding: a 1251 byte in a 1251 file, a code point in UTF-8.
TEST(QuotedLiteral, CharacterCodesFollowTheFileEncoding) {
    // Each row holds the expected result for a 1251 file and for a UTF-8 file.
    struct Case {
        const char *raw;
        const char *cp1251, *utf8;
    } cases[] = {
        {"#200#255", "Ия", "Èÿ"},
        {"#1048", "И", "И"},
        {"#185", "№", "¹"},
        {"#152", "\uFFFD", "\u0098"},  // the one byte 1251 leaves unmapped
        {"#55296", "\uFFFD", "\uFFFD"},
        {"#1114112", "\uFFFD", "\uFFFD"},
        {"#99999999999999999999", "\uFFFD", "\uFFFD"},
    };
    // Every raw text is decoded twice. For example, #200 gives "И" as a 1251 byte but "È" as a
    // UTF-8 code point. Codes too large for either encoding give U+FFFD in both.
    for (const auto &c : cases) {
        EXPECT_EQ(decodeText(c.raw, FileEncoding::Cp1251), c.cp1251) << c.raw;
        EXPECT_EQ(decodeText(c.raw, FileEncoding::Utf8), c.utf8) << c.raw;
    }
}

// Items are split at commas outside quotes, and a bare item is trimmed, so "two words " becomes
// "two words". An empty input gives no items, and a trailing comma adds an empty last item.
TEST(QuotedLiteral, DecodesStringLists) {
    struct Case {
        const char *raw;
        std::vector<std::string> items;
    } cases[] = {
        {"'Адрес, порт','It''s',plain, two words ", {"Адрес, порт", "It's", "plain", "two words"}},
        {"'x'#13#10'y', #65", {"x\r\ny", "A"}},
        {"'one'", {"one"}},
        {"", {}},
        {"'a',,''", {"a", "", ""}},
        {"'a',", {"a", ""}},
        // The unterminated quote swallows the rest, commas included.
        {"'a','b,c", {"a", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeStrings(c.raw, FileEncoding::Cp1251), c.items) << c.raw;
}

// Integers take a sign and hex written as "$" or "0x", and a value one past INT64_MAX is refused.
// Floats accept one "." or "," but reject hex, two separators, infinity and out-of-range
// exponents.
TEST(QuotedLiteral, DecodesNumbers) {
    struct Case {
        const char *raw;
        std::optional<int64_t> integer;
        std::optional<double> real;
    } cases[] = {
        {" 640 ", 640, 640.0},
        {"-12", -12, -12.0},
        {"+7", 7, 7.0},
        {"$1F", 31, std::nullopt},
        {"0x1f", 31, std::nullopt},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"1.5", std::nullopt, 1.5},
        {"1,5", std::nullopt, 1.5},
        {"2.5e3", std::nullopt, 2500.0},
        {"1,5,0", std::nullopt, std::nullopt},
        {"1.5,0", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"12px", std::nullopt, std::nullopt},
        {"'12'", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(decodeInteger(c.raw), c.integer) << c.raw;
        EXPECT_EQ(decodeFloat(c.raw), c.real) << c.raw;
    }
}

// Elements are split at dots, with blanks around them ignored. "Columns( 2 )" becomes the name
// Columns with index 2.
TEST(PropertyPath, SplitsElementsWithCollectionIndexes) {
    using E = PathElement;
    EXPECT_EQ(splitPropertyPath("Label1.Caption"), (std::vector<E>{{"Label1", {}}, {"Caption", {}}}));
    EXPECT_EQ(splitPropertyPath(" DBGridPanels . Columns( 2 ).Title.Caption"),
              (std::vector<E>{{"DBGridPanels", {}}, {"Columns", 2}, {"Title", {}}, {"Caption", {}}}));
    // Rejected inputs include empty elements, non-numeric, negative or oversized indexes, text
    // after an index, two indexes, leading digits, inner blanks and non-ASCII names.
    for (const char *bad : {"", "A..B", "A.", ".A", "A(", "A(x)", "A(-1)", "A(1)B", "A(1)(2)",
                            "(1)", "1A", "A B", "A(99999999999)", "Меню.Caption"})
        EXPECT_EQ(splitPropertyPath(bad), std::nullopt) << bad;
}

// Only a final element named Strings counts, in any letter case; a name that merely ends in
// "Strings" does not.
TEST(PropertyPath, StringsPathsEndInTheStringsElement) {
    EXPECT_TRUE(isStringsPath("RGParams.Items.Strings"));
    EXPECT_TRUE(isStringsPath("Memo1.Lines.strings"));
    EXPECT_FALSE(isStringsPath("RGParams.Items"));
    EXPECT_FALSE(isStringsPath("Panel.MyStrings"));
}

}  // namespace
