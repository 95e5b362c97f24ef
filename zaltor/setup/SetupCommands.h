#pragma once
// The setup window dispatches its command actions by Tag 0..7; the commands and their calls are
// the console's.
#include <optional>

#include "zaltor/console/OperatorCommands.h"

namespace zaltor::setup {

// None for a Tag without a command.
std::optional<console::OperatorCommand> setupCommandForTag(int tag);

}  // namespace zaltor::setup
