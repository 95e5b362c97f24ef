/*
 * Tests LanguageFile on one sample forms text, read as UTF-8, windows-1251 and UTF-8 with a BOM.
 * It covers lookup of classes and paths in any case, listing in file order where the first of
 * repeated keys wins, encoding detection on borderline inputs, and loading from disk, where a
 * missing path or a directory gives no file.
 */
#include "zaltor/i18n/LanguageFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Cp1251.h"
#include "testsupport/TempDir.h"

using namespace zaltor::i18n;

namespace {

// The sample has a comment line, CRLF endings, blanks around "=", a literal with #13#10, a list
// with a comma inside quotes, an indexed path, a repeat of Label1.Caption that differs only in
// case, an unquoted number and a second class.
const char *const kForms =
    "; translated by hand\r\n"
    "[TFmChoise]\r\n"
    "Caption = 'Консоль'\r\n"
    "Label1.Caption='Порт'#13#10'COM'\r\n"
    "RGParams.Items.Strings='Адрес, порт','Скорость'\r\n"
    "DBGridPanels.Columns(2).Title.Caption='Адрес'\r\n"
    "label1.caption='second, ignored'\r\n"
    "Width=640\r\n"
    "[TDMod]\r\n"
    "Caption='Данные'\r\n";

TEST(LanguageFile, FindsClassesAndPathsWithoutRegardToCase) {
    const auto file = LanguageFile::parse(kForms);
    EXPECT_EQ(file.classNames(), (std::vector<std::string>{"TFmChoise", "TDMod"}));
    // Class and path match in any case, and the "(2)" index is part of the path key.
    EXPECT_EQ(file.text("tfmchoise", "dbgridpanels.COLUMNS(2).title.caption"), "Адрес");
    // The later lowercase repeat is ignored, so the first value is returned.
    EXPECT_EQ(file.text("TFmChoise", "LABEL1.Caption"), "Порт\r\nCOM");
    // The comma inside 'Адрес, порт' stays in the item because it is quoted.
    EXPECT_EQ(file.strings("TFmChoise", "RGParams.Items.Strings"),
              (std::vector<std::string>{"Адрес, порт", "Скорость"}));
    EXPECT_EQ(file.raw("TFmChoise", "Width"), "640");
    EXPECT_EQ(file.text("TDMod", "Caption"), "Данные");
    // A path or class that is not in the file stays untranslated.
    EXPECT_EQ(file.text("TFmChoise", "DBGridPanels.Columns(1).Title.Caption"), std::nullopt);
    EXPECT_EQ(file.text("TFmPanels", "Caption"), std::nullopt);
}

TEST(LanguageFile, ListsEntriesInFileOrderFirstOfRepeatsWins) {
    const auto entries = LanguageFile::parse(kForms).entries("TFMCHOISE");
    // The raw values have lost the blanks around "=". The lowercase repeat and the comment line
    // are absent, and TDMod's entry is not listed under this class.
    EXPECT_EQ(entries, (std::vector<LanguageEntry>{
                           {"Caption", "'Консоль'"},
                           {"Label1.Caption", "'Порт'#13#10'COM'"},
                           {"RGParams.Items.Strings", "'Адрес, порт','Скорость'"},
                           {"DBGridPanels.Columns(2).Title.Caption", "'Адрес'"},
                           {"Width", "640"},
                       }));
}

TEST(LanguageFile, ReadsWindowsCyrillicAndUtf8Alike) {
    const std::string cp1251 = tessel::utf8ToCp1251(kForms);
    // Guards the case: the sample must have non-ASCII text, or converting it would change nothing.
    ASSERT_NE(cp1251, kForms);
    struct Case {
        const char *what;
        std::string bytes;
        FileEncoding encoding;
    } cases[] = {
        {"windows-1251", cp1251, FileEncoding::Cp1251},
        {"UTF-8", kForms, FileEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + std::string(kForms), FileEncoding::Utf8},
    };
    for (const auto &c : cases) {
        const auto file = LanguageFile::parse(c.bytes);
        EXPECT_EQ(file.encoding(), c.encoding) << c.what;
        // text() is the whole file as UTF-8 with any BOM removed, whatever the input encoding.
        EXPECT_EQ(file.text(), kForms) << c.what;
        EXPECT_EQ(file.text("TFmChoise", "Label1.Caption"), "Порт\r\nCOM") << c.what;
    }
}

TEST(LanguageFile, EncodingEdges) {
    // Plain ASCII keeps the files' own encoding, so #N codes mean 1251 characters.
    const auto ascii = LanguageFile::parse("[TFmAbout]\nCaption=#207#238#240#242\n");
    // With no byte above 0x7F, detection falls back to 1251.
    EXPECT_EQ(ascii.encoding(), FileEncoding::Cp1251);
    EXPECT_EQ(ascii.text("TFmAbout", "Caption"), "Порт");
    // A 1251 file whose only Cyrillic is a pair that happens to be valid UTF-8 ("Рћ" is
    // D0 9E, "О") is taken as UTF-8; one more letter of 1251 settles it.
    EXPECT_EQ(LanguageFile::parse("[T]\nA='\xD0\x9E'\n").encoding(), FileEncoding::Utf8);
    EXPECT_EQ(LanguageFile::parse("[T]\nA='\xD0\x9E\xC0'\n").encoding(), FileEncoding::Cp1251);
    // After a BOM, ill-formed bytes become U+FFFD instead of 1251 letters.
    const auto broken = LanguageFile::parse("\xEF\xBB\xBF[T]\nA='\xCF\xEE'\n");
    // Each of the two ill-formed bytes becomes one U+FFFD.
    EXPECT_EQ(broken.text("T", "A"), "\uFFFD\uFFFD");
}

TEST(LanguageFile, LoadsFromDisk) {
    testsupport::TempDir dir;
    const auto path = dir.write("ZALTOR.lng", tessel::utf8ToCp1251(kForms));
    const auto file = LanguageFile::load(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text("TDMod", "Caption"), "Данные");
    // A path with no file gives nullopt rather than an empty file.
    EXPECT_FALSE(LanguageFile::load(dir / "missing.lng"));
    std::filesystem::create_directory(dir / "dir.lng");
    EXPECT_FALSE(LanguageFile::load(dir / "dir.lng")) << "unreadable, as good as missing";
}

}  // namespace
