#include "lintra/ports/lines/BridgedLines.h"

#include <atomic>

namespace lintra {
namespace {

// Set once at library load, before any start export can run; read by every start export.
std::atomic<const TBridgedLineKinds *> registered{nullptr};

}  // namespace

void RegisterBridgedLineKinds(const TBridgedLineKinds &kinds) {
    static TBridgedLineKinds stored;
    stored = kinds;
    registered.store(&stored);
}

std::optional<std::string> BridgedWireOf(const std::string &port) {
    const TBridgedLineKinds *kinds = registered.load();
    if (!kinds || !kinds->wireOf) return std::nullopt;
    return kinds->wireOf(port);
}

std::shared_ptr<TPortControl> MakeBridgedPanel(int line, uint8_t address) {
    const TBridgedLineKinds *kinds = registered.load();
    return kinds && kinds->makePanel ? kinds->makePanel(line, address) : nullptr;
}

std::shared_ptr<TPortControl> MakeBridgedController(int line) {
    const TBridgedLineKinds *kinds = registered.load();
    return kinds && kinds->makeController ? kinds->makeController(line) : nullptr;
}

}  // namespace lintra
