#pragma once
// The library line numbers 1..8 that the connection entries of the setup window hold while
// connected. One set for the whole program, so that entries never share a line; tests make
// their own. Main thread only.
#include <bitset>
#include <cstdint>
#include <optional>

namespace zaltor::setup {

class LineNumbers {
public:
    static constexpr uint16_t kFirst = 1;
    static constexpr uint16_t kLast = 8;

    // The lowest free number, now in use; none when all eight are taken.
    std::optional<uint16_t> take();
    // A number outside 1..8 or not in use is ignored.
    void release(uint16_t line);
    bool inUse(uint16_t line) const;

    static LineNumbers &program();

private:
    std::bitset<kLast + 1> used_;
};

}  // namespace zaltor::setup
