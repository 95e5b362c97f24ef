// The name list against the English language file shipped with the program: every named text
// has one name in the whole program, and the file translates each of them into English with the
// values in it that the built-in text has.
#include "zaltor/nls/ProgramTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "zaltor/i18n/LanguageFile.h"
#include "zaltor/i18n/NamedText.h"
#include "zaltor/i18n/ResourceStrings.h"
#include "zaltor/nls/Language.h"
#include "zaltor/nls/tests/Cyrillic.h"

using namespace zaltor;
using zaltor::test::hasCyrillic;

namespace {

// The values a text takes: %1..%9 for format(), {1}.. for the panel's internal events.
std::multiset<std::string> placeholders(std::string_view text) {
    std::multiset<std::string> found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(std::string(text.substr(i, 2)));
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') found.insert(std::string(text.substr(i, 3)));
    }
    return found;
}

TEST(ProgramTexts, NamesAreUniqueAndFitALanguageFileLine) {
    std::set<std::string, std::less<>> names;
    for (const i18n::TNamedText *named : nls::programTexts()) {
        std::string lower(named->name);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(names.insert(lower).second) << "named twice: " << named->name;
        EXPECT_FALSE(named->module.empty() || named->module.find('_') != std::string_view::npos) << named->module;
        EXPECT_EQ(named->name.find('='), std::string_view::npos) << named->name;
        EXPECT_FALSE(named->builtIn.empty()) << named->name;
    }
}

TEST(ProgramTexts, TheEnglishFileTranslatesEveryOne) {
    const std::optional<i18n::LanguageFile> english = i18n::LanguageFile::load(ZALTOR_ENGLISH_LNG);
    ASSERT_TRUE(english);
    nls::installLanguage(*english);
    for (const i18n::TNamedText *named : nls::programTexts()) {
        const std::string_view shown = i18n::text(*named);
        EXPECT_NE(shown.data(), named->builtIn.data()) << named->name << " has no English text";
        EXPECT_FALSE(hasCyrillic(shown)) << named->name << ": " << shown;
        EXPECT_EQ(placeholders(shown), placeholders(named->builtIn)) << named->name << ": " << shown;
    }
    // Every line of the section names a text of the program.
    const i18n::ResourceStrings strings = i18n::ResourceStrings::parse(english->text());
    for (const i18n::ResourceString &line : strings.entries())
        EXPECT_TRUE(std::any_of(nls::programTexts().begin(), nls::programTexts().end(),
                                [&](const i18n::TNamedText *named) { return named->name == line.name; }))
            << "not a name of the program: " << line.name;
    i18n::restoreBuiltInTexts();
}

}  // namespace
