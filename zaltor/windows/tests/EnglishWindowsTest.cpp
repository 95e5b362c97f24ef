// The shipped English language file over every window, in the program's order: the resource
// strings installed first, then each window made and translated from its class's section. No
// text a window shows, when made or while it is used, may be left in Russian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <vector>

#include "testsupport/TempDir.h"
#include "zaltor/nls/Language.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"
#include "zaltor/shell/connect/tests/ScriptedPanel.h"
#include "zaltor/windows/AliasStartUp.h"
#include "zaltor/windows/FmAbout.h"
#include "zaltor/windows/FmConnect.h"
#include "zaltor/windows/FmEnter.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/Translator.h"
#include "zaltor/windows/panels/FmPanels.h"
#include "zaltor/windows/panels/PanelsTexts.h"
#include "zaltor/windows/setup/ConfigForm.h"
#include "zaltor/windows/setup/tests/EditorInput.h"
#include "zaltor/windows/tests/FakeLintraWindows.h"

namespace zaltor::windows {
namespace {

// True if any character lies in U+0400..U+052F, the Cyrillic and Cyrillic Supplement blocks. For
// example, "Номер" is true and "Number" is false; Latin letters, digits and punctuation never
// count.
bool russian(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x530; });
}

// Every text the window shows or may show: its title, and of the objects in it captions, hints,
// list items, column titles and placeholders, each as "what: text".
QStringList shownTexts(const QWidget &window) {
    // The title is always listed, even when empty. "title: " on its own holds no Cyrillic, so an
    // empty title never fails the check.
    QStringList shown{"title: " + window.windowTitle()};
    // Empty texts are skipped. The rest read as "class objectName: text", for example "QLabel
    // LComment: …", so a failure points at the widget.
    const auto add = [&shown](const QObject *object, const QString &text) {
        if (!text.isEmpty()) shown << QString("%1 %2: %3").arg(object->metaObject()->className(), object->objectName(), text);
    };
    // findChildren searches recursively, so nested widgets are included. One widget can match
    // several casts: a QTableWidget is also a QAbstractItemView, so both its header titles and its
    // cells are listed.
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        add(w, w->toolTip());
        add(w, w->statusTip());
        if (auto *label = qobject_cast<const QLabel *>(w)) add(w, label->text());
        if (auto *button = qobject_cast<const QAbstractButton *>(w)) add(w, button->text());
        if (auto *group = qobject_cast<const QGroupBox *>(w)) add(w, group->title());
        if (auto *menu = qobject_cast<const QMenu *>(w)) add(w, menu->title());
        if (auto *bar = qobject_cast<const QToolBar *>(w)) add(w, bar->windowTitle());
        if (auto *edit = qobject_cast<const QLineEdit *>(w)) add(w, edit->placeholderText());
        if (auto *memo = qobject_cast<const QPlainTextEdit *>(w)) add(w, memo->placeholderText());
        if (auto *box = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < box->count(); ++i) add(w, box->itemText(i));
        // A view may have no model yet, hence the guard. Only horizontal header titles are read,
        // in the display role.
        if (auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model())
            for (int column = 0; column < view->model()->columnCount(); ++column)
                add(w, view->model()->headerData(column, Qt::Horizontal).toString());
        // The setup window's lists are filled by the window itself, not from the site's data.
        if (auto *table = qobject_cast<const QTableWidget *>(w))
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem *item = table->item(row, column)) add(w, item->text());
    }
    // Actions are collected separately because a QAction is not a QWidget. Menu and toolbar
    // entries would otherwise be missed.
    for (const QAction *action : window.findChildren<QAction *>()) {
        add(action, action->text());
        add(action, action->toolTip());
        add(action, action->statusTip());
    }
    return shown;
}

QStringList russianOf(const QStringList &texts) {
    QStringList left;
    for (const QString &text : texts)
        if (russian(text)) left << text;
    return left;
}

