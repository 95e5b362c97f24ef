#include "lintra/bridge/NXRstThread.h"

#include <string>

#include "lintra/runtime/CommonProc.h"

namespace lintra::bridge {
namespace {

constexpr uint32_t kStepMs = 50;
constexpr int32_t kResetFlags = 0x100 | 0x200;  // reset requested, reset running

}  // namespace

TNXRstThread::TNXRstThread(int line, TIntLcbMasterBase &master, TNXLineLink &link, tessel::Clock &clock)
    : TBaseThread("TNXRstThread"), line_(line), master_(master), link_(link), clock_(clock) {}

TNXRstThread::~TNXRstThread() { Stop(); }

void TNXRstThread::Reset() {
    master_.setServing(false);
    clock_.sleepMs(kStepMs);
    LogLine(line_, "TNXRstThread.Execute::Начало сброса", 7);
    link_.Command(nx::CD_LineReset);
    const int32_t state = waitForResetEnd();
    LogLine(line_, "TNXRstThread.Execute::Завершение #" + std::to_string(state), 6);
    master_.setServing(true);
}

// A negative state has every flag set, yet it means the NX line is gone and no reset will end:
// polling resumes, and its first step reports the line lost.
int32_t TNXRstThread::waitForResetEnd() {
    for (;;) {
        const int32_t state = link_.Command(nx::CD_GetState);
        if (state < 0 || (state & kResetFlags) == 0 || Terminated()) return state;
        clock_.sleepMs(kStepMs);
    }
}

}  // namespace lintra::bridge
