#include "zaltor/windows/WindowUi.h"

#include <QApplication>
#include <QMessageBox>

#include "zaltor/windows/OperationIndicator.h"

namespace zaltor::windows {

namespace {
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
}  // namespace

QWidget *TWindowUi::boxParent() {
    if (QWidget *active = QApplication::activeModalWidget()) return active;
    return QApplication::activeWindow();
}

void TWindowUi::showMessage(std::string_view message, std::string_view caption, shell::MessageIcon icon) {
    QMessageBox box(icon == shell::MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    text(caption), text(message), QMessageBox::Ok, boxParent());
    box.exec();
}

bool TWindowUi::askYesNo(std::string_view question, std::string_view caption) {
    QMessageBox box(QMessageBox::Information, text(caption), text(question), QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    return box.exec() == QMessageBox::Yes;
}

void TWindowUi::showIndicator() {
    if (indicator_ != nullptr) indicator_->show();
}

void TWindowUi::hideIndicator() {
    if (indicator_ != nullptr) indicator_->hide();
    processEvents();
}

void TWindowUi::progress(int number, std::string_view message) {
    if (indicator_ != nullptr) indicator_->progress(number, message);
    processEvents();
}

void TWindowUi::processEvents() { QCoreApplication::processEvents(); }

}  // namespace zaltor::windows
