#pragma once
// TNXLineTx: the protocol of one line of an NCX controller. It polls the line's units through
// the controller in cycles, sends client commands between cycles, matches answers to commands,
// hands unit messages to the client, supervises every unit address for loss and return, resets
// the line on request and closes it cleanly. The two line protocols (TNXLineT2, TNXLineT3) set
// the code table and add their own rules.
//
// Threads: Serve, Ev_ReadPkt, Ev_Connect, Ev_Disconnect and StatUnit run on the driver's thread
// under its pass lock; line commands run on client threads and meet the engine only through
// the self-locking queues, the atomic state flags, the unit tables under their own lock and the
// one reply hand-over of CD_SendCmdGetReply.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lintra/nx/CommLine.h"
#include "lintra/nx/NXAddressSet.h"
#include "lintra/nx/NXCommBuff.h"
#include "lintra/nx/NXLineCodes.h"
#include "lintra/nx/NXMsg.h"
#include "lintra/nx/NXMsgQueue.h"
#include "lintra/nx/NXUnitStat.h"
#include "lintra/runtime/IPC.h"

namespace lintra::nx {

class TNXLineTx : public TCommLine {
public:
    // The state word (CD_GetState).
    enum StateFlag : int32_t {
        sfLC = 0x1,  // connected for clients
        sfSndQ = 0x2,
        sfWaiter = 0x4,  // a CD_SendCmdGetReply caller waits
        sfCmd = 0x8,
        sfPriv = 0x10,
        sfAutoQry = 0x20,
        sfQryProc = 0x40,
        sfQryUpdate = 0x80,
        sfDoReset = 0x100,
        sfRstProc = 0x200,
        sfQryUpdProc = 0x400,  // never set: shown in the state line only
        sfSysCmd = 0x800,
        sfShutdown = 0x1000,
        sfBrdcst = 0x2000,
    };
    static constexpr int kSysQueuePlaces = 100;
    static constexpr int kSendQueuePlaces = 1000;
    static constexpr int kRcvQueuePlaces = 1000;
    static constexpr int kUnits = 256;
    static constexpr int kBroadcastUnit = 251;  // the row of broadcasts
    static constexpr int kNoUnit = 255;         // messages whose code names no unit
    static constexpr uint8_t kAllUnits = 254;   // byte 1 of a command to every unit
    static constexpr uint32_t kReplyWaitMs = 10000;
    static constexpr uint32_t kNoLinkPauseMs = 50;
    static constexpr uint32_t kRepeatPauseMs = 500;
    // A client message with more data has no packet form.
    static constexpr int32_t kMaxClientBytes = 127;

    ~TNXLineTx() override;

    bool Init(const TParamList *params) override;
    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override;
    int32_t Serve() override;
    void Ev_Connect() override;
    void Ev_Disconnect() override;
    int32_t SendBuf(const uint8_t *bytes, int32_t length) override;
    void Shutdown() override;

    virtual void LoadQueryLists();
    // Counts msg for its unit; false drops a poll message as a repeat.
    virtual bool StatUnit(TNXMsg &msg);
    virtual void UnitLost(int address);
    virtual void UnitRestore(int address);

    int32_t State() const { return flags_.load(); }
    int32_t CycleMax();
    TNXUnitStat Unit(int address);
    // The statistics table as it goes into the driver's log.
    std::string StatisticsTable();

protected:
    // A client inside CD_SendCmdGetReply is woken at once.
    void Abandon() override;
    explicit TNXLineTx(TCommDriver &driver);
    // The protocol's codes, type digit and line type; the line is enabled last.
    void Become(const NXCodeTable &codes, int32_t typeDigit, int32_t lineType);
    const NXCode &Code(int role) const { return codes_[static_cast<size_t>(role)]; }
    bool Is(const TNXMsg &msg, int role) const { return Code(role) != kNoCode && CodeIs(msg, Code(role)); }

    // The kind and first code digit of a received packet must be the protocol's digit.
    bool PacketOfMine(const TNXCommBuff &packet, std::string_view className);
    // The engine's part of Ev_ReadPkt, once the protocol accepted the packet.
    int32_t ReadLinePacket(TNXCommBuff &packet);
    bool SendMsg(TNXMsg msg);
    // Into the system queue; 0 waits not at all.
    bool PutSystem(const TNXMsg &msg, uint32_t waitMs);
    // Into the receive queue within waitMs.
    bool PutReceived(const TNXMsg &msg, uint32_t waitMs);
    // Into the receive queue, or held back in order while it is full: the driver's thread never
    // waits for a client under its pass lock. Held messages go as the client makes room.
    void PutReceivedInOrder(const TNXMsg &msg);
    // Sends msg and waits for its reply: the client side of CD_SendCmdGetReply.
    int32_t SendCmdGetReply(const TNXMsg &command, TNXMsg *reply);
    void LogMsg(int level, std::string_view text, const TNXMsg &msg);
    void Log(int level, std::string_view text);
    bool Logging(int level) const;
    void SetFlags(int32_t bits) { flags_.fetch_or(bits); }
    void ClearFlags(int32_t bits) { flags_.fetch_and(~bits); }
    bool Has(int32_t bits) const { return (flags_.load() & bits) != 0; }
    uint64_t Now() const;

