#pragma once
// The engine's user interface in the windows: message boxes, and the operation indicator of the
// main window once it has one. Tests derive from it to answer the boxes themselves.
#include <QPointer>
#include <QWidget>

#include "zaltor/shell/connect/EngineUi.h"

namespace zaltor::windows {

class TOperationIndicator;

class TWindowUi : public shell::IEngineUi {
public:
    using shell::IEngineUi::askYesNo;
    using shell::IEngineUi::showMessage;
    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon icon) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;
    void showIndicator() override;
    void hideIndicator() override;
    void progress(int number, std::string_view text) override;
    void processEvents() override;

    // The indicator the operations show; none until the main window sets it.
    void setIndicator(TOperationIndicator *indicator) { indicator_ = indicator; }

protected:
    // The window a box is shown over: the active one, else the main window.
    static QWidget *boxParent();

private:
    TOperationIndicator *indicator_ = nullptr;
};

}  // namespace zaltor::windows
