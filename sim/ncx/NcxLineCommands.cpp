/*
 * Handles the control commands about slots: lines reports the equipment, line SLOT restart asks
 * the controller for a fresh model, and any other line command is joined back into text for the
 * interpreter of the slot's panels or units. Returning nullopt tells the caller the command is
 * none of these.
 */
#include "sim/ncx/NcxLineCommands.h"

#include <algorithm>
#include <array>

#include "sim/panel/ControlCommands.h"
#include "sim/panel/TextFields.h"
#include "sim/units/UnitControl.h"

namespace sim {

namespace {

std::string failure(const std::string &why) { return "error " + why + "\n"; }

// What the equipment's own languages offer but means nothing behind the controller.
bool refusedHere(const std::string &verb) {
    static const std::array<std::string, 7> kRefused = {"save", "load", "pace", "hangup", "quit", "header", "greeting"};
    return std::find(kRefused.begin(), kRefused.end(), verb) != kRefused.end();
}

std::string joinFrom(const std::vector<std::string> &f, size_t at) {
    std::string text;
    for (size_t i = at; i < f.size(); ++i) text += (i > at ? " " : "") + f[i];
    return text;
}

}  // namespace

std::optional<std::string> executeLineCommand(const std::vector<std::string> &f, NcxController &controller,
                                              NcxEquipment &equipment, uint64_t nowMs) {
    if (f.empty()) return std::nullopt;
    if (f[0] == "lines" && f.size() == 1) {
        std::string text = equipment.describe();
        return "ok" + (text.empty() ? "" : " " + text) + "\n";
    }
    if (f[0] != "line") return std::nullopt;
    // f[2] exists whenever a slot was parsed, since three fields are required first.
    auto slot = f.size() >= 3 ? parseDecimal(f[1], kLineSlots - 1) : std::nullopt;
    if (!slot) return failure("usage: line SLOT (0..14) restart | line SLOT COMMAND...");
    if (f[2] == "restart" && f.size() == 3)
        return controller.restartLine(*slot) ? "ok\n" : failure("no line model at slot " + f[1]);
    if (refusedHere(f[2])) return failure("'" + f[2] + "' is not for the equipment behind the controller");
    SlotEquipment &target = *equipment.slot(*slot);
    std::string command = joinFrom(f, 2);
    // Panels win when a slot has both; empty hooks keep these interpreters from reaching the
    // server.
    if (!target.panels.panels().empty()) return ControlInterpreter(target.panels, ControlHooks{}).execute(command, nowMs);
    if (!target.units.units().empty()) return UnitControl(target.units, target.net, ControlHooks{}).execute(command);
    return failure("no equipment at slot " + f[1]);
}

}  // namespace sim