void expectEnglish(const QWidget &window) {
    const QStringList left = russianOf(shownTexts(window));
    // On failure, the window's object name is printed, then each Cyrillic text on its own line.
    EXPECT_TRUE(left.isEmpty()) << window.objectName().toStdString() << ":\n" << left.join('\n').toStdString();
}

void expectEnglish(const std::vector<std::string> &messages) {
    for (const std::string &message : messages) EXPECT_FALSE(russian(QString::fromStdString(message))) << message;
}

// Runs `check` on the modal window `show` opens, then closes it.
void whileModal(const std::function<void()> &show, const std::function<void(QWidget &)> &check) {
    bool checked = false;
    // A zero-delay timer fires only once an event loop runs, here the loop of the modal dialog
    // that show() starts. It must therefore be queued before show(). If no modal widget is active,
    // checked stays false and the expectation below fails. close() ends the modal loop so that
    // show() returns.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        check(*modal);
        checked = true;
        modal->close();
    });
    show();
    EXPECT_TRUE(checked) << "no modal window";
}

// Records the message boxes as "caption: text".
class RecordingWindowUi final : public TWindowUi {
public:
    std::vector<std::string> messages;
    // The icon is ignored. Only caption and text can carry Russian.
    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon) override {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    }
};

// Canned answers: login cancelled, a default console form, and a load path that does not exist.
// The load path makes the file load fail with a message.
class AnsweringDialogs final : public IWindowDialogs {
public:
    std::optional<shell::TDatabaseLogin> askLogin(const QString &, const QString &) override { return std::nullopt; }
    std::optional<console::ConsoleForm> chooseConnection(const TParameterRequest &) override {
        return console::ConsoleForm{};
    }
    void runConsole(const TParameterRequest &) override {}
    void runSetup() override {}
    QString chooseSaveFile() override { return {}; }
    QString chooseLoadFile() override { return "/nonexistent/Zaltor.xml"; }
    void showAbout() override {}
};

// The aliases variable points at an empty aliases.ini in the temporary directory, so no alias
// connects. TZ is fixed to UTC.
struct EnglishWindows : ::testing::Test {
    testsupport::TempDir dir;
    testsupport::ScopedEnv aliasesFile{"TESSEL_ALIASES", (dir / "aliases.ini").string()};
    testsupport::ScopedEnv tz{"TZ", "UTC"};
    tessel::ManualClock clock;
    testing::ScriptedPanel panel{clock, 5};
    testing::FakeLintraWindows windows;
    shell::OperationState state;
    shell::ZaltorLog log{dir / "Zaltor.log"};
    TWindowsEnvironment env{panel, windows, clock, state, log, shell::ZaltorParams{}};
    testing::RecordingUi ui;
    i18n::LanguageFile english = *i18n::LanguageFile::load(ZALTOR_ENGLISH_LNG);

    EnglishWindows() {
        dir.write("aliases.ini", "");
        // The language is installed before any window is made, matching the program's order. The
        // destructor restores the built-in texts so that later tests see the Russian originals.
        nls::installLanguage(english);
    }
    ~EnglishWindows() override { i18n::restoreBuiltInTexts(); }

    // Returns the same window so that a translation can be chained straight into expectEnglish.
    template <class Window>
    Window &translated(Window &window) {
        translateWindow(window, english);
        return window;
    }
};

TEST_F(EnglishWindows, PanelListWindowAndItsMessages) {
    RecordingWindowUi windowUi;
    AnsweringDialogs dialogs;
    TFmPanels window(env, windowUi, dialogs, shell::TAliasList::load({(dir / "aliases.ini").string()}));
    translated(window);
    expectEnglish(window);

    window.LoadPanels();                  // no database: the list cannot be loaded
    window.FromFileClick(kFileLoadTag);  // a file that is not there
    // Exactly two messages are expected: the list that could not load and the missing file.
    ASSERT_EQ(windowUi.messages.size(), 2u);
    expectEnglish(windowUi.messages);
}

