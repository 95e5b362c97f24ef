#pragma once
// TNXLineT3: an NX line of line controllers (line type 5). It has a line reset and a broadcast
// code, computes its poll-cycle limit from the number of polled units, and repeats the loss
// message of a unit that stays lost.
#include <cstdint>

#include "lintra/nx/NXLineTx.h"

namespace lintra::nx {

class TNXLineT3 final : public TNXLineTx {
public:
    static constexpr int32_t kType = 5;
    static constexpr uint32_t kRepeatLossWaitMs = 1000;

    explicit TNXLineT3(TCommDriver &driver);

    int32_t Ev_ReadPkt(TCommBuff &buffer) override;
    void UnitLost(int address) override;
};

}  // namespace lintra::nx
