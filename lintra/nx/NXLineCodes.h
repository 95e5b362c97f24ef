#pragma once
// The code table of an NX line: the nineteen four-character codes in which the two line
// protocols differ. Every code the line engine sends or compares goes through it; "0000" marks
// a role the protocol does not have.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lintra/nx/NXMsg.h"

namespace lintra::nx {

enum NXCodeRole : int {
    rcUnitCmd = 0,        // command to a unit (unit in data byte 1); also raw messages
    rcQuery = 1,          // start a poll cycle (data byte 0: messages per unit)
    rcQueryList = 3,      // load the poll list (32-byte address set)
    rcSecondList = 4,     // load the second address list
    rcReset = 6,          // reset the line
    rcBroadcast = 7,      // command to all units
    rcAnswer = 8,         // answer to a unit command (unit in data byte 1)
    rcAnswerAgain = 9,    // repeated answer (unit in data byte 1)
    rcBroadcastAnswer = 10,
    rcUnitMsg = 11,       // unit message from a poll; without data: the end of the cycle
    rcUnitMsgAgain = 12,  // repeated unit message
    rcUnitAnswered = 13,  // unit answered (unit in data byte 0)
    rcResetDone = 14,
    rcNoAnswer = 16,      // unit does not answer (unit in data byte 0)
    rcUnitError = 17,     // unit error (unit in data byte 0)
    rcUnitError2 = 18,
    kCodeRoles = 19,
};

using NXCode = std::array<char, 4>;
using NXCodeTable = std::array<NXCode, kCodeRoles>;

constexpr NXCode kNoCode = {'0', '0', '0', '0'};

// The line's own messages to its client.
inline constexpr std::string_view kLineRestore = "A001";  // NX_LineRestore
inline constexpr std::string_view kLineBreak = "E001";    // NX_LineBreak
inline constexpr std::string_view kUnitBreak = "E002";    // NX_UnitBreak
inline constexpr std::string_view kUnitRestore = "A002";  // NX_UnitRestore
// What the end-of-cycle packet becomes for the cycle accounting.
inline constexpr std::string_view kCycleEnd = "S002";

inline bool CodeIs(const TNXMsg &msg, const NXCode &code) { return std::memcmp(msg.code, code.data(), 4) == 0; }
inline bool CodeIs(const TNXMsg &msg, std::string_view code) {
    return code.size() == 4 && std::memcmp(msg.code, code.data(), 4) == 0;
}
// The code as text, up to a zero byte: an empty reply shows as nothing.
inline std::string_view CodeText(const TNXMsg &msg) { return {msg.code, strnlen(msg.code, sizeof msg.code)}; }

}  // namespace lintra::nx