TEST_F(EnglishWindows, ConnectionConsoleWithADatabaseEntry) {
    // The factory yields a default QSqlDatabase, with no driver or connection. The checks concern
    // texts only.
    TFmChoise console(env, ui, [] { return QSqlDatabase(); });
    translated(console);
    expectEnglish(console);
    // The list item is built from the translated database-entry format with "Hall" and "2". It is
    // then shown in the modal chooser that chooseParameters opens; the choice made there is
    // discarded.
    const QString databaseItem = qtText(i18n::format(panels_texts::PAN_FromDatabase, {"Hall", "2"}));
    whileModal([&] { (void)console.chooseParameters({1, databaseItem, true, false}); },
               [](QWidget &shown) { expectEnglish(shown); });
}

TEST_F(EnglishWindows, SetupWindowReadsItsEditorBackInEnglish) {
    setup::LineNumbers lines;
    TConfigForm form(env, ui, nullptr, dir / "zaltor.dat", lines);
    translated(form);
    expectEnglish(form);

    // Selecting the first connection fills the parameter editor, whose keys, values and kinds are
    // then checked.
    form.grdConn->setCurrentCell(0, 0);
    expectEnglish(form);  // the editor's keys, values and kinds
    // The keys are given in English. typeIntoEditor silently does nothing when no row has the key,
    // so the entries' checks below are what catch an untranslated key. "local" must also be read
    // back as not going via NCX.
    zaltor::testing::typeIntoEditor(form, "type", "local");
    zaltor::testing::typeIntoEditor(form, "COM port", "3");
    zaltor::testing::typeIntoEditor(form, "address", "5");
    EXPECT_FALSE(form.entries()[0].viaNcx);
    EXPECT_EQ(form.entries()[0].portNumber, 3);
    form.ItemConnectExecute();
    ASSERT_TRUE(form.entries()[0].connected);
    form.updZone->setValue(7);
    // The zone spin box is set to 7 so that the echoed zone information can be checked for
    // leftover Russian.
    form.CommandExecute(5);  // zone information, echoed with its zone
    form.ItemDisconnectExecute();
    expectEnglish(form);
    // The description memo's contents are checked separately, since shownTexts reads only a
    // plain-text edit's placeholder.
    EXPECT_FALSE(russian(form.mmDesc->toPlainText())) << form.mmDesc->toPlainText().toStdString();
    expectEnglish(ui.messages);
}

TEST_F(EnglishWindows, LoginValueAndAboutDialogs) {
    TFmConnect login;
    expectEnglish(translated(login));
    // The login window is checked twice: once as built and translated, then again while it is
    // shown modally.
    whileModal([&] { (void)login.ask("DEMO", "sysdba"); }, [](QWidget &shown) { expectEnglish(shown); });

    TFmEnter enter;
    expectEnglish(translated(enter));
    TDMod dmod;
    QComboBox aliases;
    bool asked = false;
    // An alias that does not connect: the dialog asks for another one.
    connectStartUpAlias("NOSUCH", dmod, aliases, [&](const QString &comment, const QString &value) {
        asked = true;
        whileModal([&] { (void)enter.ask(comment, value); }, [](QWidget &shown) { expectEnglish(shown); });
        return std::optional<QString>();
    });
    EXPECT_TRUE(asked);

    TfmAbout about;
    expectEnglish(translated(about));
    whileModal([&] { about.exec(); }, [](QWidget &shown) { expectEnglish(shown); });
}

TEST_F(EnglishWindows, MessageBoxesHaveEnglishButtons) {
    // A plain TWindowUi opens real message boxes. The check covers the boxes' button texts as well
    // as the message.
    TWindowUi windowUi;
    whileModal([&] { windowUi.showMessage("Done", shell::kMessageCaption, shell::MessageIcon::Information); },
               [](QWidget &shown) { expectEnglish(shown); });
    whileModal([&] { (void)windowUi.askYesNo("Abort?", shell::kMessageCaption); },
               [](QWidget &shown) { expectEnglish(shown); });
}

}  // namespace
}  // namespace zaltor::windows
