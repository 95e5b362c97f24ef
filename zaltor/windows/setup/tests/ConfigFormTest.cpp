// The controller setup window over a scripted library: the list from and to "zaltor.dat", the
// grid and the editor, several entries connected at once on the lowest free lines, the
// commands' echo, and the panes' 3000-line history.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "testsupport/TempDir.h"
#include "zaltor/setup/ConnectionFile.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"
#include "zaltor/shell/connect/tests/ScriptedPanel.h"
#include "zaltor/windows/setup/ConfigForm.h"
#include "zaltor/windows/setup/tests/EditorInput.h"
#include "zaltor/windows/tests/FakeLintraWindows.h"

namespace zaltor::windows {
namespace {

// TZ is set to UTC for both the form and the test's own strftime, so the SetTime echo they each
// compute matches. The clock is manual, and all calls go to the scripted panel.
struct ConfigFormTest : ::testing::Test {
    testsupport::ScopedEnv tz{"TZ", "UTC"};
    testsupport::TempDir dir;
    tessel::ManualClock clock;
    testing::ScriptedPanel panel{clock, 5};
    testing::FakeLintraWindows windows;
    testing::RecordingUi ui;
    shell::OperationState state;
    shell::ZaltorLog log{dir / "Zaltor.log"};
    setup::LineNumbers lineNumbers;
    TWindowsEnvironment env{panel, windows, clock, state, log, {}};
    std::filesystem::path listFile = dir / "zaltor.dat";

    // tzset makes the TZ set by tz take effect for localtime_r.
    ConfigFormTest() { tzset(); }

    // Each form reads listFile when built and writes it when destroyed, so a second open sees the
    // first form's edits.
    std::unique_ptr<TConfigForm> open() { return std::make_unique<TConfigForm>(env, ui, nullptr, listFile, lineNumbers); }
    static QString cell(const TConfigForm &form, int row, int column) {
        const QTableWidgetItem *item = form.grdConn->item(row, column);
        return item != nullptr ? item->text() : QString();
    }
    static QString editorValue(const TConfigForm &form, const char *key) {
        for (int i = 0; i < form.veProps->rowCount(); ++i)
            if (form.veProps->item(i, 0)->text() == QString::fromUtf8(key)) return form.veProps->item(i, 1)->text();
        return "<none>";
    }
    // A local entry on COM port `port` at address 5, connected through the window.
    void connectLocal(TConfigForm &form, int row, int port) {
        // Selecting first means the typed values go into that row's entry.
        form.grdConn->setCurrentCell(row, 0);
        testing::typeIntoEditor(form, "тип", QString::fromUtf8("локальное"));
        testing::typeIntoEditor(form, "порт COM", QString::number(port));
        testing::typeIntoEditor(form, "адрес", "5");
        form.ItemConnectExecute();
    }
    // An empty pane still splits into one element, so a size of 1 means either empty or one line.
    QStringList lines(const QPlainTextEdit *memo) const { return memo->toPlainText().split('\n'); }
};

TEST_F(ConfigFormTest, ANewListHasEightNetworkEntriesAndNoneSelected) {
    auto form = open();
    // With no file, the default list is shown: eight network entries at address 0 with no host.
    ASSERT_EQ(form->grdConn->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(cell(*form, row, 0), QString::number(row + 1));
        EXPECT_EQ(cell(*form, row, 1), QString::fromUtf8("через NCX M50"));
        EXPECT_EQ(cell(*form, row, 2), "");
        EXPECT_EQ(cell(*form, row, 3), "0");
    }
    EXPECT_EQ(form->current(), -1);
    // Nothing is selected yet, so Connect stays disabled until row 2 is chosen.
    EXPECT_FALSE(form->findChild<QAction *>("ItemConnect")->isEnabled());
    form->grdConn->setCurrentCell(2, 0);
    EXPECT_EQ(editorValue(*form, "порт COM"), "0");
    EXPECT_TRUE(form->findChild<QAction *>("ItemConnect")->isEnabled());
    EXPECT_GE(form->minimumWidth(), 620);
    EXPECT_GE(form->minimumHeight(), 450);
}

TEST_F(ConfigFormTest, EditsReachTheEntryAndTheGridAndTheListOutlivesTheWindow) {
    {
        auto form = open();
        form->grdConn->setCurrentCell(1, 0);
        testing::typeIntoEditor(*form, "хост", "ncx-hall");
        testing::typeIntoEditor(*form, "адрес", "12");
        EXPECT_EQ(cell(*form, 1, 2), "ncx-hall");
        EXPECT_EQ(cell(*form, 1, 3), "12");
        testing::typeIntoEditor(*form, "адрес", "zwölf");
        EXPECT_EQ(cell(*form, 1, 3), "1") << "an address that is no number becomes 1";
    }
    const auto stored = setup::readConnectionFile(listFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[1].host, "ncx-hall");
    auto again = open();
    EXPECT_EQ(cell(*again, 1, 2), "ncx-hall");
}

TEST_F(ConfigFormTest, EntriesConnectedAtOnceTakeTheLowestFreeLines) {
    auto form = open();
    connectLocal(*form, 0, 3);
    connectLocal(*form, 1, 4);
    EXPECT_EQ(form->entries()[0].line, 1);
    EXPECT_EQ(form->entries()[1].line, 2);
    EXPECT_TRUE(form->grdConn->item(0, 1)->font().bold()) << "a connected entry is drawn bold";
    EXPECT_EQ(editorValue(*form, "линия"), "2");

    form->grdConn->setCurrentCell(0, 0);
    form->ItemDisconnectExecute();
    EXPECT_FALSE(form->entries()[0].connected);
    EXPECT_FALSE(form->grdConn->item(0, 1)->font().bold());
    connectLocal(*form, 2, 5);
    EXPECT_EQ(form->entries()[2].line, 1);
    // Three successful connects give three message boxes, each with its caption prefix.
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(),
                         "Загрузчик адресных охранно-пожарных панелей M50: Связь установлена!"),
              3);
    const QStringList notes = lines(form->mmDesc);
    EXPECT_TRUE(notes.contains("=> Завершить связь") && notes.contains("Связь завершена"));

