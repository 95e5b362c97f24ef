// "Zaltor.ini" and "Zaltor.log" in a directory of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/TempDir.h"
#include "zaltor/shell/connect/ZaltorLog.h"
#include "zaltor/shell/connect/ZaltorParams.h"

namespace zaltor::shell {
namespace {

// The defaults, replay 3 and sleep 50, apply when there is no file, when the values are in another
// section, and when a value is not a number or is empty. Section and key names match regardless of
// case and surrounding spaces. A key that is absent keeps its default, and a negative SleepParam
// becomes 0.
TEST(ZaltorParamsTest, ValuesAndDefaults) {
    struct Case {
        const char *ini;  // nullptr: no file
        int replay, sleep;
    };
    const Case cases[] = {
        {nullptr, 3, 50},
        {"[PARAMS]\nReplayParam=1\nSleepParam=0\n", 1, 0},
        {"[params]\n replayparam = 5 \n", 5, 50},
        {"[OTHER]\nReplayParam=7\n", 3, 50},
        {"[PARAMS]\nReplayParam=x\nSleepParam=\n", 3, 50},
        {"[PARAMS]\nSleepParam=-20\n", 3, 0},
    };
    for (const Case &c : cases) {
        testsupport::TempDir dir;
        if (c.ini) dir.write("Zaltor.ini", c.ini);
        const ZaltorParams params = readZaltorParams(dir / "Zaltor.ini");
        EXPECT_EQ(params.replayParam, c.replay) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(params.sleepParam, c.sleep) << (c.ini ? c.ini : "no file");
    }
    // A directory where the file should be cannot be read as one, so both defaults apply.
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "Zaltor.ini");
    const ZaltorParams params = readZaltorParams(dir / "Zaltor.ini");
    EXPECT_EQ(params.replayParam, 3) << "a directory in its place: the defaults";
    EXPECT_EQ(params.sleepParam, 50) << "a directory in its place: the defaults";
}

// Writing to a log that does not exist writes nothing and leaves the file absent.
TEST(ZaltorLogTest, NeverCreatesTheFile) {
    testsupport::TempDir dir;
    ZaltorLog(dir / "Zaltor.log").line("text");
    EXPECT_FALSE(std::filesystem::exists(dir / "Zaltor.log"));
}

// Each line goes after the existing text with its own newline, and a line of spaces is written as
// it stands.
TEST(ZaltorLogTest, AppendsEachLineAfterTheExistingText) {
    testsupport::TempDir dir;
    dir.write("Zaltor.log", "old\n");
    const ZaltorLog log(dir / "Zaltor.log");
    log.line("Связь найдена");
    log.line("  ");
    EXPECT_EQ(dir.read("Zaltor.log"), "old\nСвязь найдена\n  \n");
}

}  // namespace
}  // namespace zaltor::shell
