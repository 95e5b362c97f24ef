/*
 * Gives the bridged-line registry three callbacks: one maps a port string to a wire key, and the
 * other two build either a panel control or a line-controller control for a line behind a network
 * controller.
 */
#include "lintra/bridge/BridgedLineKinds.h"

#include "lintra/bridge/NXIntLcbControl.h"
#include "lintra/bridge/NXLineLink.h"
#include "lintra/bridge/NXPultControl.h"
#include "lintra/ports/lines/BridgedLines.h"

namespace lintra::bridge {
namespace {

// Returns nothing for strings not meant for an NX line. For the rest, the key comes from the panel
// control's mapping, so all panels on one NX line share one key.
std::optional<std::string> WireOf(const std::string &port) {
    if (!NamesNXLine(port)) return std::nullopt;
    return TNXPultControl::WireKeyOf(port);
}

std::shared_ptr<TPortControl> MakePanel(int line, uint8_t address) {
    return std::make_shared<TNXPultControl>(line, address);
}

std::shared_ptr<TPortControl> MakeController(int line) { return std::make_shared<TNXIntLCBControl>(line); }

}  // namespace

void RegisterBridgedLines() { RegisterBridgedLineKinds({WireOf, MakePanel, MakeController}); }

}  // namespace lintra::bridge
