#pragma once
// The batch run of the loader: `zaltor ALIAS N` writes panel N of the site database and ends;
// --verify reads it back afterwards and lists what differs, --diff lists the same against the
// database without writing, --save reads the panel into a configuration file, --load writes a
// file into it. Messages go to the engine's user interface (standard error in the program); the
// result is the process's exit status.
#include "zaltor/shell/binding/CommandLine.h"
#include "zaltor/shell/binding/ExitStatus.h"
#include "zaltor/shell/binding/LintraCalls.h"
#include "zaltor/shell/connect/EngineUi.h"
#include "zaltor/shell/connect/OperationState.h"
#include "zaltor/shell/connect/ZaltorLog.h"
#include "zaltor/shell/connect/ZaltorParams.h"
#include "platform/Clock.h"

namespace zaltor::app {

struct BatchEnvironment {
    shell::TLintraCalls &calls;
    shell::IEngineUi &ui;
    tessel::Clock &clock;
    shell::OperationState &state;
    const shell::ZaltorLog &log;
    shell::ZaltorParams params;
};

// The command line must be a batch one (alias and panel number). The library is bound.
shell::ExitStatus runBatch(const shell::CommandLine &command, BatchEnvironment &env);

}  // namespace zaltor::app
