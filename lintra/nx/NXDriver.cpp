/*
 * Runs the controller link on the driver's thread through repeated DrvExecute passes. While
 * disconnected, a pass serves every line and retries Connect no more often than every kRetryMs.
 * While connected, a pass runs the system-command exchange in Serve, serves one line in turn while
 * flServeLines is set, and reads and routes at most one packet. SendSysCmd may queue a system
 * command from any thread; Serve sends these one at a time and sets flSysPending until the reply
 * or rplSysTimeoutMs_, which also suspends line serving. An eventfd lets other threads cut the
 * thread's waits short, and the pass lock serialises client commands with passes.
 */
#include "lintra/nx/NXDriver.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommLine.h"
#include "lintra/nx/NXLineCodes.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/nx/NXRoute.h"
#include "lintra/nx/NXSystemPackets.h"
#include "lintra/runtime/CharFunc.h"
#include "lintra/runtime/Logger.h"

namespace lintra::nx {
TNXDriver::TNXDriver(tessel::Clock &clock)
    : TCommDriver(clock), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TNXDriver::~TNXDriver() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TNXDriver::Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

bool TNXDriver::Stop() {
    TCommDriver::Stop();
    // The wake after Stop lets a pass that is waiting notice the stop without sitting out its
    // wait.
    Wake();
    return true;
}

void TNXDriver::LogCreate() { LogText(5, "TNXDriver.Create:: Тип Orvel-Ethernet/ВРТ-3"); }

void TNXDriver::LogBytes(int level, std::string_view text, const uint8_t *bytes, int32_t length) const {
    TLogger *log = Log();
    if (!log || !log->Enabled(level) || length < 0) return;
    std::vector<uint8_t> shown(bytes, bytes + length);
    // Only the logged copy is masked: up to kPasswordChars characters after a matching password
    // prefix become '*', and the bytes sent are unchanged.
    const size_t header = packets::kPassword.size();
    if (shown.size() >= header && std::memcmp(shown.data(), packets::kPassword.data(), header) == 0) {
        const size_t end = std::min(shown.size(), header + static_cast<size_t>(kPasswordChars));
        std::fill(shown.begin() + static_cast<std::ptrdiff_t>(header), shown.begin() + static_cast<std::ptrdiff_t>(end),
                  static_cast<uint8_t>('*'));
    }
    log->WriteDump(level, text, length, shown.data(), dfHex | dfChars);
}

bool TNXDriver::Init(const TParamList *params) {
    TCommDriver::Init(params);
    // All times are in ms; each value falls back to its default when it is not given as a
    // non-negative number.
    password_ = Params().Value("Password").value_or("");
    rplSysTimeoutMs_ = Params().NonNegative("RplSysTimeout", 4000);
    silentWarnMs_ = Params().NonNegative("SilentWarn", 10000);
    firstLostWaitMs_ = Params().NonNegative("FirstLostWait", 15000);
    firstResetInfoWaitMs_ = Params().NonNegative("FirstResetInfoWait", 2000);
    return true;
}

int32_t TNXDriver::DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) {
    switch (cmd) {
    case CD_Shutdown:
        // The exchange makes sure the lines get evShutdown once, however often the command comes.
        if (!shutdownSent_.exchange(true)) NotifyLines(TCommLine::evShutdown, nullptr);
        return 0;
    case CD_SetPassword: {
        if (p1 == 0) return kNoObject;
        const char *text = reinterpret_cast<const char *>(p1);
        // At most 256 characters are taken, and the password is replaced under the pass lock so
        // that a pass never sees it half changed.
        const std::string password(text, strnlen(text, 256));
        TPassGuard hold(PassLock());
        password_ = password;
        SetParam("Password", password);
        return 0;
    }
    case CD_SetQryDelay: {
        // The pace becomes the smallest of the requested value and every line's own query delay: a
        // request of 100 with lines answering 40 and 60 sets 40, and SetQryDelay refuses any
        // result outside 0..255.
        int64_t pace = std::clamp<int64_t>(p1, INT32_MIN, INT32_MAX);
        ForEachLine([&](TCommLine &line) { pace = std::min<int64_t>(pace, line.DoCmd(CD_GetQryDelay, 0, 0)); });
        return SetQryDelay(static_cast<int32_t>(pace));
    }
    case CD_SendBuf:
    case CD_Connect:
    case CD_Disconnect: {
        // These commands act on the link, so they wait for the current pass to end.
        TPassGuard hold(PassLock());
        return TCommDriver::DoCmd(cmd, p1, p2);
    }
    default:
        return TCommDriver::DoCmd(cmd, p1, p2);
    }
}

