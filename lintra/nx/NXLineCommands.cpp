// The line commands of TNXLineTx: they run on client threads and reach the engine only through
// the queues, the state flags, the unit tables and the reply hand-over.
#include <cstring>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/NXLineTx.h"
#include "lintra/nx/NXMsgCodec.h"

namespace lintra::nx {

namespace {

// Commands a closing line refuses.
bool RefusedWhileClosing(int32_t cmd) {
    // Lists the commands that would start traffic or change the poll set. Everything else, such as
    // reading messages, state, shutdown or destroy, still reaches a closing line.
    switch (cmd) {
    case CD_SendCmd:
    case CD_SendCmdGetReply:
    case CD_StopQuery:
    case CD_StartQuery:
    case CD_AddUnit:
    case CD_SetQueryList:
    case CD_LineReset:
    case CD_SetUnitValue:
    case CD_SetUnitQuery:
        return true;
    default:
        return false;
    }
}

// Accepts addresses 0 through kUnits-1, checked on the full intptr_t before any narrowing cast, so
// a negative or huge p1 is rejected rather than wrapped.
bool IsUnitAddress(intptr_t address) { return address >= 0 && address < TNXLineTx::kUnits; }

}  // namespace

int32_t TNXLineTx::DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) {
    if (cmd != CD_GetMsg) Log(8, "TNXLineTx.DoCmd:: CMD=" + std::to_string(cmd));
    // Once sfShutdown is set, traffic commands get kRefused, while reads and the rest go on as
    // before.
    if (Has(sfShutdown) && RefusedWhileClosing(cmd)) return kRefused;
    switch (cmd) {
    case CD_SendCmd:
    case CD_SendCmdGetReply: {
        if (p1 == 0) return kNoObject;
        TNXMsg msg{};
        // The client's message is copied into a local before it is checked and queued, so nothing
        // after this line reads the caller's memory.
        std::memcpy(&msg, reinterpret_cast<const void *>(p1), sizeof msg);
        if (!Sendable(msg, cmd == CD_SendCmd ? "TNXLineTx.SendCmd::" : "TNXLineTx.SendCmdGetReply::")) {
            return kNoObject;
        }
        if (cmd == CD_SendCmd) return SendCmd(msg);
        // p2 may be null; Exchange then keeps the reply to itself.
        return SendCmdGetReply(msg, reinterpret_cast<TNXMsg *>(p2));
    }
    case CD_StopQuery:
        ClearFlags(sfAutoQry);
        return 0;
    case CD_StartQuery:
        // Starting a running poll changes nothing. On the off-to-on change, lastSendMs_ is stored
        // before sfAutoQry is set, so the flag never appears alongside an old send time.
        if (Has(sfAutoQry)) return 0;
        lastSendMs_.store(Now());
        SetFlags(sfAutoQry);
        Log(6, "TNXLineTx.StartQuery::Включаем опрос");
        // Ends the driver's wait between passes, so the poll begins on the next pass instead of
        // after the idle wait.
        Driver().WakeUp();
        return 0;
    case CD_AddUnit: {
        if (!IsUnitAddress(p1)) return kNoObject;
        const int address = static_cast<int>(p1);
        std::lock_guard lock(unitsMutex_);
        // A new address joins the registered set but not the poll set. Re-adding a registered unit
        // keeps its polling choice. Either way its loss mark is cleared and it is marked seen, so
        // it shows in the statistics table.
        if (!registered_.Has(address)) {
            registered_.Add(address);
            polled_.Remove(address);
        }
        units_[static_cast<size_t>(address)].lost = 0;
        units_[static_cast<size_t>(address)].seen = 1;
        return 0;
    }
    case CD_GetMsg:
        return p1 == 0 ? kNoObject : GetMsg(reinterpret_cast<TNXMsg *>(p1));
    case CD_SetQueryList: {
        if (p1 == 0) return kNoObject;
        {
            std::lock_guard lock(unitsMutex_);
            // p1 is read as the 32-byte address set. Every registered unit becomes polled,
            // replacing earlier per-unit choices. sfQryUpdate then has the engine send the new
            // list.
            registered_.Assign(reinterpret_cast<const uint8_t *>(p1));
            polled_ = registered_;
        }
        SetFlags(sfQryUpdate);
        Driver().WakeUp();
        return 0;
    }
    case CD_LineReset:
        return LineReset();
    case CD_GetState:
        return State();
    case CD_SetUnitValue: {
        if (!IsUnitAddress(p1)) return kNoObject;
        std::lock_guard lock(unitsMutex_);
        // p2 is narrowed to 32 bits when stored.
        unitValues_[static_cast<size_t>(p1)] = static_cast<int32_t>(p2);
        return 0;
    }
    case CD_SetUnitQuery:
        // p2 above zero turns polling on; zero or negative turns it off.
        return IsUnitAddress(p1) ? SetUnitQuery(static_cast<int>(p1), p2 > 0) : kNoObject;
    case CD_Shutdown:
        Shutdown();
        return 0;
    case CD_SetQryDelay:
        return SetQryDelay(p1);
    case CD_GetQryDelay:
        return pace_.load();
    case CD_Destroy:
        // Signalling the reply event wakes a SendCmdGetReply blocked in Exchange at once. It finds
        // destroying_ set and an empty reply, and returns kNoObject.
        destroying_.store(true);
        replyEvent_.SetEvent();
        return TCommLine::DoCmd(cmd, p1, p2);
    default:
        return TCommLine::DoCmd(cmd, p1, p2);
    }
}

