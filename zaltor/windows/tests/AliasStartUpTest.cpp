// The alias of the command line: connected with its stored credentials, or asked for again.
#include <gtest/gtest.h>

#include "zaltor/shell/db/tests/SiteFixture.h"
#include "zaltor/windows/AliasStartUp.h"

namespace zaltor::windows {
namespace {

// Fixture with two aliases over the same empty database file. Only DEMO has stored credentials,
// and the box starts on "Other" so that any selection the call makes can be seen.
struct AliasStartUpTest : ::testing::Test {
    shell::SiteFixture site;
    TDMod dmod;
    QComboBox box;
    std::vector<std::pair<QString, QString>> asked;  // comment, value
    // Replies handed out front first, one per prompt. Once the queue is empty, every prompt gets
    // nullopt, which these tests treat as the operator cancelling.
    std::vector<std::optional<QString>> answers;

    AliasStartUpTest() {
        site.dir.write("site.db", "");
        site.aliases("[DEMO]\nDriver=STANDARD\nPath=site.db\n[Other]\nDriver=STANDARD\nPath=site.db\n");
        shell::SiteFixture::store("DEMO");
        box.addItems({"DEMO", "Other"});
        box.setCurrentIndex(1);
    }
    bool run(const std::string &alias) {
        // The prompt callback records what it was asked, the message and the offered value, before
        // popping the next reply.
        return connectStartUpAlias(alias, dmod, box, [this](const QString &comment, const QString &value) {
            asked.emplace_back(comment, value);
            std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        });
    }
};

TEST_F(AliasStartUpTest, AnAliasWithoutStoredCredentialsIsAskedForAtOnceAndCancelEnds) {
    EXPECT_FALSE(run("Other"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first,
              QString::fromUtf8("Не удается установить соединение с БД (Alias=Other). Введите другое значение:"));
    EXPECT_EQ(asked[0].second, "Other");
    EXPECT_FALSE(dmod.connected());
}

// "NoSuch" fails too, so the second prompt offers "NoSuch" as its value. "DEMO" then connects, and
// the box is moved to the matching item.
TEST_F(AliasStartUpTest, TheAliasTypedInstead) {
    answers = {QString("NoSuch"), QString("DEMO")};
    EXPECT_TRUE(run("Other"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].second, "NoSuch");
    EXPECT_TRUE(dmod.connected());
    EXPECT_EQ(box.currentText(), "DEMO");
}

TEST_F(AliasStartUpTest, AConnectedAliasTheListDoesNotOfferSelectsNothing) {
    // The aliases file is rewritten to hold only "Hidden", which is stored but is not among the
    // box's items. The connection succeeds without a prompt, and the box ends with no current
    // item.
    site.aliases("[Hidden]\nDriver=STANDARD\nPath=site.db\n");
    shell::SiteFixture::store("Hidden");
    EXPECT_TRUE(run("Hidden"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(box.currentIndex(), -1);
}

}  // namespace
}  // namespace zaltor::windows
