/*
 * Maps each operator command to its caption, zone flag, console button tag and the library calls
 * that carry it out. kCommands is the one table behind the caption, zone and tag lookups.
 * commandCalls builds the call list: line commands get a zeroed buffer, and panel commands get
 * their parameter bytes.
 */
#include "zaltor/console/OperatorCommands.h"

#include <algorithm>
#include <array>

#include "zaltor/console/ConsoleTexts.h"

namespace zaltor::console {
namespace {

constexpr uint8_t kStopPolling = 5;
constexpr uint8_t kStartPolling = 6;
constexpr uint16_t kSetClock = 3;
constexpr uint16_t kArmZone = 80;
constexpr uint16_t kReadZone = 81;
constexpr uint16_t kReadZoneDelay = 104;
constexpr uint16_t kStopAlarm = 105;

struct CommandRow {
    OperatorCommand command;
    const i18n::TNamedText *caption;
    bool takesZone;
    int consoleTag;  // 0: no console button
};

// A consoleTag of 0 means the command has no console button.
constexpr std::array<CommandRow, 8> kCommands = {{
    {OperatorCommand::StartPolling, &texts::CHOIS_StartPolling, false, 100},
    {OperatorCommand::StopPolling, &texts::CHOIS_StopPolling, false, 200},
    {OperatorCommand::SetTime, &texts::CHOIS_SetTime, false, 300},
    {OperatorCommand::ZoneInfo, &texts::CHOIS_ZoneInfo, true, 500},
    {OperatorCommand::GuardOn, &texts::CHOIS_GuardOn, true, 600},
    {OperatorCommand::GuardOff, &texts::CHOIS_GuardOff, true, 700},
    {OperatorCommand::StopAlarm, &texts::CHOIS_StopAlarm, false, 800},
    {OperatorCommand::ResetBuffer, &texts::CHOIS_ResetBuffer, false, 0},
}};

// Relies on every OperatorCommand having a row in kCommands.
const CommandRow &rowOf(OperatorCommand command) {
    return *std::find_if(kCommands.begin(), kCommands.end(),
                         [command](const CommandRow &row) { return row.command == command; });
}

// Keeps the last two decimal digits, with the tens in the high nibble: 2024 becomes 24, stored as
// 0x24, and 7 becomes 0x07.
uint8_t toBcd(int value) {
    const int twoDigits = value % 100;
    return static_cast<uint8_t>((twoDigits / 10) << 4 | twoDigits % 10);
}

LibraryCall lineCall(uint8_t command) {
    return {LibraryCall::Target::Line, command, std::vector<uint8_t>(kLineCommandBufferBytes, 0)};
}

LibraryCall panelCall(uint16_t command, std::vector<uint8_t> parameters) {
    return {LibraryCall::Target::Panel, command, std::move(parameters)};
}

}  // namespace

std::string_view commandCaption(OperatorCommand command) {
    return i18n::text(*rowOf(command).caption);
}

bool commandTakesZone(OperatorCommand command) { return rowOf(command).takesZone; }

// The byte order is month, day, hour, minute, year. tm_mon counts from 0, hence the +1. tm_year
// 124 becomes 2024 and then 0x24.
std::vector<uint8_t> clockParameters(const std::tm &now) {
    return {toBcd(now.tm_mon + 1), toBcd(now.tm_mday), toBcd(now.tm_hour), toBcd(now.tm_min),
            toBcd(now.tm_year + 1900)};
}

// ResetBuffer yields no calls, so ConsoleSession::command echoes it but sends nothing.
std::vector<LibraryCall> commandCalls(OperatorCommand command, uint8_t zone, const std::tm &now) {
    switch (command) {
        case OperatorCommand::StartPolling: return {lineCall(kStartPolling)};
        case OperatorCommand::StopPolling: return {lineCall(kStopPolling)};
        case OperatorCommand::SetTime: return {panelCall(kSetClock, clockParameters(now))};
        case OperatorCommand::ZoneInfo:
            // The zone read is followed by the same delay command twice, with first byte 0 and
            // then 1.
            return {panelCall(kReadZone, {zone}), panelCall(kReadZoneDelay, {0, zone}),
                    panelCall(kReadZoneDelay, {1, zone})};
        case OperatorCommand::GuardOn: return {panelCall(kArmZone, {1, zone})};
        case OperatorCommand::GuardOff: return {panelCall(kArmZone, {0, zone})};
        case OperatorCommand::StopAlarm: return {panelCall(kStopAlarm, {0})};
        case OperatorCommand::ResetBuffer: return {};
    }
    return {};
}

std::string consoleEcho(OperatorCommand command, std::string_view zoneText) {
    if (commandTakesZone(command))
        return i18n::format(texts::CHOIS_ZoneCommandEcho, {commandCaption(command), zoneText});
    return i18n::format(texts::CHOIS_CommandEcho, {commandCaption(command)});
}

// Tags of 0 or less are rejected first, so ResetBuffer's 0 never matches a button.
std::optional<OperatorCommand> consoleCommandForTag(int tag) {
    if (tag <= 0) return std::nullopt;
    for (const CommandRow &row : kCommands)
        if (row.consoleTag == tag) return row.command;
    return std::nullopt;
}

}  // namespace zaltor::console
