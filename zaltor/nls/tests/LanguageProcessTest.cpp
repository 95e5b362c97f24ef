// zaltor run as a separate process with the English language file where a site puts it: in the
// working directory, or in the folder the machine settings name. Its messages come in English;
// without a file they stay Russian.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/Registry.h"
#include "testsupport/TempDir.h"
#include "zaltor/nls/tests/Cyrillic.h"
#include "zaltor/app/tests/ZaltorRun.h"

namespace zaltor::test {
namespace {

// The library's own message boxes ("COM4: ...") are its texts, not the program's.
bool programTextHasCyrillic(const std::string &err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("COM") && hasCyrillic(line)) return true;
    return false;
}

class LanguageProcessTest : public ::testing::Test {
protected:
    LanguageProcessTest() {
        const std::string db = (host_.dir() / "site.db").string();
        CreateSqliteSite(db);
        ::setenv("TESSEL_ALIASES", host_.dir().write("aliases.ini", "[DEMO]\nDriver=STANDARD\nPath=" + db + "\n").c_str(), 1);
        StoreCredentials("DEMO", "", "");
        MapPort("COM4", "/nonexistent/tty");
    }
    ~LanguageProcessTest() override { ::unsetenv("TESSEL_ALIASES"); }

    // The refusals a user meets before any panel answers: an unknown alias, a number that is
    // not a panel of the site, a panel whose port cannot be opened, a panel number that is no
    // number.
    void expectMessages(bool english) {
        for (const char *args : {"NOSUCH 1", "DEMO 101", "DEMO 2", "DEMO x1"}) {
            const Outcome run = Zaltor(args);
            EXPECT_NE(run.status, 0) << args;
            EXPECT_FALSE(run.err.empty()) << args;
            EXPECT_EQ(programTextHasCyrillic(run.err), !english) << args << ": " << run.err;
        }
    }

    testsupport::IsolatedHost host_;
};

TEST_F(LanguageProcessTest, RussianWithoutALanguageFile) { expectMessages(false); }

TEST_F(LanguageProcessTest, EnglishFromTheWorkingDirectory) {
    std::filesystem::copy_file(ZALTOR_ENGLISH_LNG, "ZALTOR.lng");
    expectMessages(true);
}

TEST_F(LanguageProcessTest, EnglishFromTheFolderTheMachineSettingsName) {
    auto key = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\CONFIG", true);
    ASSERT_TRUE(key && key->writeString("NLSPath", ZALTOR_NLS_DIR) && key->writeString("Language", "English"));
    expectMessages(true);
}

}  // namespace
}  // namespace zaltor::test
