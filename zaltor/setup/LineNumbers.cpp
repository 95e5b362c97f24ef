/*
 * Hands out line numbers from a bitset indexed by the number itself, so bit 0 stays unused. take
 * scans upward from kFirst; release and inUse ignore numbers outside the range; program returns
 * one function-local static instance.
 */
#include "zaltor/setup/LineNumbers.h"

namespace zaltor::setup {

std::optional<uint16_t> LineNumbers::take() {
    for (uint16_t line = kFirst; line <= kLast; ++line) {
        if (!used_.test(line)) {
            used_.set(line);
            return line;
        }
    }
    return std::nullopt;
}

void LineNumbers::release(uint16_t line) {
    if (line >= kFirst && line <= kLast) used_.reset(line);
}

bool LineNumbers::inUse(uint16_t line) const { return line >= kFirst && line <= kLast && used_.test(line); }

LineNumbers &LineNumbers::program() {
    static LineNumbers numbers;
    return numbers;
}

}  // namespace zaltor::setup
