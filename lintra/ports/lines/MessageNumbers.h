#pragma once
// The numbers of a panel's stored messages as every panel line reads them from its answers,
// whether the panel is polled over a serial wire or its messages come from a network controller.
#include <cstdint>
#include <cstdlib>

#include "lintra/ports/PanelFrame.h"

namespace lintra {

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
inline bool MessagesMissed(uint16_t current, uint16_t number) { return std::abs(int(number) - int(current)) >= 2; }

// An error answer "no such message" (error code 2) past the middle of the store: the panel's
// numbering wrapped.
inline bool NumberingWrapped(const PanelFrame &answer, uint16_t current) {
    return answer.code() == PanelFrame::kCodeErrorAnswer && answer.bytes[3] == 2 && current >= kWrapCheckFrom;
}

// The cycle a panel numbers its messages in: 0 .. limit - 1, then 0 again.
struct MessageNumbering {
    static constexpr uint32_t kFormat0Limit = 2050;  // answer format 0 numbers run 0..2049
    static constexpr uint32_t kFullLimit = 65536;

    uint32_t limit = kFullLimit;

    // A number out of the cycle (a state file from another panel) is followed by 0.
    uint16_t after(uint16_t n) const { return n + 1u < limit ? static_cast<uint16_t>(n + 1) : 0; }
    uint16_t before(uint16_t n) const {
        return n == 0 || n >= limit ? static_cast<uint16_t>(limit - 1) : static_cast<uint16_t>(n - 1);
    }
    bool contains(uint16_t n) const { return n < limit; }
    // Steps forward from a to b, both in the cycle.
    uint32_t distance(uint16_t a, uint16_t b) const { return (b + limit - a) % limit; }
};

// Where a panel's stored messages begin, found from a number it does not hold and its newest
// one: the held numbers run without a gap up to the newest, so halving the range between the
// two finds the oldest in at most 16 requests.
class MessageGapSearch {
public:
    MessageGapSearch(MessageNumbering numbering, uint16_t missing, uint16_t newest)
        : numbering_(numbering), missing_(missing), held_(newest), newest_(newest) {}

    bool done() const { return numbering_.distance(missing_, held_) <= 1; }
    uint16_t probe() const {
        return static_cast<uint16_t>((missing_ + numbering_.distance(missing_, held_) / 2) % numbering_.limit);
    }
    void answer(bool held) { (held ? held_ : missing_) = probe(); }
    uint16_t oldest() const { return held_; }
    uint16_t newest() const { return newest_; }

private:
    MessageNumbering numbering_;
    uint16_t missing_;
    uint16_t held_;
    uint16_t newest_;
};

}  // namespace lintra