// A message goes only with a packet form: at most 127 data bytes in the normal encoding, and
// whatever its code's own form allows.
bool TNXLineTx::Sendable(const TNXMsg &msg, std::string_view prefix) {
    TNXCommBuff scratch;
    // The scratch buffer only tests that an encoding exists; the count must also lie in
    // 0..kMaxClientBytes.
    if (msg.count >= 0 && msg.count <= kMaxClientBytes && EncodeMsg(msg, scratch)) return true;
    Log(8, std::string(prefix) + " Нет формы пакета CMD=" + std::string(CodeText(msg)) +
               " COUNT=" + std::to_string(msg.count));
    return false;
}

int32_t TNXLineTx::SendCmd(const TNXMsg &msg) {
    LogMsg(8, "TNXLineTx.SendCmd:: CMD=" + std::string(CodeText(msg)), msg);
    // Without a link, the caller sleeps kNoLinkPauseMs before getting kNoObject, so a client
    // retrying in a loop is slowed down.
    if (!Has(sfLC)) {
        Log(8, "TNXLineTx.SendCmd:: Нет связи");
        Driver().Clock().sleepMs(kNoLinkPauseMs);
        return kNoObject;
    }
    // Waits up to sndTimeoutMs_ for a free place in the send queue.
    if (!sndQ_.PutWait(&msg, sndTimeoutMs_)) {
        Log(8, "TNXLineTx.SendCmd:: Очередь полна");
        return kNoObject;
    }
    Driver().WakeUp();
    return 0;
}

int32_t TNXLineTx::SendBuf(const uint8_t *bytes, int32_t length) {
    if (length < 0 || length > kMaxClientBytes) return kNoObject;
    // The raw bytes are wrapped as a unit-command message on this line's number.
    const TNXMsg msg = MakeNXMsg(std::string_view(Code(rcUnitCmd).data(), 4), LineNumber(),
                                 {bytes, static_cast<size_t>(length)});
    const int32_t result = sndQ_.PutWait(&msg, sndTimeoutMs_) ? 0 : kNoObject;
    LogMsg(8, "TNXLineTx.SendBuf:: RES=" + std::to_string(result), msg);
    if (result == 0) Driver().WakeUp();
    return result;
}

int32_t TNXLineTx::SendCmdGetReply(const TNXMsg &command, TNXMsg *reply) {
    const auto logCommand = [&](const std::string &prefix) {
        LogMsg(8, prefix + " CMD=" + std::string(CodeText(command)) + " Tm=" + std::to_string(kReplyWaitMs), command);
    };
    logCommand("TNXLineTx.SendCmdGetReply::");
    if (!Reachable("TNXLineTx.SendCmdGetReply::")) return kNoObject;
    // One reply exchange per line at a time. If Wait fails, the call ends with kNoObject and the
    // pending command is left untouched.
    if (!replyLock_.Wait()) {
        Log(8, "TNXLineTx.SendCmdGetReply:: Ресурс занят");
        return kNoObject;
    }
    // Held through the repeat too: a line being destroyed waits for its caller to leave.
    bool repeat = false;
    // Exchange sets repeat when the reply reports that the controller could not perform the
    // command.
    const int32_t result = Exchange(command, reply, "TNXLineTx.SendCmdGetReply::", true, repeat);
    if (repeat) {
        Driver().Clock().sleepMs(kRepeatPauseMs);
        Log(8, "TNXLineTx.SendCmdGetReply:: Повторная отсылка невыполненной команды CMD= " +
                   std::to_string(command.data[1]));
        bool again = false;
        logCommand("TNXLineTx.SendCmdGetReplyNoResend::");
        if (Reachable("TNXLineTx.SendCmdGetReplyNoResend::")) {
            // The second exchange runs with checkRepeat false, so there is at most one repeat. Its
            // result is not returned, but a non-null reply receives the second reply.
            Exchange(command, reply, "TNXLineTx.SendCmdGetReplyNoResend::", false, again);
        }
    }
    replyLock_.Release();
    // The first exchange decides: a bridged control judges a repeat by the reply's code.
    return result;
}

