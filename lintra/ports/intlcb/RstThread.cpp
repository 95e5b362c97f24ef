/*
 * Runs the serial line reset on its own thread. Serving is off for the whole sequence, so
 * ServeContr steps do nothing meanwhile. It is switched back on at the end even when the thread
 * was told to stop.
 */
#include "lintra/ports/intlcb/RstThread.h"

#include "lintra/runtime/CommonProc.h"

namespace lintra {
namespace {

constexpr uint8_t kCodePrepareRestart = 0x15;
constexpr uint32_t kRtsHoldMs = 5000;
constexpr uint32_t kRtsStepMs = 10;

}  // namespace

TRstThread::TRstThread(int line, TIntLcbMasterBase &master, tessel::Clock &clock, Wire wire)
    : TBaseThread("TRstThread"), line_(line), master_(master), clock_(clock), wire_(std::move(wire)) {}

TRstThread::~TRstThread() { Stop(); }

void TRstThread::Reset() {
    master_.setServing(false);
    LogLine(line_, "Рестарт линии", 4);
    clock_.sleepMs(100);
    LogLine(line_, "TRstThread.Execute::Рассылка предупреждения", 7);
    PanelFrame warning = PanelFrame::fromBytes(std::array<uint8_t, 3>{0xA4, PanelFrame::kBroadcastAddress,
                                                                       kCodePrepareRestart});
    FrameChecksum(warning);
    wire_.transmit(warning);
    // A negative prepareToRestartTimeout clamps to 0, and the two warnings then go out back to
    // back.
    clock_.sleepMs(static_cast<uint32_t>(std::max(Policy().prepareToRestartTimeout, 0)));
    wire_.transmit(warning);
    clock_.sleepMs(100);
    LogLine(line_, "TRstThread.Execute::Начало сброса", 7);
    // RTS is raised again every 10 ms for up to 5000 ms, 500 calls in all, and the loop ends early
    // once the thread is terminated.
    for (uint32_t held = 0; held < kRtsHoldMs && !Terminated(); held += kRtsStepMs) {
        wire_.raiseRts();
        clock_.sleepMs(kRtsStepMs);
    }
    wire_.reopen();
    clock_.sleepMs(10);
    LogLine(line_, "TRstThread.Execute::Завершение сброса", 7);
    // The settling pause is skipped on termination, so a stop is not held up by it.
    if (!Terminated()) clock_.sleepMs(2000);
    LogLine(line_, "TRstThread.Execute::Завершение", 6);
    master_.setServing(true);
}

}  // namespace lintra
