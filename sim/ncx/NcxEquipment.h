#pragma once
// The equipment behind the controller's line slots: the panels and units on each slot, which
// live as long as the process while sessions, configurations and line restarts come and go.
// A slot holds panels (T2), units (T3) or nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ncx/NcxLineModel.h"
#include "sim/panel/PanelLine.h"
#include "sim/units/NetState.h"
#include "sim/units/UnitLine.h"

namespace sim {

struct SlotEquipmentOption {
    enum class Kind { Panels, Units };
    size_t slot = 0;
    Kind kind = Kind::Panels;
    std::vector<uint8_t> addresses;
};

struct SlotEquipment {
    PanelLine panels;
    UnitLine units;
    NetState net;  // never on a wire here; the units' control language wants one
};

class NcxEquipment {
public:
    // The largest address of a panel behind the controller: 0xFE is the broadcast.
    static constexpr uint8_t kMaxPanel = 0xFD;

    // Panels answer in format 1 with clocks started at `clockStart`.
    void install(const SlotEquipmentOption &wanted, const CivilTime &clockStart, uint64_t nowMs);
    // nullptr for a slot beyond E.
    SlotEquipment *slot(size_t slot) { return slot < kLineSlots ? &slots_[slot] : nullptr; }
    // "SLOT:t2:ADDRS" or "SLOT:t3:ADDRS" for every slot with equipment, separated by spaces.
    std::string describe() const;

private:
    std::array<SlotEquipment, kLineSlots> slots_;
};

// The models of the line types over the equipment: type 2 over the slot's panels, type 3 over
// its units (none there: an empty line), no model for any other type.
NcxLineFactory equipmentLines(NcxEquipment &equipment);

}  // namespace sim
