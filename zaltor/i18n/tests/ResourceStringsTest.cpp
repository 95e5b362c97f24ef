#include "zaltor/i18n/ResourceStrings.h"

#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "zaltor/i18n/LanguageFile.h"

using namespace zaltor::i18n;

namespace {

TEST(ResourceStrings, CollectsTheSectionLinesThatFitTheForm) {
    const auto strings = ResourceStrings::parse(
        "[TFmChoise]\n"
        "00009_UnServ_Before='not in the section'\n"
        "  [ResourceStrings]  \r\n"
        "00001_UnServ_SERV_RS_NoLink='Нет связи!'\r\n"
        "\r\n"
        "   00002_Consts_SMsgDlgYes=&Да   \r\n"
        "0003_UnServ_FourChars='x'\n"       // first "_" is the fifth character
        "000004_UnServ_SixChars='x'\n"      // ... the seventh
        "00005UnServ_NoSeparator='x'\n"
        "00006_UnServ_Empty=''\n"
        "00007_UnServ_=no name\n"
        "00008_NoName='x'\n"                // the "_" that ends the module comes after "="
        "00010_uXML_key_Port='x=1'#13#10'y'\n"
        "[Tail]\n"
        "00011_UnServ_After='x'\n");
    EXPECT_EQ(strings.entries(), (std::vector<ResourceString>{
                                     {"UnServ", "SERV_RS_NoLink", "Нет связи!"},
                                     {"Consts", "SMsgDlgYes", "&Да"},
                                     {"uXML", "key_Port", "x=1'\r\n'y"},
                                 }));
}

// Only what the line rules say: every "='" loses its quote, one final quote goes, a doubled
// quote stays, and "#13", "#10", "#9" are replaced wherever they stand.
TEST(ResourceStrings, QuotesAndControlCodes) {
    struct Case {
        const char *line, *text;
    } cases[] = {
        {"ABCDE_M_N='Ошибка#13#10связи'", "Ошибка\r\nсвязи"},
        {"ABCDE_M_N=Tab#9end", "Tab\tend"},
        {"ABCDE_M_N='It''s'''", "It''s''"},
        {"ABCDE_M_N='a='b'", "a=b"},
        {"ABCDE_M_N=#130", "\r0"},
        {"ABCDE_M_N='a = 'b' '", "a = 'b' "},
    };
    for (const auto &c : cases) {
        const auto strings = ResourceStrings::parse(std::string("[ResourceStrings]\n") + c.line);
        EXPECT_EQ(strings.find("M", "N"), c.text) << c.line;
    }
}

TEST(ResourceStrings, LastLineForANameWinsNamesIgnoreCase) {
    const auto strings = ResourceStrings::parse(
        "[ResourceStrings]\n"
        "00001_UnServ_IDS_Title='first'\n"
        "00002_NLS_ids_title='second'\n");
    EXPECT_EQ(strings.find("IDS_TITLE"), "second");
    EXPECT_EQ(strings.find("unserv", "Ids_Title"), "first");
    EXPECT_EQ(strings.find("IDS_Other"), std::nullopt);
    EXPECT_TRUE(ResourceStrings::parse("[TFmChoise]\nA=1\n").entries().empty());
}

// "Five characters" are characters: a Cyrillic prefix counts the same in a 1251 file as in UTF-8.
TEST(ResourceStrings, PrefixCountsCharactersInEitherEncoding) {
    const std::string text = "[ResourceStrings]\r\nПульт_PAN_Caption='Пульты'\r\nПуль_PAN_Short='x'\r\n";
    for (const auto &bytes : {text, tessel::utf8ToCp1251(text)}) {
        const auto strings = ResourceStrings::parse(LanguageFile::parse(bytes).text());
        EXPECT_EQ(strings.entries(),
                  (std::vector<ResourceString>{{"PAN", "Caption", "Пульты"}}));
    }
}

}  // namespace
