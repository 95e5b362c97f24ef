/*
 * Backs the window's dialog interface with real Qt dialogs. The login and console questions pass
 * straight to forms this object only refers to. The setup window is built fresh for each call and
 * translated when a language file was given. Both file choices share one helper and differ only in
 * caption, filter and accept mode.
 */
#include "zaltor/windows/panels/QtWindowDialogs.h"

#include <QFileDialog>

#include "zaltor/windows/QtText.h"
#include "zaltor/windows/Translator.h"
#include "zaltor/windows/panels/PanelsTexts.h"
#include "zaltor/windows/setup/ConfigForm.h"

namespace zaltor::windows {

namespace {

// The file name "Zaltor.xml" offered in the current directory; empty when cancelled.
QString chooseFile(QWidget *parent, const i18n::TNamedText &title, const i18n::TNamedText &filter,
                   QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, qtText(title), QString(), qtText(filter));
    dialog.setAcceptMode(mode);
    // Saving accepts any name, even a new file; loading accepts only a file that already exists.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.selectFile("Zaltor.xml");
    // A cancelled dialog, or one closed with nothing selected, gives an empty string, which the
    // interface treats as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

std::optional<shell::TDatabaseLogin> TQtWindowDialogs::askLogin(const QString &alias, const QString &userName) {
    return login_.ask(alias, userName);
}

std::optional<console::ConsoleForm> TQtWindowDialogs::chooseConnection(const TParameterRequest &request) {
    return console_.chooseParameters(request);
}

void TQtWindowDialogs::runConsole(const TParameterRequest &request) { console_.runConsole(request); }

void TQtWindowDialogs::runSetup() {
    // Built on the stack, so it is destroyed when exec returns.
    TConfigForm setup(env_, ui_, parent_);
    if (language_ != nullptr) translateWindow(setup, *language_);
    setup.exec();
}

QString TQtWindowDialogs::chooseSaveFile() {
    return chooseFile(parent_, panels_texts::PAN_SaveFileCaption, panels_texts::PAN_SaveFileFilter,
                      QFileDialog::AcceptSave);
}

QString TQtWindowDialogs::chooseLoadFile() {
    return chooseFile(parent_, panels_texts::PAN_LoadFileCaption, panels_texts::PAN_LoadFileFilter,
                      QFileDialog::AcceptOpen);
}

void TQtWindowDialogs::showAbout() { about_.exec(); }

}  // namespace zaltor::windows
