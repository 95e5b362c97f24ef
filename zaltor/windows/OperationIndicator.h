#pragma once
// The operation indicator of the main window: the status line, and while an operation runs a
// notification-area icon whose click asks whether to abort. A desktop without a notification
// area gets an abort button in the status bar instead, with the same question.
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <memory>
#include <string_view>

#include "zaltor/shell/connect/EngineUi.h"
#include "zaltor/shell/connect/OperationState.h"

namespace zaltor::windows {

class TOperationIndicator : public QObject {
public:
    // The status bar and window belong to the main window, which outlives the indicator.
    TOperationIndicator(QWidget &window, QStatusBar &statusBar, shell::IEngineUi &ui, shell::OperationState &state);
    ~TOperationIndicator() override;

    void show();
    void hide();
    // Tip and status line: progressLine(number, text), the tip cut to 63 characters.
    void progress(int number, std::string_view text);
    // Brings the window to the front and asks; on Yes the operation stops before its next command.
    void requestAbort();

    bool shown() const { return shown_; }
    QString tip() const;
    // The status bar's abort button; null where the notification area takes the click.
    QPushButton *abortButton() const { return abortButton_; }

private:
    QWidget &window_;
    QStatusBar &statusBar_;
    shell::IEngineUi &ui_;
    shell::OperationState &state_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    QPointer<QPushButton> abortButton_;
    QString tip_;
    bool shown_ = false;
};

}  // namespace zaltor::windows
