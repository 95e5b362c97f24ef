#pragma once
// What the process tests of the Driver API share: a bound for a step of the link to happen
// (never a timing assertion), the port on ncx-sim's ready line and a log file's text.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace lintra::nx::test {

template <typename Condition>
bool Within(int seconds, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// "ready tcp PORT"
inline uint16_t PortOf(const std::string &ready) { return static_cast<uint16_t>(std::stoi(ready.substr(10))); }

inline std::string FileText(const std::filesystem::path &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace lintra::nx::test
