#pragma once
// TNXRstThread: the reset of an intelligent line-controller line behind a network controller.
// Polling pauses (serving off) while the NX line resets its units; it resumes once the NX line
// reports the reset over.
#include "lintra/bridge/NXLineLink.h"
#include "lintra/ports/intlcb/IntLcbMasterBase.h"
#include "lintra/runtime/BaseThread.h"
#include "platform/Clock.h"

namespace lintra::bridge {

class TNXRstThread final : public TBaseThread {
public:
    TNXRstThread(int line, TIntLcbMasterBase &master, TNXLineLink &link, tessel::Clock &clock);
    ~TNXRstThread() override;

    // The whole sequence, on the calling thread (the thread body; tests call it directly).
    void Reset();

protected:
    void Execute() override { Reset(); }

private:
    // The last CD_GetState answer: the first without the reset flags, a negative one (the NX
    // line is gone), or the one read when the thread was told to end.
    int32_t waitForResetEnd();

    const int line_;
    TIntLcbMasterBase &master_;
    TNXLineLink &link_;
    tessel::Clock &clock_;
};

}  // namespace lintra::bridge
