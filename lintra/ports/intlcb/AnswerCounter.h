#pragma once
// The answer counter of a line: positive, consecutive answers; negative, consecutive failures.
// Written by the line's polling thread, read by the closing client.
#include <algorithm>
#include <atomic>
#include <cstdint>

namespace lintra {

class TAnswerCounter {
public:
    int32_t value() const { return value_.load(); }
    void up() { value_.store(std::max(value_.load(), 0) + 1); }
    void down() { value_.store(std::min(value_.load(), 0) - 1); }
    void count(bool answered) { answered ? up() : down(); }

private:
    std::atomic<int32_t> value_{0};
};

}  // namespace lintra
