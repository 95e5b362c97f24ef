#pragma once
// A T3 line of the controller: intelligent units, polled by the controller itself. Packets:
//   S302 / S306 SET   poll list / second address list (32 bytes): A302 / A306
//   S303 N            a poll cycle, up to N (one hex digit) polls per unit: each event A303
//                     with the unit's event frame, E302 [unit] for a unit absent or silent;
//                     then A303 alone
//   S301 FRAME        a request frame to a unit: A301 with the answer frame, E302 [address]
//                     when absent or silent (a broadcast goes as S307 would)
//   S307 FRAME        a broadcast frame (to 0xFE) heard by every unit: A307
//   S305              line reset: A301
// S301 and S307 answer E303 [0] when their data is not a frame they can carry. Any other code,
// kind or data is refused with "E" and the code's digits.
#include <cstdint>

#include "sim/ncx/NcxAddressLists.h"
#include "sim/ncx/NcxLineModel.h"
#include "sim/units/UnitLine.h"

namespace sim {

class NcxUnitLineModel : public NcxLineModel {
public:
    static constexpr uint8_t kKind = 3;
    // The controller drives its unit lines in speed mode 0, as the units expect by default.
    static constexpr int kSpeedMode = 0;

    explicit NcxUnitLineModel(UnitLine &units) : units_(units) {}
    std::vector<NcxPacket> receive(const NcxPacket &packet, uint64_t nowMs) override;

private:
    void pollCycle(unsigned perUnit, NcxReplies &out);
    void pollUnit(uint8_t address, unsigned perUnit, NcxReplies &out);
    void command(const NcxPacket &packet, NcxReplies &out);
    std::optional<Bytes> ask(const Bytes &request);

    UnitLine &units_;
    NcxAddressLists lists_;
};

}  // namespace sim
