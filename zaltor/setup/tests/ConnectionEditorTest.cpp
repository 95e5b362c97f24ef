/*
 * Checks TConnection's editor rows: the keys, values and read-only flags toEditor gives, and how
 * fromEditor reads rows back. The kind is matched ignoring case, a number that does not parse
 * becomes 1, a missing row is refused, and translated keys and kinds are honoured.
 */
#include <gtest/gtest.h>

#include "zaltor/i18n/ResourceStrings.h"
#include "zaltor/setup/Connection.h"

namespace zaltor::setup {
namespace {

// The choices offered on the kind row, in this order.
const std::vector<std::string> kKinds = {"через NCX M50", "локальное"};

TEST(ConnectionEditor, NewEntryRows) {
    // Each row holds a key, a value, a read-only flag and its choices. Only the line row is
    // read-only on a new entry.
    EXPECT_EQ(TConnection().toEditor(), (std::vector<EditorRow>{
                                            {"тип", "через NCX M50", false, kKinds},
                                            {"хост", "", false, {}},
                                            {"сетевой порт", "", false, {}},
                                            {"пароль", "", false, {}},
                                            {"порт COM", "0", false, {}},
                                            {"адрес", "0", false, {}},
                                            {"линия", "0", true, {}},
                                        }));
}

TEST(ConnectionEditor, ConnectedEntryIsReadOnly) {
    TConnection entry;
    entry.connected = true;
    entry.viaNcx = false;
    entry.line = 3;
    // A connected entry makes every row read-only, the kind row included.
    for (const EditorRow &row : entry.toEditor()) EXPECT_TRUE(row.readOnly) << row.key;
    EXPECT_EQ(entry.toEditor().front().value, "локальное");
    EXPECT_EQ(entry.toEditor().back().value, "3");
}

TEST(ConnectionEditor, RowsReadBackWithoutTheLine) {
    TConnection shown;
    shown.viaNcx = false;
    shown.host = "ncx.local";
    shown.networkPort = "3000";
    shown.password = "pw";
    shown.portNumber = 4;
    shown.address = 65535;
    shown.line = 6;

    TConnection read;
    ASSERT_TRUE(read.fromEditor(shown.toEditor()));
    shown.line = 0;
    EXPECT_EQ(read, shown);
}

// The default rows, with the value of the row under `key` replaced.
std::vector<EditorRow> rowsWith(const std::string &key, const std::string &value) {
    std::vector<EditorRow> rows = TConnection().toEditor();
    for (EditorRow &row : rows)
        if (row.key == key) row.value = value;
    return rows;
}

TEST(ConnectionEditor, Kind) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"через NCX M50", true}, {"ЧЕРЕЗ ncx m50", true}, {"локальное", false}, {"через NCX", false}, {"", false},
    };
    for (const auto &[text, viaNcx] : cases) {
        TConnection entry;
        ASSERT_TRUE(entry.fromEditor(rowsWith("тип", text)));
        EXPECT_EQ(entry.viaNcx, viaNcx) << text;
    }
}

TEST(ConnectionEditor, NumbersThatAreNoNumbersBecomeOne) {
    struct Case {
        std::string text;
        int32_t port;
        uint16_t address;
    };
    // Surrounding spaces and a leading plus are accepted; trailing junk, hex notation and empty
    // text give 1. The port takes any int32 value, while an address outside 0..65535 gives 1.
    // 2147483648 overflows int32 and gives 1 for both.
    const std::vector<Case> cases = {
        {"12", 12, 12},       {" 7 ", 7, 7},      {"+3", 3, 3},           {"abc", 1, 1},
        {"", 1, 1},           {"3x", 1, 1},       {"0x10", 1, 1},         {"-2", -2, 1},
        {"70000", 70000, 1},  {"2147483648", 1, 1}, {"2147483647", 2147483647, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TConnection entry;
        ASSERT_TRUE(entry.fromEditor(rowsWith("порт COM", c.text)));
        EXPECT_EQ(entry.portNumber, c.port);
        ASSERT_TRUE(entry.fromEditor(rowsWith("адрес", c.text)));
        EXPECT_EQ(entry.address, c.address);
    }
}

TEST(ConnectionEditor, MissingRowLeavesTheEntryAlone) {
    // Each required row is removed in turn. All other values are set to 9, so any partial
    // assignment would show in the comparison below.
    for (const std::string key : {"тип", "хост", "сетевой порт", "пароль", "порт COM", "адрес"}) {
        std::vector<EditorRow> rows = TConnection().toEditor();
        std::erase_if(rows, [&](const EditorRow &row) { return row.key == key; });
        for (EditorRow &row : rows) row.value = "9";
        TConnection entry;
        EXPECT_FALSE(entry.fromEditor(rows)) << key;
        // A refused read leaves the entry exactly as it was.
        EXPECT_EQ(entry, TConnection()) << key;
    }
    // The line is only shown.
    std::vector<EditorRow> rows = TConnection().toEditor();
    // The last row is the line row; reading without it still succeeds.
    rows.pop_back();
    EXPECT_TRUE(TConnection().fromEditor(rows));
}

// A language file renames the keys and the kinds: the rows the editor shows read back in the
// language they were shown in.
struct TranslatedEditor : ::testing::Test {
    // Restores the built-in texts so later tests see the original keys and kinds.
    ~TranslatedEditor() override { i18n::restoreBuiltInTexts(); }
};

TEST_F(TranslatedEditor, RowsReadBackInTheLanguageTheyWereShownIn) {
    // Only some keys are translated; the rest keep their built-in texts.
    i18n::installTexts(texts::kAllTexts, i18n::ResourceStrings::parse("[ResourceStrings]\n"
                                                                      "00000_Setup_key_Kind='type'\n"
                                                                      "00000_Setup_key_Port='COM port'\n"
                                                                      "00000_Setup_val_ViaNcx='via NCX M50'\n"
                                                                      "00000_Setup_val_Local='local'\n"));
    TConnection shown;
    shown.viaNcx = false;
    shown.portNumber = 4;
    std::vector<EditorRow> rows = shown.toEditor();
    EXPECT_EQ(rows[0], (EditorRow{"type", "local", false, {"via NCX M50", "local"}}));
    EXPECT_EQ(rows[4].key, "COM port");
    TConnection read;
    ASSERT_TRUE(read.fromEditor(rows));
    EXPECT_FALSE(read.viaNcx);
    EXPECT_EQ(read.portNumber, 4);
    // The translated kind also matches ignoring case, and kindText gives its translated spelling.
    rows[0].value = "VIA ncx m50";
    ASSERT_TRUE(read.fromEditor(rows));
    EXPECT_TRUE(read.viaNcx);
    EXPECT_EQ(read.kindText(), "via NCX M50");
}

}  // namespace
}  // namespace zaltor::setup
