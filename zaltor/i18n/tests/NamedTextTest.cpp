/*
 * Tests named texts through a small catalogue in namespace probe. It covers the generated
 * constants, translation by installing parsed resource strings, reverting through a later install
 * or a restore, and where format places arguments. TearDown restores the built-in texts so no test
 * sees another's table.
 */
#include "zaltor/i18n/NamedText.h"

#include <gtest/gtest.h>

#include "zaltor/i18n/ResourceStrings.h"

namespace probe {
// ZALTOR_NAMED_TEXT_CONSTANT uses kTextModule unqualified, so it must be declared in the same
// namespace before the macro.
inline constexpr std::string_view kTextModule = "Probe";
#define PROBE_TEXTS(X)                       \
    X(PROBE_NoLink, "Нет связи с панелью")    \
    X(PROBE_FileMissing, "Файл %1 не найден") \
    X(PROBE_Between, "от %1 до %2, %3%")
// Expands to the constants PROBE_NoLink, PROBE_FileMissing and PROBE_Between, plus kAllTexts
// holding their three addresses.
ZALTOR_NAMED_TEXTS(PROBE_TEXTS)
}  // namespace probe

using namespace zaltor::i18n;

namespace {

struct NamedTexts : ::testing::Test {
    void TearDown() override { restoreBuiltInTexts(); }
    static void install(std::string_view file) { installTexts(probe::kAllTexts, ResourceStrings::parse(file)); }
};

TEST_F(NamedTexts, BuiltInUntilAFileTranslatesThem) {
    EXPECT_EQ(probe::PROBE_NoLink.name, "PROBE_NoLink");
    EXPECT_EQ(probe::PROBE_NoLink.module, "Probe");
    EXPECT_EQ(text(probe::PROBE_NoLink), "Нет связи с панелью");

    install("[ResourceStrings]\n"
            "00001_Probe_probe_nolink='No link'#13#10'to the panel'\n"  // names in any case
            "00002_Probe_PROBE_Unknown='not in the name list'\n"
            "0003_Probe_PROBE_FileMissing='first \"_\" is not the sixth character'\n");
    // Only the quote after "=" and the final quote are dropped. The inner quotes around #13#10
    // stay, and only the codes become CR and LF.
    EXPECT_EQ(text(probe::PROBE_NoLink), "No link'\r\n'to the panel");
    // The line with four leading characters is skipped, so this text keeps its built-in form.
    EXPECT_EQ(text(probe::PROBE_FileMissing), "Файл %1 не найден");
}

TEST_F(NamedTexts, ASecondFileRestoresWhatItDoesNotTranslate) {
    install("[ResourceStrings]\n00001_Probe_PROBE_NoLink=No link\n");
    install("[ResourceStrings]\n00001_Probe_PROBE_FileMissing=File %1 not found\n");
    // The second install builds a fresh table without NoLink, so NoLink reverts to its built-in
    // text.
    EXPECT_EQ(text(probe::PROBE_NoLink), "Нет связи с панелью");
    EXPECT_EQ(format(probe::PROBE_FileMissing, {"a.xml"}), "File a.xml not found");
    restoreBuiltInTexts();
    EXPECT_EQ(format(probe::PROBE_FileMissing, {"a.xml"}), "Файл a.xml не найден");
}

TEST_F(NamedTexts, FormatPlacesArgumentsWhereTheTranslationPutsThem) {
    EXPECT_EQ(format(probe::PROBE_Between, {"1", "8", "9"}), "от 1 до 8, 9%");
    install("[ResourceStrings]\n00001_Probe_PROBE_Between=%3%: %2 down to %1 (%4, %)\n");
    // A placeholder without an argument and a lone "%" stay as written.
    EXPECT_EQ(format(probe::PROBE_Between, {"1", "8", "%2"}), "%2%: 8 down to 1 (%4, %)");
}

}  // namespace
