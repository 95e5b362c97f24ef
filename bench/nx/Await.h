#pragma once
// Polls until the condition holds; a run that never gets there ends the program with the
// reason (the benchmarks catch it in main).
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

inline void await(const char *what, std::chrono::milliseconds bound, std::chrono::milliseconds step,
                  const std::function<bool()> &condition) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) throw std::runtime_error(std::string("gave up waiting for ") + what);
        std::this_thread::sleep_for(step);
    }
}

}  // namespace bench
