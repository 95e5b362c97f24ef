/*
 * The base of a controller line: it is bound to its driver at construction, and on destruction it
 * leaves the driver's slot and releases its line-table handle. Destroy takes the line out of the
 * table and wakes any waiting clients through Abandon. It then waits until no line command is
 * counted in, and deletes the line under the driver's pass lock so that no pass is using it. DoCmd
 * answers the generic client commands itself and hands sends to the concrete line. Notify routes
 * driver events to the pure virtual handlers. The parameter list is guarded by paramsMutex_.
 */
#include "lintra/nx/CommLine.h"

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/DriverTables.h"
#include "lintra/runtime/DumbQueue.h"

namespace lintra::nx {

TCommLine::TCommLine(TCommDriver &driver) : driver_(driver) {}

TCommLine::~TCommLine() {
    // Release answers false when the slot no longer holds this line, so this second release is
    // harmless after Withdraw already emptied the slot.
    driver_.DetachLine(lineNumber_, this);
    TablesGuard guard;
    LineTable().Release(handle_, this);
}

bool TCommLine::AwaitMessage(uint32_t ms) {
    // A line without a receive queue sleeps the whole ms and reports no message.
    if (rcvQueue_) return rcvQueue_->AwaitItem(ms);
    driver_.Clock().sleepMs(ms);
    return false;
}

void TCommLine::Withdraw() {
    {
        TablesGuard guard;
        LineTable().Release(handle_, this);
    }
    // The tables lock is already released here, so the wait for running commands does not hold it.
    Retire();
}

void TCommLine::Retire() {
    // Abandon comes first so that a client blocked inside a line command returns; otherwise
    // AwaitNone would wait for that command's whole wait.
    Abandon();
    users_.AwaitNone();
}

void TCommLine::Destroy(TCommLine *line) {
    if (!line) return;
    line->Withdraw();
    // The lock reference is taken before the delete, because the line and its Driver() accessor
    // are gone afterwards.
    RecursiveMutex &passLock = line->Driver().PassLock();
    passLock.lock();
    delete line;
    passLock.unlock();
}

bool TCommLine::Init(const TParamList *params) {
    // A null list keeps the current parameters and still counts as accepted.
    if (!params) return true;
    std::string text;
    {
        std::lock_guard lock(paramsMutex_);
        params_ = *params;
        // The text is built under the lock, but logging happens after the lock is released.
        text = params_.LogText();
    }
    driver_.LogText(5, "Init Line\r\n" + text);
    return true;
}

TParamList TCommLine::ParamsCopy() {
    std::lock_guard lock(paramsMutex_);
    return params_;
}

void TCommLine::SetParam(std::string_view key, std::string_view value) {
    TParamList line;
    // For example, key "Password" and value "x" give the one-line list "Password=x".
    line.Append(std::string(key) + "=" + std::string(value));
    std::lock_guard lock(paramsMutex_);
    params_.Merge(line);
}

int32_t TCommLine::DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) {
    switch (cmd) {
    case CD_Destroy:
        // This deletes the line itself, so nothing after this call may touch a member.
        Destroy(this);
        return 1;
    case CD_Ping:
        return 1;
    case CD_SendBuf:
        if (!ValidByteArgs(p1, p2)) return kNoObject;
        return SendBuf(reinterpret_cast<const uint8_t *>(p1), static_cast<int32_t>(p2));
    case CD_GetLineType:
        return lineType_;
    case CD_RcvQCount:
        return rcvQueue_ ? rcvQueue_->Count() : 0;
    case CD_RcvQFree:
        return rcvQueue_ ? rcvQueue_->Free() : 0;
    case CD_SndQCount:
        return sendQueue_ ? sendQueue_->Count() : 0;
    case CD_SndQFree:
        return sendQueue_ ? sendQueue_->Free() : 0;
    case CD_SetTag:
        tag_.store(static_cast<int32_t>(p1));
        return 0;
    default:
        return 0;
    }
}

int32_t TCommLine::Notify(int32_t event, TCommBuff *buffer) {
    if (!enabled_) return 0;
    switch (event) {
    case evNone:
        return 0;
    case evConnect:
        Ev_Connect();
        return 0;
    case evDisconnect:
        Ev_Disconnect();
        return 0;
    case evReadPkt:
        return buffer ? Ev_ReadPkt(*buffer) : -1;
    case evServe:
    case evServeAgain:
        return Serve();
    case evShutdown:
        Shutdown();
        return 0;
    default:
        // Unknown events answer -1, unlike unknown commands in DoCmd, which answer 0.
        return -1;
    }
}

}  // namespace lintra::nx