int32_t TNXDriver::AddLine(TCommLine *line, int32_t slot) {
    TPassGuard hold(PassLock());
    const int32_t attached = TCommDriver::AddLine(line, slot);
    // The controller learns of the new line at the next HandShake.
    if (attached >= 0 && Connected()) Disconnect();
    // The wake makes the thread notice the new line, and the reconnect, without waiting out its
    // current wait.
    Wake();
    return attached;
}

bool TNXDriver::Connect() {
    if (Connected()) return true;
    // The packet counter shown in the send log restarts with every connection.
    packetCounter_ = 0;
    if (!HandShake()) return false;
    NotifyLines(TCommLine::evConnect, nullptr);
    everConnected_ = true;
    return true;
}

bool TNXDriver::Disconnect() {
    LogText(6, "TNXDriver.Disconnect");
    flags_.fetch_and(~flLinkUp);
    // Lines hear of a loss when the link was up, or once when no connection has ever come before
    // DrvExecute reports the first loss.
    if (Connected() || (!everConnected_ && !firstLossReported_)) NotifyLines(TCommLine::evDisconnect, nullptr);
    SetConnected(false);
    linkOpen_ = false;
    // Because linkOpen_ becomes false, a WaitPkt in progress returns false on its next loop.
    Wake();  // a client's disconnect ends the wait on the closed link at once
    return true;
}

void TNXDriver::MarkLinkUp() {
    SetConnected(true);
    flags_.fetch_or(flLinkUp | flServeLines);
    NoteReceived();
}

void TNXDriver::ClearSystemQueue() {
    sysQueue_.Clear();
    flags_.fetch_and(~flSysPending);
}

std::array<uint8_t, kConfigSlots> TNXDriver::LineConfig() {
    std::array<int32_t, kConfigSlots> digits;
    digits.fill(-1);
    ForEachLine([&](TCommLine &line) {
        const int32_t slot = line.LineNumber();
        // Slots outside 0..kConfigSlots-1 are skipped, and a slot without a line keeps -1.
        if (slot >= 0 && slot < kConfigSlots) digits[static_cast<size_t>(slot)] = line.TypeDigit();
    });
    return LineConfiguration(digits);
}

