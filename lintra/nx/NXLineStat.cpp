// The per-unit accounting of TNXLineTx: message counts, loss and return of units, the cycle
// maximum that chooses the next poll's messages per unit, and the statistics table.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "lintra/nx/CommDriver.h"
#include "lintra/nx/NXLineTx.h"
#include "lintra/nx/NXMsgCodec.h"

namespace lintra::nx {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days counts days since 1899-12-30 with fractions: wallSeconds 86400 gives 25569 + 1 = 25570.0.
constexpr double kEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30

// Counters of a long-lived line stop at their limits instead of overflowing.
int32_t Plus(int32_t value, int64_t by) {
    // The sum is formed in 64 bits, then clamped, so INT32_MAX plus 1 stays INT32_MAX.
    return static_cast<int32_t>(std::clamp<int64_t>(value + by, INT32_MIN, INT32_MAX));
}

double Days(int64_t wallSeconds) { return kEpochDays + static_cast<double>(wallSeconds) / kSecondsPerDay; }

std::string Hex2(int value) {
    char text[3];
    // Masking to one byte keeps the text at two hex digits plus the terminator.
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

}  // namespace

int32_t TNXLineTx::CycleMax() {
    std::lock_guard lock(unitsMutex_);
    return cycleMax_;
}

TNXUnitStat TNXLineTx::Unit(int address) {
    std::lock_guard lock(unitsMutex_);
    // The address is reduced to its low byte before indexing.
    return units_[static_cast<uint8_t>(address)];
}

bool TNXLineTx::StatUnit(TNXMsg &msg) {
    const uint64_t now = Now();
    bool tableDue = false;
    {
        std::lock_guard lock(unitsMutex_);
        // The table is due at most once per statIntervalMs_. WriteStatistics runs after the lock
        // is released because StatisticsTable takes unitsMutex_ itself, and a std::mutex cannot be
        // locked twice by one thread.
        tableDue = now - lastStatMs_ > statIntervalMs_;
        if (tableDue) lastStatMs_ = now;
    }
    if (tableDue) WriteStatistics();
    // Loss and return verdicts are gathered under the lock and acted on after it, since UnitLost
    // and UnitRestore lock unitsMutex_ themselves and then queue a message for the client.
    Verdicts verdicts;
    {
        std::lock_guard lock(unitsMutex_);
        if (Is(msg, rcQuery) || Is(msg, rcQueryList)) {
            // A new poll cycle or poll list starts every balance and the cycle maximum from zero.
            for (TNXUnitStat &unit : units_) unit.balance = 0;
            cycleMax_ = 0;
        } else if (CodeIs(msg, kCycleEnd)) {
            CountCycleEnd(verdicts);
        } else if (Is(msg, rcReset)) {
            const double today = Days(Driver().Clock().wallSeconds());
            for (TNXUnitStat &unit : units_) {
                // Units lost no more than lineResetTime2s_ seconds before the reset are counted:
                // the age in days times 86400 gives seconds.
                if (unit.lost && (today - unit.lostAt) * kSecondsPerDay <= lineResetTime2s_) unit.lostBeforeReset = Plus(unit.lostBeforeReset, 1);
            }
        } else {
            CountMessage(msg, verdicts);
        }
    }
    for (const auto &[address, lost] : verdicts) {
        if (lost) {
            UnitLost(address);
        } else {
            UnitRestore(address);
        }
    }
    return true;
}

void TNXLineTx::CountCycleEnd(Verdicts &verdicts) {
    // Runs under unitsMutex_ and judges only polled units; each balance is zeroed for the next
    // cycle.
    for (int address = 0; address < kUnits; ++address) {
        if (!polled_.Has(address)) continue;
        TNXUnitStat &unit = units_[static_cast<size_t>(address)];
        unit.qryNum = Plus(unit.qryNum, qryNum_);
        const int32_t balance = unit.balance;  // a copy: the record is packed
        cycleMax_ = std::max(cycleMax_, balance);
        if (unit.balance == 0) {
            unit.silence = Plus(unit.silence, qryNum_);
            // A silent unit gains qryNum_ silence each cycle. For example, with qryNum_ 2 and a
            // threshold of 5, the third silent cycle gives 6 > 5 and a restore verdict, which
            // UnitRestore announces only for a lost unit.
            if (unit.silence > silentCyclesToResume_) verdicts.emplace_back(address, false);
        } else if (unit.balance < 0) {
            unit.errorCycles = Plus(unit.errorCycles, 1);
            unit.silence = 0;
            // A unit with a negative balance gains one error cycle; passing errorsToLost_ gives a
            // loss verdict. A positive balance changes neither counter here.
            if (unit.errorCycles > errorsToLost_) verdicts.emplace_back(address, true);
        }
        unit.balance = 0;
    }
}

void TNXLineTx::CountMessage(const TNXMsg &msg, Verdicts &verdicts) {
    // Messages without data, such as an empty end of cycle, are not counted.
    if (msg.count <= 0) return;
    enum class Kind { Good, Error, Sent, Other } kind = Kind::Other;
    int address = kNoUnit;
    TNXUnitStat *unit = nullptr;
    auto pick = [&](int a) {
        address = a;
        unit = &units_[static_cast<uint8_t>(a)];
    };
    if (Is(msg, rcAnswer) || Is(msg, rcUnitMsg)) {
        pick(msg.data[1]);
        unit->pktRcv = Plus(unit->pktRcv, 1);
        kind = Kind::Good;
    } else if (Is(msg, rcAnswerAgain) || Is(msg, rcUnitMsgAgain)) {
        pick(msg.data[1]);
        unit->pktRcv = Plus(unit->pktRcv, 1);
        unit->retrAns = Plus(unit->retrAns, 1);
        kind = Kind::Good;
    } else if (Is(msg, rcNoAnswer)) {
        pick(msg.data[0]);
        unit->noAns = Plus(unit->noAns, 1);
        kind = Kind::Error;
    } else if (Is(msg, rcUnitError) || Is(msg, rcUnitError2)) {
        pick(msg.data[0]);
        unit->errAns = Plus(unit->errAns, 1);
        kind = Kind::Error;
    } else if (Is(msg, rcUnitCmd)) {
        pick(msg.data[1]);
        unit->pktSend = Plus(unit->pktSend, 1);
        kind = Kind::Sent;
    } else if (Is(msg, rcBroadcast)) {
        pick(kBroadcastUnit);
        unit->pktSend = Plus(unit->pktSend, 1);
        kind = Kind::Sent;
    } else if (Is(msg, rcUnitAnswered)) {
        pick(msg.data[0]);
        kind = Kind::Good;
    } else {
        // Unrecognised codes use the kNoUnit slot, which is only marked seen.
        pick(kNoUnit);
    }
    unit->seen = 1;
    if (kind == Kind::Good) {
        // Balances count runs of one sign: good messages +1, +2, +3, and then an error flips the
        // balance to -1.
        unit->balance = unit->balance > 0 ? Plus(unit->balance, 1) : 1;
        // A lost unit that answers gets a restore verdict at once, without waiting for the cycle
        // end.
        if (unit->lost) verdicts.emplace_back(address, false);
        unit->errorCycles = 0;
    } else if (kind == Kind::Error) {
        if (Logging(9)) {
            uint32_t code = 0;
            std::memcpy(&code, msg.code, sizeof code);
            Log(9, "TNXLineTx.StatUnit:: Готовится потеря связи. sc=" + std::to_string(unit->silence) +
                       " ec=" + std::to_string(unit->errorCycles) + " err = " + std::to_string(code));
        }
        unit->balance = unit->balance < 0 ? Plus(unit->balance, -1) : -1;
        unit->silence = 0;
    }
}

void TNXLineTx::UnitLost(int address) {
    bool announce = false;
    {
        std::lock_guard lock(unitsMutex_);
        TNXUnitStat &unit = units_[static_cast<uint8_t>(address)];
        // Only the change from present to lost is counted and announced; a repeated verdict only
        // resets silence.
        announce = !unit.lost;
        if (announce) {
            unit.lost = 1;
            unit.numLost = Plus(unit.numLost, 1);
            unit.lostAt = Days(Driver().Clock().wallSeconds());
            unit.lostBeforeReset = 0;
        }
        unit.silence = 0;
    }
    const uint8_t byte = static_cast<uint8_t>(address);
    // The unit-break message, carrying the address byte, goes to the line's receive queue after
    // the lock is released.
    if (announce) PutReceived(MakeNXMsg(kUnitBreak, LineNumber(), {&byte, 1}), sndTimeoutMs_);
}

void TNXLineTx::UnitRestore(int address) {
    bool announce = false;
    {
        std::lock_guard lock(unitsMutex_);
        TNXUnitStat &unit = units_[static_cast<uint8_t>(address)];
        // A restore is announced only if the unit was marked lost.
        announce = unit.lost != 0;
        unit.lost = 0;
        unit.errorCycles = 0;
    }
    const uint8_t byte = static_cast<uint8_t>(address);
    if (announce) PutReceived(MakeNXMsg(kUnitRestore, LineNumber(), {&byte, 1}), sndTimeoutMs_);
}

std::string TNXLineTx::StatisticsTable() {
    const int sending = sndQ_.Count();
    const int receiving = rcvQ_.Count();
    // The queue counts are read before unitsMutex_ is taken and repeated on every row.
    std::string table =
        "Статистика по зарегистрированным устройствам\r\n"
        "Addr  PktSend   PktRcv    NoAns   ErrAns  RetrAns  NumLost ErrChain ConnLost     QryNum   SndQ   RcvQ\r\n";
    std::lock_guard lock(unitsMutex_);
    auto row = [&](int address) {
        const TNXUnitStat &u = units_[static_cast<size_t>(address)];
        char text[160];
        std::snprintf(text, sizeof text, "  %2s %8d %8d %8d %8d %8d %8d %8d %8s %10d %6d %6d\r\n",
                      Hex2(address).c_str(), u.pktSend, u.pktRcv, u.noAns, u.errAns, u.retrAns, u.numLost,
                      u.errorCycles, u.lost ? "1" : "0", u.qryNum, sending, receiving);
        table += text;
    };
    // The broadcast row comes last unless a unit really has that address.
    const bool broadcastRegistered = registered_.Has(kBroadcastUnit);
    // Only units marked seen get a row.
    for (int address = 0; address < kUnits; ++address) {
        if (address == kBroadcastUnit && !broadcastRegistered) continue;
        if (units_[static_cast<size_t>(address)].seen) row(address);
    }
    if (!broadcastRegistered) row(kBroadcastUnit);
    table += "\r\n----";
    return table;
}

void TNXLineTx::WriteStatistics() {
    if (Logging(5)) Log(5, StatisticsTable());
}

}  // namespace lintra::nx
