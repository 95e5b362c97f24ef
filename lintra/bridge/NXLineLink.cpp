/*
 * Opens links to NX lines through the Driver API and maps port strings to line handles. A
 * configured port alias wins over the "LIN" form, and only strings meant for an NX line are
 * claimed.
 */
#include "lintra/bridge/NXLineLink.h"

#include <cctype>

#include "lintra/nx/DriverApi.h"
#include "lintra/nx/PortAliases.h"

namespace lintra::bridge {
namespace {

class TDriverApiLine final : public TNXLineLink {
public:
    explicit TDriverApiLine(int32_t handle) : handle_(handle) {}
    int32_t Command(int32_t cmd, intptr_t p1, intptr_t p2) override { return nx::LineCommand(handle_, cmd, p1, p2); }
    int32_t handle() const override { return handle_; }
    void AwaitMessage(tessel::Clock &clock, uint32_t ms) override {
        // If waiting on the line fails, it sleeps the full ms, so the caller's loop keeps its
        // pace.
        if (nx::AwaitLineMessage(handle_, ms) < 0) clock.sleepMs(ms);
    }

private:
    const int32_t handle_;
};

// Four digits cap the handle at 9999, which keeps the int32_t accumulation far from overflow.
constexpr size_t kMaxHandleDigits = 4;

bool StartsWithLin(const std::string &port) {
    return port.size() >= 3 && std::toupper(static_cast<unsigned char>(port[0])) == 'L' &&
           std::toupper(static_cast<unsigned char>(port[1])) == 'I' &&
           std::toupper(static_cast<unsigned char>(port[2])) == 'N';
}

}  // namespace

std::unique_ptr<TNXLineLink> OpenDriverApiLine(int32_t handle) { return std::make_unique<TDriverApiLine>(handle); }

std::optional<int32_t> ResolveNXLine(const std::string &port) {
    if (const auto alias = nx::FindLineByPortName(port)) return alias->lineHandle;
    if (!StartsWithLin(port)) return std::nullopt;
    const std::string digits = port.substr(3);
    // Examples: "lin3" and "LIN0003" both give 3, while "LIN", "LIN12345" and "LIN3a" give
    // nothing.
    if (digits.empty() || digits.size() > kMaxHandleDigits) return std::nullopt;
    int32_t handle = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        handle = handle * 10 + (c - '0');
    }
    return handle;
}

std::string NXLineWireKey(int32_t handle) { return "NX line " + std::to_string(handle); }

// Any "LIN" prefix counts here, so "LINX" is claimed even though ResolveNXLine finds no handle for
// it.
bool NamesNXLine(const std::string &port) { return nx::FindLineByPortName(port) || StartsWithLin(port); }

}  // namespace lintra::bridge