    const TNXMsg &LastSent() const { return lastSent_; }
    // Guards the address sets, the unit records and what a protocol keeps per unit.
    std::mutex unitsMutex_;
    TNXAddressSet registered_;
    TNXAddressSet polled_;
    TNXAddressSet second_;  // always empty
    uint32_t sndTimeoutMs_ = 1000;

    // After a list load the controller runs a cycle of its own; the line waits for its end.
    void AwaitOwnCycle(uint32_t timeoutMs);

private:
    int32_t ServeOpen();
    int32_t StartCycle();
    // Ev_ReadPkt once no system command or line reset claimed the message.
    int32_t ReadAnswer(TNXMsg &m, bool cycleEnd);
    // The line is open and not going; otherwise logs with prefix and pauses.
    bool Reachable(std::string_view prefix);
    // One command and its reply through the privileged hand-over; the caller holds the reply lock.
    int32_t Exchange(const TNXMsg &command, TNXMsg *reply, std::string_view prefix, bool checkRepeat, bool &repeat);
    // Logs and answers false for a client message without a packet form.
    bool Sendable(const TNXMsg &msg, std::string_view prefix);
    int32_t SendCmd(const TNXMsg &msg);
    int32_t GetMsg(TNXMsg *area);
    int32_t SetUnitQuery(int address, bool on);
    int32_t LineReset();
    int32_t SetQryDelay(intptr_t pace);
    void LogState();
    void WriteStatistics();
    // What the cycle accounting decided, carried out once the units lock is given up.
    // Unit addresses in order, each declared lost (true) or answering again (false).
    using Verdicts = std::vector<std::pair<int, bool>>;
    void CountCycleEnd(Verdicts &verdicts);
    void CountMessage(const TNXMsg &msg, Verdicts &verdicts);
    // Moves held messages into the receive queue as far as it has room; true when none is left.
    bool FlushHeld();
    // Work is waiting that the driver should not sit out its read wait for.
    void WakeDriverIfBusy();

    NXCodeTable codes_{};
    std::atomic<int32_t> flags_{sfSndQ};
    TNXMsgQueue sysQ_{kSysQueuePlaces};
    TNXMsgQueue sndQ_{kSendQueuePlaces};
    TNXMsgQueue rcvQ_{kRcvQueuePlaces};

    // Settings (Init).
    int32_t qryNumLow_ = 2;
    int32_t qryNumHigh_ = 10;
    uint32_t rplTimeoutMs_ = 2000;
    uint32_t rplSysTimeoutMs_ = 4000;
    uint32_t getTimeoutMs_ = 0;
    uint32_t qryProcTimeoutMs_ = 20000;
    uint32_t lineResetTimeoutMs_ = 15000;
    uint32_t smartSendTimeToQryMs_ = 3000;
    uint32_t delayBeforeLostMs_ = 0;
    std::atomic<int32_t> qryDelay_{0};
    int32_t silentCyclesToResume_ = 200;
    int32_t errorsToLost_ = 2;
    uint32_t statIntervalMs_ = 3600000;
    int32_t lineResetTime2s_ = 30;
    bool autoQryProcTimeout_ = false;

    // The driver thread's own state.
    std::atomic<int32_t> pace_{0};  // the effective poll pace reported to the driver
    std::atomic<uint64_t> lastSendMs_{0};
    int32_t replyWaiting_ = 0;  // RW: answers still expected
    uint64_t replyEndMs_ = 0;   // RWEnd
    uint64_t procEndMs_ = 0;    // ProcEnd
    int32_t qryNum_ = 0;
    TNXMsg lastSent_{};
    TNXCommBuff sendBuf_;
    // Messages for a client whose receive queue is full; no poll cycle starts while any wait,
    // so they are at most one cycle's and one answer's worth.
    std::deque<TNXMsg> held_;

    // Guarded by unitsMutex_.
    std::array<TNXUnitStat, kUnits> units_{};
    std::array<int32_t, kUnits> unitValues_{};  // CD_SetUnitValue: the client's, read by nothing here
    int32_t cycleMax_ = 0;
    uint64_t lastStatMs_ = 0;

    // The reply hand-over of CD_SendCmdGetReply.
    TIPCMutex replyLock_;
    TIPCEvent replyEvent_;
    std::mutex privMutex_;
    TNXMsg privCmd_{};    // guarded by privMutex_
    TNXMsg privReply_{};  // guarded by privMutex_
    std::atomic<bool> destroying_{false};
};

}  // namespace lintra::nx
