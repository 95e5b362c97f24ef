/*
 * Runs one NX line's exchange with its controller. On each driver pass, Serve sends at most one
 * message, chosen in a fixed order: line reset, list reload, system queue, forced poll cycle,
 * privileged command, client queue, then a new poll cycle. Incoming packets pass through
 * Ev_ReadPkt to ReadLinePacket and ReadAnswer, which match each packet to whatever is outstanding.
 * The two sides share atomic sf flags, the replyWaiting_ count of owed replies and the replyEndMs_
 * and procEndMs_ deadlines, which Serve checks before sending anything new. Subclasses supply
 * their codes through Become and hook StatUnit, LoadQueryLists and UnitLost.
 */
#include "lintra/nx/NXLineTx.h"

#include <algorithm>
#include <cstring>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/runtime/CharFunc.h"
#include "lintra/runtime/Logger.h"

namespace lintra::nx {

namespace {

constexpr int32_t kMaxMsgsPerUnit = 15;  // the poll packet carries it as one hexadecimal digit
// With QryProcTimeout 0 on a type-5 line, the cycle limit is 1 s per listed unit but never under
// 20 s. Twelve units give 20 s, fifty give 50 s.
constexpr uint32_t kAutoTimeoutFloorMs = 20000;
constexpr uint32_t kAutoTimeoutPerUnitMs = 1000;

// The whole code array is used as the code text.
TNXMsg CodedMsg(const NXCode &code, int32_t unit, std::span<const uint8_t> data = {}) {
    return MakeNXMsg(std::string_view(code.data(), code.size()), unit, data);
}

std::string Bit(bool on) { return on ? "1" : "0"; }

}  // namespace

// Until Become runs, all codes are kNoCode and the type digit is 9, so no packet passes
// PacketOfMine.
TNXLineTx::TNXLineTx(TCommDriver &driver) : TCommLine(driver) {
    sendQueue_ = &sndQ_;
    rcvQueue_ = &rcvQ_;
    codes_.fill(kNoCode);
    typeDigit_ = 9;
    lineType_ = 0;
    lastStatMs_ = Now();
    TNXLineTx::Init(nullptr);
}

TNXLineTx::~TNXLineTx() {
    WriteStatistics();
    enabled_ = false;
    // A client still inside CD_SendCmdGetReply is woken and gone before the reply hand-over goes.
    destroying_.store(true);
    replyEvent_.SetEvent();
    if (replyLock_.Acquire()) replyLock_.Release();
}

void TNXLineTx::Abandon() {
    destroying_.store(true);
    replyEvent_.SetEvent();
}

// Init reruns after lineType_ is set because the automatic cycle limit depends on it. The
// qualified call never reaches a subclass Init.
void TNXLineTx::Become(const NXCodeTable &codes, int32_t typeDigit, int32_t lineType) {
    codes_ = codes;
    typeDigit_ = typeDigit;
    lineType_ = lineType;
    TNXLineTx::Init(nullptr);
    enabled_ = true;
}

uint64_t TNXLineTx::Now() const { return Driver().Clock().nowMs(); }

bool TNXLineTx::Logging(int level) const { return Driver().Logging(level); }

void TNXLineTx::Log(int level, std::string_view text) { Driver().LogText(level, text); }

void TNXLineTx::LogMsg(int level, std::string_view text, const TNXMsg &msg) {
    TLogger *log = Driver().Log();
    if (!log || !log->Enabled(level)) return;
    // The count is clamped so a bad count cannot dump past the data array.
    log->WriteDump(level, text, std::clamp(msg.count, 0, kNXMsgDataBytes), msg.data, dfHex | dfChars);
}

bool TNXLineTx::Init(const TParamList *params) {
    // The driver's thread may already serve the line: the settings change between its passes.
    TPassGuard hold(Driver().PassLock());
    TCommLine::Init(params);
    const TParamList p = ParamsCopy();
    // The poll packet carries the messages per unit as one digit: a larger value would make
    // every poll packet unsendable.
    qryNumLow_ = std::clamp(p.IntValue("QryNumLow", 2), 0, kMaxMsgsPerUnit);
    qryNumHigh_ = std::clamp(p.IntValue("QryNumHigh", 10), 0, kMaxMsgsPerUnit);
    sndTimeoutMs_ = p.NonNegative("SndTimeout", 1000);
    rplTimeoutMs_ = p.NonNegative("RplTimeout", 2000);
    rplSysTimeoutMs_ = p.NonNegative("RplSysTimeout", 4000);
    getTimeoutMs_ = p.NonNegative("GetTimeout", 0);
    const uint32_t qryProcTimeout = p.NonNegative("QryProcTimeout", 0);
    // Zero means automatic only on a type-5 line. Other types use the 20 s floor as a fixed limit.
    autoQryProcTimeout_ = qryProcTimeout == 0 && lineType_ == 5;
    qryProcTimeoutMs_ = qryProcTimeout == 0 ? kAutoTimeoutFloorMs : qryProcTimeout;
    lineResetTimeoutMs_ = p.NonNegative("LineResetTimeout", 15000);
    smartSendTimeToQryMs_ = p.NonNegative("SmartSendTimeToQry", 3000);
    delayBeforeLostMs_ = p.NonNegative("DelayBeforeLCBLost", 0);
    // Stored separately so StartCycle can pass it to the driver as the poll pace.
    qryDelay_.store(std::clamp(p.IntValue("QryDelay", 0), 0, 255));
    silentCyclesToResume_ = p.IntValue("SilentCiclesToResume", 200);
    errorsToLost_ = p.IntValue("ErrorsToLost", 2);
    statIntervalMs_ = p.NonNegative("LogStatisticInterval", 3600000);
    lineResetTime2s_ = p.IntValue("LineResetTime2", 30);
    return true;
}

bool TNXLineTx::SendMsg(TNXMsg msg) {
    // A unit command addressed to kAllUnits goes out under the broadcast code when this line type
    // has one.
    if (Is(msg, rcUnitCmd) && msg.count >= 4 && msg.data[1] == kAllUnits && Code(rcBroadcast) != kNoCode) {
        std::memcpy(msg.code, Code(rcBroadcast).data(), sizeof msg.code);
    }
    sendBuf_.Clear();
    sendBuf_.kind = 0;
    sendBuf_.line = LineNumber();
    // A message that cannot be encoded leaves lastSent_ and the statistics untouched.
    if (!EncodeMsg(msg, sendBuf_)) {
        LogMsg(2, "TNXLineTx.SendMsg:: Сообщение без формы пакета CMD=" + std::string(CodeText(msg)), msg);
        return false;
    }
    // lastSent_ is set before the send so the reply, and checks such as LastSent in subclasses,
    // match against it. StatUnit sees outgoing messages too.
    lastSent_ = msg;
    StatUnit(msg);
    if (Is(msg, rcBroadcast)) {
        // sfBrdcst is cleared by the next packet that arrives.
        SetFlags(sfBrdcst);
        TLogger *log = Driver().Log();
        if (log && log->Enabled(7)) {
            log->WriteDump(7, "TNXLineTx.SendMsg:: Общая команда", sendBuf_.length, sendBuf_.data, dfHex | dfChars);
        }
    }
    return Driver().SendPkt(sendBuf_);
}

bool TNXLineTx::PutSystem(const TNXMsg &msg, uint32_t waitMs) {
    // With waitMs 0 the put does not block and fails when the queue is full.
    return waitMs == 0 ? sysQ_.Put(msg) : sysQ_.PutWait(&msg, waitMs);
}

bool TNXLineTx::PutReceived(const TNXMsg &msg, uint32_t waitMs) {
    return waitMs == 0 ? rcvQ_.Put(msg) : rcvQ_.PutWait(&msg, waitMs);
}

void TNXLineTx::PutReceivedInOrder(const TNXMsg &msg) {
    // A new message is queued only after every held one, so receivers see messages in arrival
    // order. When anything is still held or the queue is full, the message joins held_.
    if (FlushHeld() && rcvQ_.Put(msg)) return;
    held_.push_back(msg);
}

bool TNXLineTx::FlushHeld() {
    while (!held_.empty()) {
        if (!rcvQ_.Put(held_.front())) return false;
        held_.pop_front();
    }
    return true;
}

void TNXLineTx::WakeDriverIfBusy() {
    // Wakes the driver only when it has something to send or do.
    if (Has(sfPriv | sfDoReset | sfQryUpdate) || sndQ_.Count() > 0 || sysQ_.Count() > 0) Driver().WakeUp();
}

void TNXLineTx::Ev_Connect() {
    Log(7, "TNXLineTx.Ev_Connect");
    if (Has(sfShutdown)) return;
    // Slots above E have no line digit of their own on the controller link: such a line never
    // opens, rather than failing every send and dropping the link for every line.
    if (LineNumber() < 0 || LineNumber() >= TNXCommBuff::kControllerLine) {
        Log(2, "TNXLineTx.Ev_Connect:: Линия в слоте " + std::to_string(LineNumber()) + " недоступна контроллеру");
        return;
    }
    // Replies and deadlines owed on the old link are dropped. sfQryUpdate reloads both lists on
    // the next pass, which is why the system queue can be cleared. sfLC marks the line as
    // connected so a later loss is reported once.
    replyWaiting_ = 0;
    procEndMs_ = 0;
    // The answers a command of the lost link awaited will never come.
    ClearFlags(sfQryProc | sfDoReset | sfRstProc | sfBrdcst | sfSysCmd | sfCmd);
    SetFlags(sfLC | sfQryUpdate);
    sysQ_.Clear();
    // Waits up to SndTimeout for room in the receive queue.
    PutReceived(MakeNXMsg(kLineRestore, LineNumber()), sndTimeoutMs_);
    open_ = true;
}

void TNXLineTx::Ev_Disconnect() {
    Log(7, "TNXLineTx.Ev_Disconnect");
    // A line that never opened reports no loss.
    if (!open_) return;
    replyWaiting_ = 0;
    open_ = false;
    // A CD_SendCmdGetReply caller learns at once that no reply will come.
    if (Has(sfWaiter)) replyEvent_.SetEvent();
    // The loss report is delayed: Serve sends kLineBreak once procEndMs_ passes, but only while
    // the line is still closed and sfLC is set.
    if (delayBeforeLostMs_ > 0) {
        procEndMs_ = Now() + delayBeforeLostMs_;
        return;
    }
    PutReceived(MakeNXMsg(kLineBreak, LineNumber()), sndTimeoutMs_);
    ClearFlags(sfLC);
}

// Only marks the shutdown. ServeOpen closes the line once no cycle runs and both queues are empty.
// Stopping auto-poll and list reload lets them drain.
void TNXLineTx::Shutdown() {
    Log(6, "TNXLineTx.Shutdown:: Подготовка к закрытию. Q=" + std::to_string(sndQ_.Count()) +
               " SysQ=" + std::to_string(sysQ_.Count()));
    if (Has(sfShutdown)) return;
    ClearFlags(sfAutoQry | sfQryUpdate | sfDoReset);
    SetFlags(sfShutdown);
}

void TNXLineTx::LogState() {
    const int32_t f = flags_.load();
    const uint64_t now = Now();
    auto left = [now](uint64_t deadline) { return std::to_string(static_cast<uint32_t>(deadline - now)); };
    Log(9, "TNXLineTx.Serve:: FC=" + Bit(open_) + " LC=" + Bit(f & sfLC) + " RW=" + std::to_string(replyWaiting_) +
               " SysCmd=" + Bit(f & sfSysCmd) + " Priv=" + Bit(f & sfPriv) + " Cmd=" + Bit(f & sfCmd) +
               " Brdcst=" + Bit(f & sfBrdcst) + " SndQ=" + Bit(f & sfSndQ) + " AutoQry=" + Bit(f & sfAutoQry) +
               " QryProc=" + Bit(f & sfQryProc) + " QryUpdate=" + Bit(f & sfQryUpdate) +
               " QryUpdProc=" + Bit(f & sfQryUpdProc) + " DoReset=" + Bit(f & sfDoReset) +
               " RstProc=" + Bit(f & sfRstProc) + " Shutdown=" + Bit(f & sfShutdown) + " RWEnd=" +
               left(replyEndMs_) + " ProcEnd=" + left(procEndMs_) + " QLen[ Sys=" + std::to_string(sysQ_.Count()) +
               " Snd=" + std::to_string(sndQ_.Count()) + " Rcv=" + std::to_string(rcvQ_.Count()) + " ]");
}

int32_t TNXLineTx::Serve() {
    if (Logging(9)) LogState();
    // Held messages are retried every pass, whether the line is open or not.
    FlushHeld();
    if (!open_) {
        if (Has(sfLC) && Now() >= procEndMs_) {
            Log(7, "TNXLineTx.Serve::Выдача NX_LineBreak");
            PutReceived(MakeNXMsg(kLineBreak, LineNumber()), sndTimeoutMs_);
            ClearFlags(sfLC);
        }
        return 0;
    }
    return ServeOpen();
}

int32_t TNXLineTx::ServeOpen() {
    const uint64_t now = Now();
    // Closing here still lets the rest of this pass run.
    if (Has(sfShutdown) && !Has(sfQryProc) && sysQ_.Count() == 0 && sndQ_.Count() == 0) {
        open_ = false;
        Log(6, "TNXLineTx.Serve:: Линия закрыта");
    }
    if (replyWaiting_ < 0) {
        Log(7, "TNXLineTx.Serve::!!!!!! ReplayWaiting < 0");
        replyWaiting_ = 0;
    }
    // While a reset runs nothing is sent. A reset-done answer in ReadLinePacket ends the wait, and
    // otherwise the deadline returns -1.
    if (Has(sfRstProc)) {
        if (now < procEndMs_) return 0;
        Log(3, "TNXLineTx.Serve:: Превышено ожидание сброса линии");
        return -1;
    }
    // Only one reply is owed at a time. On timeout, a client waiting for a privileged reply is
    // woken.
    if (replyWaiting_ > 0) {
        if (now < replyEndMs_) return 0;
        Log(2, "TNXLineTx.Serve:: Таймаут для Replay");
        if (Has(sfPriv | sfWaiter)) replyEvent_.SetEvent();
        return -1;
    }
    if (Has(sfQryProc)) {
        if (now < procEndMs_) return 0;
        ClearFlags(sfQryProc);
        Log(2, "TNXLineTx.Serve:: Таймаут для цикла опроса");
        return -1;
    }
    if (Has(sfDoReset)) {
        // The flag is cleared first so an unsupported reset is not retried every pass.
        ClearFlags(sfDoReset);
        if (Code(rcReset) == kNoCode) {
            Log(2, "TNXLineTx.Serve::Сброс линии не поддерживается");
            return 0;
        }
        Log(3, "TNXLineTx.Serve::Сброс линии");
        procEndMs_ = now + lineResetTimeoutMs_;
        if (!SendMsg(CodedMsg(Code(rcReset), LineNumber()))) return -1;
        SetFlags(sfRstProc);
        return 0;
    }
    // With room for both lists: a full system queue drains first.
    if (Has(sfQryUpdate) && sysQ_.Free() >= 2) {
        // Cleared first: a list a client changes meanwhile is loaded by the next pass.
        ClearFlags(sfQryUpdate);
        uint32_t listed = 0;
        {
            std::lock_guard lock(unitsMutex_);
            if (Logging(9)) {
                Driver().Log()->WriteDump(9, "TNXLineTx.Serve::Обновление списка опроса", TNXAddressSet::kBytes,
                                          polled_.Bytes().data(), dfHex);
            }
            // Units in either list count once: polled {1,2,3} and second {3,4} give 4.
            TNXAddressSet either = polled_;
            for (int a = 0; a < kUnits; ++a) {
                if (second_.Has(a)) either.Add(a);
            }
            listed = static_cast<uint32_t>(either.Count());
        }
        LoadQueryLists();
        if (autoQryProcTimeout_) {
            qryProcTimeoutMs_ = std::max(kAutoTimeoutFloorMs, kAutoTimeoutPerUnitMs * listed);
            Log(9, "TNXLineTx.Serve:: Таймаут опроса: QryProcTimeout= " + std::to_string(qryProcTimeoutMs_));
        }
        return 0;
    }
    if (sysQ_.Count() > 0) {
        TNXMsg msg{};
        if (!sysQ_.Peek(msg)) {
            Log(2, "TNXLineTx.Serve::Внутренняя ошибка");
            return -1;
        }
        LogMsg(7, "TNXLineTx.Serve::Из системной очереди CMD[" + std::to_string(sysQ_.Count()) + "]=" +
                      std::string(CodeText(msg)), msg);
        // The system reply deadline is set before sending, and sfSysCmd tells ReadLinePacket that
        // the next packet answers this message.
        replyEndMs_ = now + rplSysTimeoutMs_;
        // A message that cannot go would head the queue for ever: it leaves the queue either way.
        const bool sent = SendMsg(msg);
        sysQ_.Drop();
        if (!sent) return -1;
        SetFlags(sfSysCmd);
        ++replyWaiting_;
        return 0;
    }
    // When no cycle runs and nothing was sent for more than SmartSendTimeToQry, a cycle goes ahead
    // of privileged and client commands. std::min keeps a lastSendMs_ ahead of now from wrapping.
    // Last send at 10000 and now at 13500 with a 3000 limit forces a cycle.
    const bool forceCycle =
        Has(sfAutoQry) && !Has(sfQryProc) && now - std::min(now, lastSendMs_.load()) > smartSendTimeToQryMs_;
    if (forceCycle) {
        lastSendMs_.store(now);
        return StartCycle();
    }
    if (Has(sfPriv)) {
        TNXMsg priv{};
        {
            std::lock_guard lock(privMutex_);
            // Sent from a copy. sfPriv stays set until ReadAnswer stores the reply, so a failed
            // send is retried on a later pass.
            priv = privCmd_;
        }
        LogMsg(7, "TNXLineTx.Serve::Прив CMD=" + std::string(CodeText(priv)), priv);
        replyEndMs_ = now + rplTimeoutMs_;
        if (!SendMsg(priv)) return -1;
        ++replyWaiting_;
        return 0;
    }
    TNXMsg next{};
    // The queue counts as tight when less than a third of it is free: capacity 30 with 9 free.
    const bool roomTight = sndQ_.Free() < sndQ_.Capacity() / 3;
    // Client commands go out only after a cycle that asked for fewer than QryNumHigh messages per
    // unit, or when the queue is tight.
    if (Has(sfSndQ) && (qryNum_ < qryNumHigh_ || roomTight) && sndQ_.Peek(next)) {
        LogMsg(7, "TNXLineTx.Serve::Из очереди CMD[" + std::to_string(sndQ_.Count()) + "]=" +
                      std::string(CodeText(next)), next);
        replyEndMs_ = now + rplTimeoutMs_;
        lastSendMs_.store(now);
        const bool sent = SendMsg(next);
        sndQ_.Drop();
        if (!sent) return -1;
        ++replyWaiting_;
        SetFlags(sfCmd);
        return 0;
    }
    return StartCycle();
}

int32_t TNXLineTx::StartCycle() {
    if (!Has(sfAutoQry) || Has(sfQryProc)) return 0;
    // With more than five messages waiting for receivers, no cycle starts, so polling cannot
    // outrun them.
    const int waiting = rcvQ_.Count() + static_cast<int>(held_.size());
    if (waiting > 5) {
        Log(8, "TNXLineTx.Serve:: Опрос не включаем, RcvQ=" + std::to_string(waiting));
        return 0;
    }
    const int32_t cycleMax = CycleMax();
    // The driver is told the pace only when it changes.
    const int32_t pace = (sndQ_.Count() > 0 || cycleMax > 0) ? 0 : qryDelay_.load();
    if (pace != pace_.load()) {
        pace_.store(pace);
        Driver().DoCmd(CD_SetQryDelay, pace, 0);
    }
    // QryNumLow 2 and QryNumHigh 10 ask 2 per unit when CycleMax() gives 1, and 10 when it gives 2
    // or more.
    qryNum_ = qryNumLow_ > cycleMax ? qryNumLow_ : qryNumHigh_;
    const uint8_t perUnit = static_cast<uint8_t>(qryNum_);
    if (!SendMsg(CodedMsg(Code(rcQuery), LineNumber(), {&perUnit, 1}))) return -1;
    // The cycle deadline is counted from after the send.
    procEndMs_ = Now() + qryProcTimeoutMs_;
    SetFlags(sfQryProc);
    return 0;
}

// Does for a list answer what ReadLinePacket's system branch would do, and marks a cycle as
// running until the controller's empty unit message or the timeout.
void TNXLineTx::AwaitOwnCycle(uint32_t timeoutMs) {
    ClearFlags(sfSysCmd);
    SetFlags(sfQryProc);
    procEndMs_ = Now() + timeoutMs;
    --replyWaiting_;
}

bool TNXLineTx::PacketOfMine(const TNXCommBuff &packet, std::string_view className) {
    const char digit = static_cast<char>('0' + typeDigit_);
    // The packet kind must equal the type digit and byte 5 must hold it as a character: type 2
    // needs '2'.
    if (packet.kind == typeDigit_ && packet.length > 5 && packet.data[5] == digit) return true;
    TLogger *log = Driver().Log();
    if (log && log->Enabled(2)) {
        log->WriteDump(2, std::string(className) + ".Ev_ReadPkt::Ошибка в протоколе", packet.length, packet.data,
                       dfHex | dfChars);
    }
    return false;
}

int32_t TNXLineTx::ReadLinePacket(TNXCommBuff &packet) {
    TLogger *log = Driver().Log();
    TNXMsg m{};
    if (!DecodeMsg(packet, m)) {
        if (log && log->Enabled(7)) {
            log->WriteDump(7, "TNXLineTx.Ev_ReadPkt::Ошибка разборки пакета", packet.length, packet.data,
                           dfHex | dfChars);
        }
        return -1;
    }
    // An empty unit message ends a cycle. Inside a running cycle it is logged at level 8 so
    // routine cycle ends stay out of level 7.
    const bool cycleEnd = Is(m, rcUnitMsg) && m.count == 0;
    const int level = cycleEnd && Has(sfQryProc) ? 8 : 7;
    if (log && log->Enabled(level)) {
        log->WriteDump(level, "TNXLineTx.Ev_ReadPkt", packet.length, packet.data, dfHex | dfChars);
    }
    if (Has(sfBrdcst)) {
        ClearFlags(sfBrdcst);
        Log(8, "TNXLineTx.Serve:: Завершение общей команды");
    }
    // A system reply is only counted and passed to StatUnit, never queued to receivers.
    if (Has(sfSysCmd)) {
        Log(7, "TNXLineTx.Ev_ReadPkt::Ответ на системную команду");
        --replyWaiting_;
        ClearFlags(sfSysCmd);
        if (m.code[0] == 'E') Log(7, "TNXLineTx.Ev_ReadPkt::Ошибка выполнения системной команды");
        StatUnit(m);
        WakeDriverIfBusy();
        return 0;
    }
    // During a reset any packet other than reset-done returns -1.
    if (Has(sfRstProc)) {
        if (Is(m, rcResetDone)) {
            Log(6, "TNXLineTx.Ev_ReadPkt::Сообщение о завершении сброса линии");
            ClearFlags(sfDoReset | sfRstProc);
            WakeDriverIfBusy();
            return 0;
        }
        const char *what = m.code[0] == 'E' ? "TNXLineTx.Ev_ReadPkt::Ошибка вместо сообщения о сбросе линии"
                                            : "TNXLineTx.Ev_ReadPkt::Неожиданное событие во время сброса линии";
        if (log && log->Enabled(2)) log->WriteDump(2, what, packet.length, packet.data, dfHex | dfChars);
        return -1;
    }
    return ReadAnswer(m, cycleEnd);
}

int32_t TNXLineTx::ReadAnswer(TNXMsg &m, bool cycleEnd) {
    // An error is charged to the unit the command addressed.
    const bool chargedToUnit = Is(m, rcNoAnswer) || Is(m, rcUnitError) || Is(m, rcUnitError2) || Is(m, rcUnitAnswered);
    // The controller's error or no-answer is charged to the unit the last unit command addressed,
    // whose address sat in byte 1.
    if (Has(sfCmd | sfPriv) && Is(lastSent_, rcUnitCmd) && chargedToUnit) m.data[0] = lastSent_.data[1];
    if (cycleEnd) {
        Log(8, "TNXLineTx.Ev_ReadPkt::Цикл опороса закончен");
        ClearFlags(sfQryProc);
        // Given the cycle-end code so StatUnit can tell it from an ordinary unit message.
        std::memcpy(m.code, kCycleEnd.data(), sizeof m.code);
        StatUnit(m);
        lastSendMs_.store(Now());
        WakeDriverIfBusy();
        return 0;
    }
    const bool good = StatUnit(m);
    // An answer code during a cycle is counted by StatUnit and otherwise ignored.
    if (Has(sfQryProc) && (Is(m, rcAnswer) || Is(m, rcAnswerAgain))) {
        Log(6, "TNXLineTx.Ev_ReadPkt::Опрос, дефект A301-02");
        return 0;
    }
    if (Is(m, rcUnitMsg) || Is(m, rcUnitMsgAgain)) {
        // StatUnit can reject a poll message, as the type-2 line does for a repeat.
        if (good) {
            Log(7, "TNXLineTx.Ev_ReadPkt::Пакет от опроса в очередь");
            PutReceivedInOrder(m);
        } else {
            Log(7, "TNXLineTx.Ev_ReadPkt::Пакет от опроса игнорируем");
        }
        return 0;
    }
    if (Has(sfPriv)) {
        Log(7, "TNXLineTx.Ev_ReadPkt::Ответ на привилегированную команду");
        {
            std::lock_guard lock(privMutex_);
            // Stored under privMutex_ for the client that waits on replyEvent_.
            privReply_ = m;
        }
        --replyWaiting_;
        ClearFlags(sfPriv);
        if (Has(sfWaiter)) replyEvent_.SetEvent();
        WakeDriverIfBusy();
        return 0;
    }
    if (Has(sfCmd)) {
        Log(7, "TNXLineTx.Ev_ReadPkt::Ответ на команду");
        --replyWaiting_;
        ClearFlags(sfCmd);
        if (m.code[0] == 'E') {
            Log(7, "TNXLineTx.Ev_ReadPkt::Ошибка выполнения команды");
        } else if (Is(m, rcAnswer) || Is(m, rcAnswerAgain)) {
            Log(7, "TNXLineTx.Ev_ReadPkt::Ответ на команду в очередь [" + std::to_string(rcvQ_.Count()) + "]");
            PutReceivedInOrder(m);
        } else if (!Is(m, rcBroadcastAnswer)) {
            Log(7, "TNXLineTx.Ev_ReadPkt::!!! Непонятный ответ на команду");
        }
        WakeDriverIfBusy();
        return 0;
    }
    if (m.code[0] == 'E') Log(7, "TNXLineTx.Ev_ReadPkt::Ошибку в очередь не ставим");
    // Outside a cycle, an unexpected packet still counts off the owed reply.
    if (!Has(sfQryProc)) --replyWaiting_;
    return 0;
}

// The second list is queued before the main one. If either finds no room, sfQryUpdate retries both
// on a later pass.
void TNXLineTx::LoadQueryLists() {
    TNXAddressSet polled, second;
    {
        std::lock_guard lock(unitsMutex_);
        polled = polled_;
        second = second_;
    }
    if (Logging(7)) {
        Driver().Log()->WriteDump(7, "TNXLineTx.LoadQueryLists::Обновление списка опроса", TNXAddressSet::kBytes,
                                  polled.Bytes().data(), dfHex);
    }
    // Only this thread empties the system queue, so waiting for room would only stall it: lists
    // that find no room are loaded again at a later pass.
    const bool queued = PutSystem(CodedMsg(Code(rcSecondList), LineNumber(), second.Bytes()), 0) &&
                        PutSystem(CodedMsg(Code(rcQueryList), LineNumber(), polled.Bytes()), 0);
    if (!queued) SetFlags(sfQryUpdate);
}

}  // namespace lintra::nx
