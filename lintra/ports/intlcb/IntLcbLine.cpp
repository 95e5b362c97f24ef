/*
 * TIntLcbLine is the shared part of the intelligent line-controller lines. It owns the transport,
 * the master that polls the units, the loop thread and the reset thread. startPolling builds a
 * TIntLCBMaster over the transport and the out queue. On each loop step the thread calls
 * ServeContr while holding wireMutex_, then waits the pacing's pause. The master's hooks turn
 * received frames into event records and serve the controller mailbox. SendComMsg queues outside
 * frames with their checksum and acts on internal codes itself.
 */
#include "lintra/ports/intlcb/IntLcbLine.h"

#include <algorithm>

#include "lintra/ports/FrameToRecord.h"
#include "lintra/ports/commands/ControllerMailboxService.h"
#include "lintra/ports/lines/com_unit.h"

namespace lintra {

TIntLcbLine::TIntLcbLine(int line, tessel::Clock &clock) : TPortControl(line), clock_(clock) {}

TIntLcbLine::~TIntLcbLine() { stopPolling(); }

TIntLcbLine::Pacing TIntLcbLine::IntComPacing() {
    constexpr uint32_t kStartMs = 5000;
    // The first pause adds 5 s to the step pause. A reqTimeout of 300 gives steps every 301 ms,
    // starting after 5301 ms; a negative reqTimeout counts as 0, giving 1 and 5001.
    const uint32_t stepPauseMs = static_cast<uint32_t>(std::max(Policy().reqTimeout, 0)) + 1;
    return {kStartMs + stepPauseMs, stepPauseMs};
}

TIntLcbMasterBase::Hooks TIntLcbLine::masterHooks() {
    // The second hook reports whether a mailbox command was taken and sent.
    return {[this](const PanelFrame &frame) { deliver(frame); },
            [this] { return ServeControllerMailbox(clock_, line()); }};
}

void TIntLcbLine::startPolling(std::unique_ptr<TLcbTransport> transport, Pacing pacing) {
    // The transport is stored first because the master is built on a reference to *transport_.
    transport_ = std::move(transport);
    startPolling(std::make_unique<TIntLCBMaster>(line(), *transport_, outQueue(), clock_, Policy(), masterHooks()),
                 pacing);
}

void TIntLcbLine::startPolling(std::unique_ptr<TIntLcbMasterBase> master, Pacing pacing) {
    master_ = std::move(master);
    // pacing is captured by value, so the loop keeps its own copy.
    thread_ = std::make_unique<TLoopThread>("TIntComThread", TLoopThread::Loop{pacing.firstPauseMs, [this, pacing] {
                                                  std::lock_guard lock(wireMutex_);
                                                  master_->ServeContr();
                                                  return pacing.pauseMs;
                                              }});
    thread_->Start();
}

void TIntLcbLine::stopPolling() {
    // Termination is marked first, then the reset thread is stopped before the polling loop.
    markTerminating();
    if (reset_) reset_->Stop();
    if (thread_) thread_->StopLoop();
}

void TIntLcbLine::resetLine() {
    // A reset thread is made only when a master exists, since it works on that master.
    std::unique_ptr<TBaseThread> reset = master_ ? MakeLineReset() : nullptr;
    // If the master refuses BeginReset, the new thread is discarded unstarted and any running
    // reset continues.
    if (!reset || !master_->BeginReset()) return;
    if (reset_) reset_->Stop();
    reset_ = std::move(reset);
    reset_->Start();
}

void TIntLcbLine::deliver(const PanelFrame &frame) {
    EventRecord record = EventFrameToRecord(frame, LocalTimeOf(clock_));
    record.line = static_cast<uint16_t>(line());
    SendEvInfo(record);
}

int TIntLcbLine::SendComMsg(const PanelFrame &frame, int) {
    if (!frame.isInternal()) {
        PanelFrame queued = frame;
        // The checksum is written into a copy, because the caller's frame is const.
        FrameChecksum(queued);
        outQueue().Put(queued);
        return 0;
    }
    // Internal frames are never queued; an unlisted code is ignored, and every case returns 0.
    switch (frame.code()) {
        case PanelFrame::kCodeUnitCount:
            LineState::SetUnitCount(line(), frame.param(0));
            break;
        case PanelFrame::kCodeConnectionLost:
            // Connection lost stops the master's polling, and connection restored resumes it;
            // without a master, both do nothing.
            if (master_) master_->setPolling(false);
            break;
        case PanelFrame::kCodeConnectionRestored:
            if (master_) master_->setPolling(true);
            break;
        case kCodeLineReset:
            resetLine();
            break;
        default:
            break;
    }
    return 0;
}

// Before polling starts, the counter reads 0.
int32_t TIntLcbLine::answerCounter() const { return master_ ? master_->answerCounter() : 0; }

}  // namespace lintra
