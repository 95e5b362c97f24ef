#pragma once
// A line of the controller at one of the slots 0 to E: it takes the packets addressed to its
// slot and answers with packets of its own. A configuration gives each slot a type digit, and
// the factory makes the slot's model from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/ncx/NcxPacket.h"

namespace sim {

constexpr size_t kLineSlots = 15;  // lines 0 to E

class NcxLineModel {
public:
    virtual ~NcxLineModel() = default;
    // `nowMs` is the model time of the equipment behind the line (its clocks and stamps).
    virtual std::vector<NcxPacket> receive(const NcxPacket &packet, uint64_t nowMs) = 0;
};

// The model for a slot and its type digit of the line configuration; nullptr leaves the slot
// empty.
using NcxLineFactory = std::function<std::unique_ptr<NcxLineModel>(size_t slot, char typeDigit)>;

// A controller with nothing behind it: every slot stays empty.
inline std::unique_ptr<NcxLineModel> makeLineModel(size_t, char) { return nullptr; }

}  // namespace sim
