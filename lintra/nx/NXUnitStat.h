#pragma once
// The accounting record of one unit address behind an NX line: message counts, the loss
// state and the counters that decide loss and return.
#include <cstddef>
#include <cstdint>

namespace lintra::nx {

#pragma pack(push, 1)
struct TNXUnitStat {
    int32_t pktSend;       // commands sent to the unit
    int32_t pktRcv;        // answers and poll messages received from it
    int32_t noAns;         // "unit does not answer" errors
    int32_t errAns;        // unit errors
    int32_t retrAns;       // repeated answers and messages
    int32_t numLost;       // times declared lost
    int32_t qryNum;        // messages per unit asked for, summed over the cycles it was polled in
    int32_t balance;       // this cycle: good answers (positive) or errors (negative)
    int32_t silence;       // messages per unit asked for while it stayed silent ("sc")
    int32_t errorCycles;   // successive cycles with errors ("ec")
    uint8_t lost;
    uint8_t seen;          // listed in the statistics
    double lostAt;         // the last loss, in days since 1899-12-30
    int32_t lostBeforeReset;
};
#pragma pack(pop)

static_assert(sizeof(TNXUnitStat) == 54);
static_assert(offsetof(TNXUnitStat, balance) == 28);
static_assert(offsetof(TNXUnitStat, lost) == 40);
static_assert(offsetof(TNXUnitStat, seen) == 41);
static_assert(offsetof(TNXUnitStat, lostAt) == 42);
static_assert(offsetof(TNXUnitStat, lostBeforeReset) == 50);

}  // namespace lintra::nx
