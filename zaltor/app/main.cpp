// zaltor: the M50 panel loader. `zaltor [ALIAS]` opens the panel list window; `zaltor ALIAS N`
// writes panel N of the site database ALIAS without a window; see --help.
#include <QApplication>
#include <cstdlib>

#include <iostream>
#include <string>
#include <vector>

#include "zaltor/nls/Language.h"
#include "zaltor/app/BatchRun.h"
#include "zaltor/app/InteractiveRun.h"
#include "zaltor/app/SignalAbort.h"
#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/shell/connect/StderrUi.h"
#include "zaltor/windows/FmAbout.h"

using namespace zaltor::shell;
using namespace zaltor::app;

namespace {
bool hasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }
}  // namespace

int main(int argc, char **argv) {
    // Every text from here on is in the language of the site's language file, if it has one.
    const std::optional<zaltor::i18n::LanguageFile> language = zaltor::nls::loadLanguage();
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.mode) {
    case StartMode::Help:
        std::cout << usageText();
        return exitCode(ExitStatus::Done);
    case StartMode::Version:
        std::cout << "zaltor " << zaltor::windows::kZaltorVersion << "\n";
        return exitCode(ExitStatus::Done);
    case StartMode::Refused:
        if (command.usageBox) {
            showParameterFormatMessage(hasDisplay());
            return exitCode(ExitStatus::Usage);
        }
        std::cerr << "zaltor: " << command.problem << "\n\n" << usageText();
        return exitCode(ExitStatus::Usage);
    case StartMode::Interactive: {
        // QT_QPA_PLATFORM may name a platform without a window system (offscreen, vnc).
        if (!hasDisplay() && std::getenv("QT_QPA_PLATFORM") == nullptr) {
            std::cerr << "zaltor: the panel list window needs a display (DISPLAY is not set); "
                         "a panel is written without one by: zaltor ALIAS N\n";
            return exitCode(ExitStatus::Usage);
        }
        QApplication application(argc, argv);
        QApplication::setApplicationName("Zaltor");
        return exitCode(runInteractive(command, language));
    }
    case StartMode::Batch:
        break;
    }

    QCoreApplication application(argc, argv);
    catchStopSignals();
    OperationState state;
    state.operation = true;
    const ZaltorParams params = readZaltorParams();
    StderrUi stderrUi(std::cerr, false);
    SignalAbortUi ui(stderrUi, state);
    TLintraBinding binding;
    if (!binding.bind()) {
        ui.showMessage(std::string(zaltor::i18n::text(kBindFailureText)) + " (" + binding.error() + ")", kBindFailureCaption,
                       MessageIcon::Error);
        return exitCode(ExitStatus::Binding);
    }
    const ZaltorLog log;
    BatchEnvironment env{binding, ui, tessel::SteadyClock::instance(), state, log, params};
    ExitStatus status = runBatch(command, env);
    if (stopSignalled() && status != ExitStatus::Done) status = ExitStatus::Failed;
    binding.unbind();
    return exitCode(status);
}
