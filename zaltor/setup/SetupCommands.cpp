/*
 * Maps a setup window Tag to an operator command by its position in a fixed table.
 */
#include "zaltor/setup/SetupCommands.h"

#include <array>

namespace zaltor::setup {

std::optional<console::OperatorCommand> setupCommandForTag(int tag) {
    using console::OperatorCommand;
    static constexpr std::array<OperatorCommand, 8> kByTag = {
        OperatorCommand::StopPolling, OperatorCommand::StartPolling, OperatorCommand::SetTime,
        OperatorCommand::StopAlarm,   OperatorCommand::ResetBuffer,  OperatorCommand::ZoneInfo,
        OperatorCommand::GuardOn,     OperatorCommand::GuardOff,
    };
    // The negative check comes before the cast, since a negative int cast to size_t would wrap to
    // a huge index.
    if (tag < 0 || tag >= static_cast<int>(kByTag.size())) return std::nullopt;
    return kByTag[static_cast<std::size_t>(tag)];
}

}  // namespace zaltor::setup