bool TNXLineTx::Reachable(std::string_view prefix) {
    if (open_ && !destroying_.load()) return true;
    Log(8, std::string(prefix) + " Нет связи");
    Driver().Clock().sleepMs(kNoLinkPauseMs);
    return false;
}

int32_t TNXLineTx::Exchange(const TNXMsg &command, TNXMsg *reply, std::string_view prefix, bool checkRepeat,
                            bool &repeat) {
    {
        std::lock_guard lock(privMutex_);
        // The command is stored and the reply slot emptied under privMutex_ before the flags are
        // raised. A reply counts as present only once its first code byte is nonzero.
        privCmd_ = command;
        privReply_ = TNXMsg{};
    }
    ClearFlags(sfWaiter);
    // The event is reset while sfWaiter is clear, so a signal left over from an earlier exchange
    // cannot end this wait.
    replyEvent_.ResetEvent();
    SetFlags(sfPriv | sfWaiter);
    Driver().WakeUp();
    // A drop or a destroy since the check signalled nobody: no reply can come then.
    const bool signalled = open_ && !destroying_.load() && replyEvent_.WaitFor(kReplyWaitMs);
    TNXMsg got{};
    {
        std::lock_guard lock(privMutex_);
        got = privReply_;
    }
    // Success needs both a signal within kReplyWaitMs and a non-empty reply code. For example, a
    // signal from CD_Destroy leaves privReply_ empty and yields kNoObject.
    const int32_t result = signalled && got.code[0] != 0 ? 0 : kNoObject;
    // An unsent privileged command is withdrawn with the flags.
    ClearFlags(sfPriv | sfWaiter);
    if (reply) *reply = got;
    const std::string head(prefix);
    // The repeat case is a reply of at least four data bytes carrying 3 and 4 in data bytes 2 and
    // 3.
    if (checkRepeat && got.count >= 4 && got.data[2] == 3 && got.data[3] == 4) {
        Log(8, head + " контроллер не смог выполнить операцию - будем повторять команду");
        repeat = true;
    }
    LogMsg(8, head + " RPL=" + std::string(CodeText(got)) + " RES=" + std::to_string(result), got);
    return result;
}

int32_t TNXLineTx::GetMsg(TNXMsg *area) {
    TNXMsg msg{};
    // Returns 0 when nothing arrives within getTimeoutMs_. Otherwise it returns the count left
    // plus one: with three messages queued, successive calls return 3, 2, 1.
    if (!rcvQ_.GetWait(&msg, getTimeoutMs_)) return 0;
    const int32_t number = rcvQ_.Count() + 1;
    LogMsg(8, "TNXLineTx.GetMsg:: [" + std::to_string(number) + "] MSG=" + std::string(CodeText(msg)), msg);
    *area = msg;
    return number;
}

int32_t TNXLineTx::SetUnitQuery(int address, bool on) {
    std::lock_guard lock(unitsMutex_);
    if (!registered_.Has(address)) return kNoObject;
    // An unchanged setting raises no flag and does not wake the driver.
    if (on == polled_.Has(address)) return 0;
    if (on) {
        polled_.Add(address);
    } else {
        polled_.Remove(address);
    }
    SetFlags(sfQryUpdate);
    Driver().WakeUp();
    return 0;
}

int32_t TNXLineTx::LineReset() {
    Log(6, "TNXLineTx.LineReset:: Сброс линии");
    if (!Has(sfLC)) {
        Log(6, "TNXLineTx.LineReset:: Нет связи");
        return kNoObject;
    }
    // Sets sfDoReset only if neither sfDoReset nor sfRstProc is set. A failed
    // compare_exchange_weak, including a spurious failure, reloads expected, so a concurrent
    // request is seen and answered with 0.
    int32_t expected = flags_.load();
    do {
        if (expected & (sfDoReset | sfRstProc)) {
            Log(6, "TNXLineTx.LineReset:: Сброс уже проводится");
            return 0;
        }
    } while (!flags_.compare_exchange_weak(expected, expected | sfDoReset));
    Driver().WakeUp();
    return 0;
}

int32_t TNXLineTx::SetQryDelay(intptr_t pace) {
    // The pace is kept within 0..255 and persisted as the QryDelay parameter.
    if (pace < 0 || pace > 255) return kNoObject;
    qryDelay_.store(static_cast<int32_t>(pace));
    // Not under the pass lock: a pass may be waiting for this very client to read its messages.
    SetParam("QryDelay", std::to_string(pace));
    return 0;
}

}  // namespace lintra::nx
