#pragma once
// The numbers of a panel's stored messages as every panel line reads them from its answers,
// whether the panel is polled over a serial wire or its messages come from a network controller.
#include <cstdint>
#include <cstdlib>

#include "lintra/ports/PanelFrame.h"

namespace lintra {

// No message read yet, or the panel's numbering wrapped: the next number asked for is 0.
inline constexpr uint16_t kNoMessageNumber = 65535;
// Past this number a missing message means the numbering wrapped rather than a gap.
inline constexpr uint16_t kWrapCheckFrom = 1023;

// The number a stored message carries: bytes 8-9 of an 11-byte message (answer format 0),
// bytes 10-11 of a 13-byte one (format 1), high byte first; 0 for any other frame.
inline uint16_t MessageNumberOf(const PanelFrame &frame) {
    if (frame.length() == 11) return static_cast<uint16_t>(frame.bytes[8] << 8 | frame.bytes[9]);
    if (frame.length() == 13) return static_cast<uint16_t>(frame.bytes[10] << 8 | frame.bytes[11]);
    return 0;
}

// Messages between the current number and this one were never read.
inline bool MessagesMissed(uint16_t current, uint16_t number) {
    return current != kNoMessageNumber && std::abs(int(number) - int(current)) >= 2;
}

// An error answer "no such message" (error code 2) past the middle of the store: the panel's
// numbering wrapped.
inline bool NumberingWrapped(const PanelFrame &answer, uint16_t current) {
    return answer.code() == PanelFrame::kCodeErrorAnswer && answer.bytes[3] == 2 && current >= kWrapCheckFrom;
}

}  // namespace lintra
