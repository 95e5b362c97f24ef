#pragma once
// Panel and intelligent line-controller lines behind a line of a network controller. The start
// exports ask here whether a port string names such a line and have its control made; the
// bridge registers itself at library load, so the serial line kinds never depend on the
// network-controller model.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lintra/ports/lines/PortControl.h"

namespace lintra {

struct TBridgedLineKinds {
    // The wire key (TPanelLine::wireKey) of the network-controller line a port string names:
    // an alias of lintra.ini, or "LIN" and a number. Nothing for any other port string.
    std::optional<std::string> (*wireOf)(const std::string &port) = nullptr;
    std::shared_ptr<TPortControl> (*makePanel)(int line, uint8_t address) = nullptr;
    std::shared_ptr<TPortControl> (*makeController)(int line) = nullptr;
};

void RegisterBridgedLineKinds(const TBridgedLineKinds &kinds);
// The wire key when the port string names a network-controller line and the bridge is there.
std::optional<std::string> BridgedWireOf(const std::string &port);
// The control for such a port string; nullptr when the bridge is not registered.
std::shared_ptr<TPortControl> MakeBridgedPanel(int line, uint8_t address);
std::shared_ptr<TPortControl> MakeBridgedController(int line);

}  // namespace lintra
