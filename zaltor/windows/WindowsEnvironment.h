#pragma once
// What the loader's windows work with, handed in by the program (or a test): the library, the
// clock, the operation flags, the diagnostic log and the tuning values.
#include "platform/Clock.h"
#include "zaltor/shell/binding/LintraCalls.h"
#include "zaltor/shell/binding/LintraWindows.h"
#include "zaltor/shell/connect/EngineContext.h"

namespace zaltor::windows {

struct TWindowsEnvironment {
    shell::TLintraCalls &calls;
    shell::TLintraWindows &windows;
    tessel::Clock &clock;
    shell::OperationState &state;
    const shell::ZaltorLog &log;
    shell::ZaltorParams params;

    shell::EngineContext context(shell::IEngineUi &ui, shell::IProgressBar *gauge) const {
        return {calls, ui, clock, state, log, params, gauge};
    }
};

}  // namespace zaltor::windows
