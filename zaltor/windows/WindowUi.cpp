/*
 * Implements the engine's user-interface callbacks with Qt: modal message boxes over the active
 * window, and updates to the operation indicator once the main window has set one. Hiding the
 * indicator and reporting progress also process pending events, so the window repaints during long
 * operations.
 */
#include "zaltor/windows/WindowUi.h"

#include <QApplication>
#include <QMessageBox>

#include "zaltor/windows/OperationIndicator.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/StandardButtons.h"

namespace zaltor::windows {

QWidget *TWindowUi::boxParent() {
    // A modal dialog comes first, so a box raised from a dialog appears over that dialog. With no
    // active window the box has no parent.
    if (QWidget *active = QApplication::activeModalWidget()) return active;
    return QApplication::activeWindow();
}

void TWindowUi::showMessage(std::string_view message, std::string_view caption, shell::MessageIcon icon) {
    QMessageBox box(icon == shell::MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    qtText(caption), qtText(message), QMessageBox::Ok, boxParent());
    setStandardButtonTexts(box);
    box.exec();
}

bool TWindowUi::askYesNo(std::string_view question, std::string_view caption) {
    QMessageBox box(QMessageBox::Information, qtText(caption), qtText(question), QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    setStandardButtonTexts(box);
    // Any result other than Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

void TWindowUi::showIndicator() {
    if (indicator_ != nullptr) indicator_->show();
}

void TWindowUi::hideIndicator() {
    if (indicator_ != nullptr) indicator_->hide();
    // Runs even when no indicator is set.
    processEvents();
}

void TWindowUi::progress(int number, std::string_view message) {
    if (indicator_ != nullptr) indicator_->progress(number, message);
    processEvents();
}

void TWindowUi::processEvents() { QCoreApplication::processEvents(); }

}  // namespace zaltor::windows