bool TNXDriver::SendText(std::string_view packet) {
    std::vector<uint8_t> bytes(packet.begin(), packet.end());
    bytes.push_back('\r');
    return SendBuf(bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
}

bool TNXDriver::SendPkt(TCommBuff &buffer) {
    // Only controller packets can be sent; any other buffer answers false without touching the
    // link.
    auto *packet = dynamic_cast<TNXCommBuff *>(&buffer);
    if (!packet) return false;
    if (!packet->BuildHeader()) {
        LogBytes(6, "TNXDriver.SendPkt:: Ошибка формирования заголовка #" + std::to_string(packet->error),
                 packet->data, packet->length);
        return false;
    }
    ++packetCounter_;
    // The log shows the packet before its CR is appended.
    LogBytes(8, "TNXDriver.SendPkt[" + std::to_string(packetCounter_) + "]", packet->data, packet->length);
    packet->AppendCR();
    if (SendBuf(packet->data, packet->length) == 0) return true;
    // A failed send drops the link, so the next pass reconnects.
    Disconnect();
    return false;
}

bool TNXDriver::WaitPkt(TNXCommBuff &buffer, uint32_t timeoutMs) {
    constexpr uint32_t kAttemptMs = 100;
    LogText(8, "TNXDriver.WaitPkt " + std::to_string(timeoutMs));
    buffer.Clear();
    const uint64_t deadline = Clock().nowMs() + timeoutMs;
    for (;;) {
        if (!linkOpen_ || Terminated()) return false;
        const uint64_t start = Clock().nowMs();
        // Each attempt is the smaller of 100 ms and the time left, with the time left floored at
        // zero; a 250 ms timeout gives attempts of 100, 100 and 50.
        const uint32_t attempt = static_cast<uint32_t>(std::min<uint64_t>(kAttemptMs, deadline - std::min(deadline, start)));
        if (ReadPktWithin(buffer, attempt)) return true;
        const uint64_t now = Clock().nowMs();
        if (now >= deadline) return false;
        // A transport that answered at once (a closed link) must not make this a busy loop.
        const uint64_t used = now - start;
        if (used < attempt) Pause(static_cast<uint32_t>(attempt - used));
    }
}

int32_t TNXDriver::ProcessPkt(TCommBuff &buffer) {
    auto *packet = dynamic_cast<TNXCommBuff *>(&buffer);
    if (!packet) return -1;
    const TNXRoute route = RoutePacket(*packet);
    switch (route.target) {
    case TNXRoute::Refused:
        LogText(6, "TNXDriver.ProcessPkt:: Ошибка разборки заголовка #" + std::to_string(packet->error));
        return -1;
    case TNXRoute::Controller:
        Ev_ReadPkt(*packet);
        return 0;
    case TNXRoute::Line:
        // A route to an empty slot answers -1, and DrvExecute then drops the link.
        if (TCommLine *line = Line(route.line)) return line->Ev_ReadPkt(*packet);
        LogText(6, "TNXDriver.ProcessPkt:: Ошибка в номере линии");
        return -1;
    }
    return -1;
}

int32_t TNXDriver::Ev_ReadPkt(TNXCommBuff &buffer) {
    // The controller's own line accepts only kind 1 packets.
    if (buffer.kind != 1) {
        LogBytes(2, "TNXDriver.Ev_ReadPkt::Ошибка в протоколе", buffer.data, buffer.length);
        return -1;
    }
    TNXMsg msg{};
    if (!DecodeMsg(buffer, msg)) {
        LogText(2, "TNXDriver.Ev_ReadPkt::Ошибка разборки пакета");
        return -1;
    }
    // A reply when no system command is pending is logged and accepted with 0.
    if (!(flags_.load() & flSysPending)) {
        LogText(6, "TNXDriver.Ev_ReadPkt::Ответ без вопроса");
        return 0;
    }
    LogText(7, "TNXDriver.Ev_ReadPkt::Ответ на системную команду");
    // Any reply ends the pending command and resumes line serving; a code starting with 'E'
    // answers -1, which makes DrvExecute disconnect.
    flags_.fetch_and(~flSysPending);
    flags_.fetch_or(flServeLines);
    if (msg.code[0] != 'E') return 0;
    LogText(2, "TNXDriver.Ev_ReadPkt::Ошибка выполнения команды");
    return -1;
}

int32_t TNXDriver::Serve() {
    const uint64_t now = Clock().nowMs();
    if (flags_.load() & flSysPending) {
        // While a reply is pending nothing else is sent; when the deadline passes, the -1 makes
        // DrvExecute disconnect.
        if (now < sysDeadlineMs_) return 0;
        LogBytes(2, "TNXDriver.Serve:: Таймаут для системной команды", sysCmd_.data,
                 std::clamp(sysCmd_.count, 0, kNXMsgDataBytes));
        return -1;
    }
    // After more than silentWarnMs_ with nothing received, a status query is queued unless the
    // queue already holds something. Resetting lastReceiveMs_ stops the query from being repeated
    // on every pass.
    if (now - std::min(now, lastReceiveMs_) > silentWarnMs_) {
        if (sysQueue_.Count() == 0) {
            LogText(8, "TNXDriver.Serve::Длинная тишина на приёме, опрашиваем состояние");
            SendSysCmd(MakeNXMsg("G109", TNXCommBuff::kControllerLine));
        }
        lastReceiveMs_ = now;
        return 0;
    }
    if (sysQueue_.Count() == 0) return 0;
    TNXMsg msg{};
    // Peek leaves the message at the head of the queue; it is dropped only after a successful
    // send, so a failed send keeps it.
    if (!sysQueue_.Peek(msg)) {
        LogText(2, "TNXDriver.Serve::Внутренняя ошибка");
        return -1;
    }
    LogBytes(7, "TNXDriver.Serve::Из системной очереди CMD=" + std::string(CodeText(msg)), msg.data,
             std::clamp(msg.count, 0, kNXMsgDataBytes));
    sndBuf_.Clear();
    sndBuf_.line = msg.unit;
    // A message without a packet form would head the queue for ever: it goes.
    if (!EncodeMsg(msg, sndBuf_)) {
        sysQueue_.Drop();
        return -1;
    }
    // The copy is kept so that a timeout can log the command that went unanswered.
    sysCmd_ = msg;
    if (!SendPkt(sndBuf_)) return -1;
    flags_.fetch_or(flSysPending);
    flags_.fetch_and(~flServeLines);
    sysQueue_.Drop();
    // The reply deadline is counted from the moment the packet has gone out.
    sysDeadlineMs_ = Clock().nowMs() + rplSysTimeoutMs_;
    return 0;
}

int32_t TNXDriver::SendSysCmd(const TNXMsg &msg) {
    LogBytes(7, "TNXDriver.SendSysCmd:: CMD=" + std::string(CodeText(msg)), msg.data,
             std::clamp(msg.count, 0, kNXMsgDataBytes));
    // While disconnected the message is not queued at all, and the 50 ms pause keeps a caller's
    // retry loop from spinning.
    if (!Connected()) {
        LogText(7, "TNXDriver.SendSysCmd:: Нет связи");
        Pause(50);
        return -1;
    }
    if (!sysQueue_.Put(msg)) {
        LogText(2, "TNXDriver.SendSysCmd:: Очередь полна");
        return -1;
    }
    Wake();
    return 0;
}

int32_t TNXDriver::SetQryDelay(int32_t value) {
    // The pace is sent as a single byte, so only 0..255 is accepted.
    if (value < 0 || value > 255) return -1;
    std::lock_guard lock(paceMutex_);
    // An unchanged pace sends nothing.
    if (value == pace_) return 0;
    LogText(7, "TNXDriver.SetQryDelay::Устанавливаем темп опроса " + std::to_string(pace_) + "->" +
                   std::to_string(value));
    const uint8_t byte = static_cast<uint8_t>(value);
    // Only a pace the controller was really asked for becomes the current one, so a pace asked
    // while the link is down is asked again later.
    if (SendSysCmd(MakeNXMsg("S10A", TNXCommBuff::kControllerLine, {&byte, 1})) == 0) pace_ = value;
    return 0;
}

int32_t TNXDriver::QryDelay() const {
    std::lock_guard lock(paceMutex_);
    return pace_;
}

void TNXDriver::ServeAllLines() {
    for (int32_t slot = 0; slot < kLineSlots; ++slot) {
        if (TCommLine *line = Line(slot)) line->Serve();
    }
}

bool TNXDriver::ServeNextLine() {
    for (int32_t step = 1; step <= kLineSlots; ++step) {
        // Serving goes round robin from the slot after the last one served: after slot 2 the
        // search tries 3 first, and wraps to 0 after the last slot.
        const int32_t slot = (lastServedSlot_ + step) % kLineSlots;
        TCommLine *line = Line(slot);
        if (!line) continue;
        lastServedSlot_ = slot;
        // A negative answer from the line's Serve becomes false, which drops the link.
        return line->Serve() >= 0;
    }
    // A driver with no lines answers true, so the link stays up.
    return true;
}

uint32_t TNXDriver::DrvExecute() {
    const uint64_t now = Clock().nowMs();
    if (!begun_) {
        LogText(6, "TNXDriver.DrvExecute:: BEGIN");
        begun_ = true;
        startMs_ = now;
    }
    if (!Connected()) {
        awaited_ = false;
        // The first loss is reported once, when no connection has come within firstLostWaitMs_ of
        // the first pass.
        if (!everConnected_ && !firstLossReported_ && now - startMs_ > firstLostWaitMs_) {
            Disconnect();
            firstLossReported_ = true;
        }
        // Lines are served even without a link, so they can act on the disconnected state.
        ServeAllLines();
        // A failed attempt is not retried until kRetryMs has passed.
        if (attempted_ && now - lastAttemptMs_ < kRetryMs) return 100;
        if (Terminated()) return 0;
        if (Connect()) return 0;
        attempted_ = true;
        lastAttemptMs_ = Clock().nowMs();
        return 100;
    }
    // A pass after awaited_ was set reads without waiting; awaited_ is cleared for the next pass.
    const uint32_t readWait = awaited_ ? 0 : kReadWaitMs;
    awaited_ = false;
    // After a drop the pass ends: the link is gone for the lines and the reader alike.
    if (Serve() < 0) return Disconnect(), 0;
    if ((flags_.load() & flServeLines) && !ServeNextLine()) return Disconnect(), 0;
    if (ReadPktWithin(rcvBuf_, readWait)) {
        const int32_t routed = ProcessPkt(rcvBuf_);
        rcvBuf_.Clear();
        // The buffer is cleared before any disconnect, so the next read starts empty.
        if (routed < 0) Disconnect();
    }
    passWaitMs_ = NextPassWaitMs();
    return 0;
}

uint32_t TNXDriver::NextPassWaitMs() {
    bool lines = false;
    ForEachLine([&](TCommLine &) { lines = true; });
    // With lines the wait is kReadWaitMs, and with queued commands it is 0. Otherwise it runs
    // until the reply deadline or the next silence check, clamped to 1..kIdleWaitMs: a last
    // receive at 5000 with silentWarnMs_ 10000 and now at 12000 gives 15001 - 12000 = 3001 before
    // clamping.
    if (lines) return kReadWaitMs;
    if (sysQueue_.Count() > 0) return 0;
    const uint64_t now = Clock().nowMs();
    const uint64_t due = (flags_.load() & flSysPending) ? sysDeadlineMs_ : lastReceiveMs_ + silentWarnMs_ + 1;
    return static_cast<uint32_t>(std::clamp<uint64_t>(due - std::min(due, now), 1, kIdleWaitMs));
}

void TNXDriver::DrvEnd() {
    // Decided once the passes are over: the lines go only after the thread has ended.
    bool lineOpen = false;
    ForEachLine([&](TCommLine &line) { lineOpen = lineOpen || line.Open(); });
    // A final reset is sent when FinalReset is positive or any line is still open, and only while
    // the link is connected.
    const bool finalReset = Params().IntValue("FinalReset", 0) > 0 || lineOpen;
    if (Connected() && finalReset) {
        LogText(6, "TNXDriver.DrvExecute:: Execute NCX resetting");
        SendText(packets::kReset);
    }
    // The disconnect also tells the lines that the link is gone, once the passes are over.
    Disconnect();
    LogText(6, "TNXDriver.DrvExecute:: END");
}

// The thread is told to end before anything waits for the pass lock, so a start-up exchange in
// progress gives up at its next wait instead of running to its end.
void TNXDriver::EndThread() {
    LogText(6, "TNXDriver.Destroy");
    // The wake goes out before the base waits for the thread, so a thread that is waiting sees the
    // end at once.
    Wake();
    TCommDriver::EndThread();
    LogText(6, GetState() == stFinished ? "TNXDriver.Destroy:: Finished" : "TNXDriver.Destroy:: Not finished");
}

}  // namespace lintra::nx
