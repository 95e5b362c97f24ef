/*
 * Starts the loader with its windows, or only shows the usage text. runInteractive binds the
 * library and routes its message boxes to the GUI thread. It builds the console, dialogs and panel
 * list around one shared environment, translates the windows when a language file is given, and
 * connects to the start-up alias if one was named. It then runs the event loop, and afterwards
 * removes the message handler and destroys the windows.
 */
#include "zaltor/app/InteractiveRun.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <iostream>

#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/windows/AliasStartUp.h"
#include "zaltor/windows/EventLoopClock.h"
#include "zaltor/windows/FmEnter.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/panels/FmPanels.h"
#include "zaltor/windows/Translator.h"
#include "zaltor/windows/UnblockedCalls.h"
#include "zaltor/windows/panels/QtWindowDialogs.h"

namespace zaltor::app {

using namespace zaltor::shell;

namespace {

using namespace zaltor::windows;

// The library's message boxes come from any of its threads; they are shown on the GUI thread
// without the library's thread waiting for them.
void showLibraryMessage(const char *text, const char *caption, uint32_t flags) {
    const QString message = QString::fromUtf8(text != nullptr ? text : "");
    const QString title = QString::fromUtf8(caption != nullptr ? caption : "");
    // Bit 0x10 of flags selects the Critical icon; any other flags give Information.
    const QMessageBox::Icon icon = (flags & 0x10) != 0 ? QMessageBox::Critical : QMessageBox::Information;
    // The strings and icon are captured by value, so once posted the call depends on nothing the
    // caller owns.
    QMetaObject::invokeMethod(
        qApp, [message, title, icon] { QMessageBox(icon, title, message, QMessageBox::Ok).exec(); },
        Qt::QueuedConnection);
}

}  // namespace

void showParameterFormatMessage(bool display) {
    std::cerr << i18n::text(kParameterFormatMessage) << "\n";
    if (!display) return;
    // QApplication needs argc and argv to stay valid for its lifetime. Locals are enough because
    // the application and its box end inside this function.
    int argc = 1;
    char name[] = "zaltor";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QMessageBox(QMessageBox::Information, qtText(kParameterFormatCaption),
                qtText(kParameterFormatMessage), QMessageBox::Ok)
        .exec();
}

ExitStatus runInteractive(const CommandLine &command, const std::optional<i18n::LanguageFile> &language) {
    TLintraBinding binding;
    OperationState state;
    const ZaltorLog log;
    TWindowUi ui;
    const TAliasList aliases = TAliasList::load(aliasFiles());
    TEventLoopClock clock(tessel::SteadyClock::instance());
    TUnblockedCalls calls(binding);
    TWindowsEnvironment env{calls, binding, clock, state, log, ZaltorParams{}};

    // The windows in the order the program has always created them; the library is bound after.
    TFmConnect login;
    TfmAbout about;
    TFmEnter enter;
    std::unique_ptr<TFmPanels> panels;
    std::unique_ptr<TFmChoise> console;
    std::unique_ptr<TQtWindowDialogs> dialogs;
    env.params = readZaltorParams();
    state.operation = true;
    if (!binding.bind()) {
        std::cerr << i18n::text(kBindFailureText) << " (" << binding.error() << ")\n";
        QMessageBox(QMessageBox::Critical, qtText(kBindFailureCaption),
                    qtText(kBindFailureText), QMessageBox::Ok)
            .exec();
        return ExitStatus::Binding;
    }
    binding.SetMessageBoxHandler(&showLibraryMessage);
    TDMod *dmod = nullptr;
    // The console reads the database through dmod, which stays null until panels exists. Until
    // then the console gets a default QSqlDatabase.
    console = std::make_unique<TFmChoise>(env, ui, [&dmod] { return dmod != nullptr ? dmod->database() : QSqlDatabase(); });
    dialogs = std::make_unique<TQtWindowDialogs>(env, ui, login, *console, about, language ? &*language : nullptr);
    panels = std::make_unique<TFmPanels>(env, ui, *dialogs, aliases);
    if (language)
        for (QWidget *window : std::initializer_list<QWidget *>{&login, &about, &enter, console.get(), panels.get()})
            translateWindow(*window, *language);
    dmod = &panels->dataModule();
    dialogs->setParent(panels.get());

    const TAskValue ask = [&enter](const QString &comment, const QString &value) { return enter.ask(comment, value); };
    // Without an alias the window opens at once. With one, the window opens and loads panels only
    // if connectStartUpAlias succeeds; otherwise the run ends Done without showing it.
    if (!command.alias || connectStartUpAlias(*command.alias, *dmod, *panels->AliasBox, ask)) {
        if (command.alias) panels->LoadPanels();
        panels->show();
        QApplication::exec();
    }
    binding.SetMessageBoxHandler(nullptr);
    // The windows close their connections and leave the library's registry before it goes.
    panels.reset();
    dialogs.reset();
    console.reset();
    return ExitStatus::Done;
}

}  // namespace zaltor::app
