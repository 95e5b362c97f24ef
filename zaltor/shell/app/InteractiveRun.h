#pragma once
// The loader with its windows: `zaltor` or `zaltor ALIAS`. The application object exists.
#include "zaltor/shell/binding/CommandLine.h"
#include "zaltor/shell/binding/ExitStatus.h"

namespace zaltor::shell {

ExitStatus runInteractive(const CommandLine &command);

// Three or more positional arguments: the usage message in a box where there is a display,
// on standard error always.
void showParameterFormatMessage(bool display);

}  // namespace zaltor::shell
