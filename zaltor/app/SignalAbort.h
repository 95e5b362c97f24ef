#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal gone) during a batch run act as the operator's abort:
// the operation flag is cleared at the engine's next look at its user interface, so the line is
// closed before the next command. SIGPIPE is ignored: a closed standard error ends no run.
#include "zaltor/shell/connect/EngineUi.h"
#include "zaltor/shell/connect/OperationState.h"

namespace zaltor::app {

// Installs the handlers; a stop signal only sets a flag.
void catchStopSignals();
bool stopSignalled();

// The batch user interface with the signals turned into an abort.
class SignalAbortUi final : public shell::IEngineUi {
public:
    using shell::IEngineUi::askYesNo;
    using shell::IEngineUi::showMessage;
    SignalAbortUi(shell::IEngineUi &inner, shell::OperationState &state) : inner_(inner), state_(state) {}
    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon icon) override {
        inner_.showMessage(text, caption, icon);
    }
    void showIndicator() override { inner_.showIndicator(); }
    void hideIndicator() override { inner_.hideIndicator(); }
    void progress(int number, std::string_view text) override {
        inner_.progress(number, text);
        processEvents();
    }
    void processEvents() override;
    bool askYesNo(std::string_view text, std::string_view caption) override { return inner_.askYesNo(text, caption); }

private:
    shell::IEngineUi &inner_;
    shell::OperationState &state_;
    bool reported_ = false;
};

}  // namespace zaltor::app
