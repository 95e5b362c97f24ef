/*
 * Tests findLanguageFile with two temporary directories, one passed as the current directory and
 * one holding a site folder. Settings come either from a map or from the machine settings key,
 * redirected to a file through an environment variable.
 */
#include "zaltor/i18n/LanguageSearch.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/Registry.h"
#include "testsupport/TempDir.h"

using namespace zaltor::i18n;
namespace fs = std::filesystem;

namespace {

struct LanguageSearch : ::testing::Test {
    testsupport::TempDir cwd;
    testsupport::TempDir site;

    // Builds a ConfigValues from a map. The lambda captures its own copy, so the map need not
    // outlive the call. Names must match exactly, case included.
    static ConfigValues values(std::map<std::string, std::string> v) {
        return [v](std::string_view name) -> std::optional<std::string> {
            auto it = v.find(std::string(name));
            if (it == v.end()) return std::nullopt;
            return it->second;
        };
    }
    // Each hit is checked for file being directory plus the file name. lexically_normal removes
    // the ".." and doubled separators that relative or slash-ended settings leave, so results
    // compare equal to the paths write returned.
    std::optional<fs::path> found(const ConfigValues &config) const {
        auto location = findLanguageFile(cwd.path(), config);
        if (!location) return std::nullopt;
        EXPECT_EQ(location->file, location->directory / kLanguageFileName);
        return location->file.lexically_normal();
    }
};

TEST_F(LanguageSearch, CurrentDirectoryWinsOverTheSettings) {
    const auto english = site.write("nls/English/ZALTOR.lng", "[T]\n");
    const auto config = values({{"NLSPath", (site / "nls").string()}, {"Language", "English"}});
    // With no local file the settings' location is found.
    EXPECT_EQ(found(config), english);
    const auto local = cwd.write("ZALTOR.lng", "[T]\n");
    EXPECT_EQ(found(config), local);
    // A local hit reports the current directory itself as the directory.
    EXPECT_EQ(findLanguageFile(cwd.path(), config)->directory, cwd.path());
}

TEST_F(LanguageSearch, SettingsNameTheLanguageFolder) {
    const auto english = site.write("nls/English/ZALTOR.lng", "[T]\n");
    const auto nlsRoot = site.write("nls/ZALTOR.lng", "[T]\n");
    const std::string nls = (site / "nls").string();
    // The cases cover a trailing separator of either kind, a backslashed path, a relative NLSPath,
    // a missing Language (which names the nls folder itself, where nlsRoot lies), an absent
    // language folder and a missing NLSPath.
    struct Case {
        std::map<std::string, std::string> values;
        std::optional<fs::path> file;
    } cases[] = {
        {{{"NLSPath", nls}, {"Language", "English"}}, english},
        {{{"NLSPath", nls + "/"}, {"Language", "English"}}, english},
        {{{"NLSPath", nls + "\\"}, {"Language", "English"}}, english},
        // Written on Windows: backslashes separate folders.
        {{{"NLSPath", site.path().string() + "\\nls"}, {"Language", "English"}}, english},
        // Relative to the current directory.
        {{{"NLSPath", fs::relative(site / "nls", cwd.path()).string()}, {"Language", "English"}},
         english},
        {{{"NLSPath", nls}}, nlsRoot},
        {{{"NLSPath", nls}, {"Language", "German"}}, std::nullopt},
        {{{"Language", "English"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto file = found(values(c.values));
        // The message shows the NLSPath so that a failing case can be told apart.
        EXPECT_EQ(file, c.file) << (c.values.count("NLSPath") ? c.values.at("NLSPath") : "no NLSPath");
    }
}

TEST_F(LanguageSearch, AFolderNamedLikeTheFileIsNoFile) {
    // A directory with the file's name is not a regular file, so the search moves on to the empty
    // settings and finds nothing.
    fs::create_directory(cwd / "ZALTOR.lng");
    EXPECT_EQ(found(values({})), std::nullopt);
}

TEST_F(LanguageSearch, ReadsTheMachineSettingsKey) {
    // Points the machine hive at a file under cwd through TESSEL_MACHINE_HIVE.
    testsupport::ScopedEnv hive("TESSEL_MACHINE_HIVE", (cwd / "machine.reg").string());
    EXPECT_EQ(found(machineConfigValues()), std::nullopt);  // no key at all
    const auto english = site.write("nls/English/ZALTOR.lng", "[T]\n");
    // Opened writable by the last argument, unlike the open in machineConfigValues.
    auto key = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\CONFIG", true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeString("NLSPath", (site / "nls").string()));
    ASSERT_TRUE(key->writeString("Language", "English"));
    // machineConfigValues is called again because the key is opened when the callback is made, and
    // the earlier one was made before the key existed.
    EXPECT_EQ(found(machineConfigValues()), english);
}

}  // namespace
