/*
 * Holds the panels and units of each slot and builds line models over them: install fills a slot
 * from an option, describe lists what each slot holds, and the factory from equipmentLines gives
 * the controller models that work directly on these slots' panel and unit lines.
 */
#include "sim/ncx/NcxEquipment.h"

#include "sim/ncx/NcxPanelLineModel.h"
#include "sim/ncx/NcxUnitLineModel.h"
#include "sim/panel/TextFields.h"

namespace sim {

void NcxEquipment::install(const SlotEquipmentOption &wanted, const CivilTime &clockStart, uint64_t nowMs) {
    SlotEquipment *target = slot(wanted.slot);
    if (!target) return;
    for (uint8_t address : wanted.addresses) {
        if (wanted.kind == SlotEquipmentOption::Kind::Units) target->units.add(address);
        else target->panels.add(Panel(address, AnswerFormat::Long, clockStart, nowMs));
    }
}

std::string NcxEquipment::describe() const {
    std::string text;
    for (size_t s = 0; s < kLineSlots; ++s) {
        std::vector<uint8_t> panels, units;
        for (const auto &entry : slots_[s].panels.panels()) panels.push_back(entry.first);
        for (const auto &entry : slots_[s].units.units()) units.push_back(entry.first);
        // Slot 3 with panels gives "3:t2:" and the address list; a slot holding both kinds appears
        // twice.
        if (!panels.empty()) text += (text.empty() ? "" : " ") + std::to_string(s) + ":t2:" + formatAddressList(panels);
        if (!units.empty()) text += (text.empty() ? "" : " ") + std::to_string(s) + ":t3:" + formatAddressList(units);
    }
    return text;
}

NcxLineFactory equipmentLines(NcxEquipment &equipment) {
    // The lambda keeps a reference, so the equipment must outlive the factory and every model it
    // makes.
    return [&equipment](size_t slot, char typeDigit) -> std::unique_ptr<NcxLineModel> {
        SlotEquipment *target = equipment.slot(slot);
        if (!target) return nullptr;
        if (typeDigit == '2') return std::make_unique<NcxPanelLineModel>(target->panels);
        if (typeDigit == '3') return std::make_unique<NcxUnitLineModel>(target->units);
        return nullptr;
    };
}

}  // namespace sim