    form->reject();  // the Close button
    EXPECT_FALSE(form->entries()[1].connected || form->entries()[2].connected) << "closing disconnects all";
}

TEST_F(ConfigFormTest, CommandsEchoTheirZoneOrTimeAndGoToTheSelectedPanel) {
    auto form = open();
    connectLocal(*form, 0, 3);
    form->updZone->setValue(7);
    panel.calls.clear();
    form->CommandExecute(5);  // zone information
    form->CommandExecute(2);  // the panel's clock
    // The three commands must produce exactly the four calls listed.
    form->CommandExecute(4);  // "Сброс буфера" sends nothing
    const QStringList notes = lines(form->mmDesc);
    EXPECT_TRUE(notes.contains(QString::fromUtf8("=> Инф. о зоне - зона 7")));
    const std::time_t now = std::time_t(clock.wallSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    char time[8];
    std::strftime(time, sizeof time, "%H:%M", &local);
    // The expected text is built the same way as in CommandExecute, from the same manual clock.
    EXPECT_TRUE(notes.contains(QString::fromUtf8("=> Установить время - ") + time));
    EXPECT_TRUE(notes.contains(QString::fromUtf8("=> Сброс буфера")));
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"SendPultCommand 1 81", "SendPultCommand 1 104",
                                                     "SendPultCommand 1 104", "SendPultCommand 1 3"}));
}

TEST_F(ConfigFormTest, APaneHoldsAtMost3001LinesAndEmptiesBeforeTheNext) {
    auto form = open();
    connectLocal(*form, 0, 3);
    const intptr_t window = form->entries()[0].window;
    // The entry's window is the panes' window, registered with the fake.
    ASSERT_TRUE(windows.registered(window));
    LintraEventRecord record{};
    record.line = 1;
    record.address = 5;
    record.code = 90;  // "Получить номер последней опрашиваемой зоны"
    record.data_length = 1;
    // A pause takes in the records waiting first.
    auto *pauseDescribed = form->findChild<QPushButton *>("btnPauseDesc");
    // 3001 records fill the raw pane exactly to its limit before the described pane is paused.
    for (int i = 0; i < 3001; ++i) windows.deliver(window, record);
    pauseDescribed->setChecked(true);
    EXPECT_EQ(lines(form->mmEvents).size(), 3001);
    windows.deliver(window, record);
    pauseDescribed->setChecked(false);
    // The record delivered after the limit empties the raw pane first, leaving one line.
    EXPECT_EQ(lines(form->mmEvents).size(), 1) << "emptied before the 3002nd line";
    // Two notes and 2999 records fill the described pane; it empties before the 3000th record,
    // and the record that came while paused is dropped.
    EXPECT_EQ(lines(form->mmDesc).size(), 2);
}

}  // namespace
}  // namespace zaltor::windows
