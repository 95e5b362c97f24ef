/*
 * Shows the state of a running operation in the status bar and, where the desktop has one, in a
 * notification-area icon. Otherwise a hidden abort button sits in the status bar. show and hide
 * bracket an operation, and progress updates the tip and the status line in between. A click on
 * the icon or the button goes to requestAbort, which acts only while the indicator is shown.
 */
#include "zaltor/windows/OperationIndicator.h"

#include <QApplication>

#include "zaltor/shell/connect/AbortRequest.h"
#include "zaltor/shell/connect/ProgressText.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {

TOperationIndicator::TOperationIndicator(QWidget &window, QStatusBar &statusBar, shell::IEngineUi &ui,
                                         shell::OperationState &state)
    : window_(window), statusBar_(statusBar), ui_(ui), state_(state) {
    // Checked once, at construction, so exactly one of trayIcon_ and abortButton_ exists for the
    // indicator's lifetime.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        QObject::connect(trayIcon_.get(), &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Left and right clicks both ask about aborting; a double click or a
                             // middle click does nothing.
                             if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                                 requestAbort();
                         });
    } else {
        abortButton_ = new QPushButton(QString::fromUtf8("Прервать"), &statusBar_);
        abortButton_->setObjectName("AbortBtn");
        abortButton_->setToolTip(QString::fromUtf8("Прервать загрузку/выгрузку конфигурации"));
        // The button stays hidden until show, so the status bar has no abort control while nothing
        // is running.
        abortButton_->hide();
        statusBar_.addPermanentWidget(abortButton_);
        QObject::connect(abortButton_, &QPushButton::clicked, this, &TOperationIndicator::requestAbort);
    }
}

TOperationIndicator::~TOperationIndicator() = default;

void TOperationIndicator::show() {
    // Until the first progress call, the tip is built from the application's name.
    tip_ = qtText(shell::indicatorTip(QApplication::applicationName().toStdString()));
    if (trayIcon_) {
        trayIcon_->setToolTip(tip_);
        trayIcon_->show();
    }
    if (abortButton_) {
        abortButton_->setEnabled(true);
        abortButton_->show();
    }
    shown_ = true;
}

void TOperationIndicator::hide() {
    if (trayIcon_) trayIcon_->hide();
    if (abortButton_) abortButton_->hide();
    // Replaces the last progress line with the idle status text.
    statusBar_.showMessage(qtText(std::string(shell::kIdleStatus)));
    shown_ = false;
}

void TOperationIndicator::progress(int number, std::string_view text) {
    // The same progressLine text goes into the status line and, through indicatorTip, into the
    // tip, so the two agree.
    const std::string line = shell::progressLine(number, text);
    tip_ = qtText(shell::indicatorTip(line));
    if (trayIcon_) trayIcon_->setToolTip(tip_);
    statusBar_.showMessage(qtText(line));
}

QString TOperationIndicator::tip() const { return tip_; }

void TOperationIndicator::requestAbort() {
    // A click that comes in after hide, for example one already queued, asks nothing.
    if (!shown_) return;
    window_.raise();
    window_.activateWindow();
    shell::requestAbort(ui_, state_);
}

}  // namespace zaltor::windows
