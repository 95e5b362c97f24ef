#pragma once
// TNXLineT2: an NX line of panels (line type 4). Besides the common engine it keeps, for every
// panel, the number of the last message taken from it, keeps the controller's idea of that
// number in step ("S205", "G205", "E205"), and drops a poll message it has already delivered.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "lintra/nx/NXLineTx.h"

namespace lintra::nx {

class TNXLineT2 final : public TNXLineTx {
public:
    static constexpr int32_t kType = 4;
    static constexpr uint32_t kOwnCycleWaitMs = 20000;
    static constexpr uint32_t kNumberPutWaitMs = 1000;

    explicit TNXLineT2(TCommDriver &driver);

    bool Init(const TParamList *params) override;
    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override;
    int32_t Ev_ReadPkt(TCommBuff &buffer) override;
    void LoadQueryLists() override;
    bool StatUnit(TNXMsg &msg) override;

    uint16_t MsgNumber(int address);

private:
    struct PanelMessage {
        int unit;
        uint16_t number;
    };
    // The unit and number of a panel message carried as data, when it is one.
    static std::optional<PanelMessage> ReadPanelMessage(const TNXMsg &msg);
    void NumberMismatch(const TNXMsg &msg);
    void LastMessage(const TNXMsg &msg);
    // False drops the poll message as a repeat.
    bool PollMessage(const PanelMessage &message);
    int32_t SetMsgNumber(int address, uint16_t number);
    int32_t GetMsgNumber(int address);
    // "S205": the controller's number for the unit; 0 waits not at all.
    bool QueueNumber(int address, uint16_t number, uint32_t waitMs);

    std::array<uint16_t, kUnits> numbers_{};  // guarded by unitsMutex_
    std::atomic<int32_t> ignoreSetNumber_{0};
};

}  // namespace lintra::nx
