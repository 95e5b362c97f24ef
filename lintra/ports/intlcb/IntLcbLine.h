#pragma once
// The part of an intelligent line-controller line that every kind shares: the master behind a
// small interface, its polling thread and the internal frames of LCBCommand. The serial and TCP
// kinds give the master a transport; the kind behind a network controller's line brings its own.
#include <memory>
#include <mutex>

#include "lintra/ports/commands/ControllerLine.h"
#include "lintra/ports/intlcb/IntLcbMaster.h"
#include "lintra/ports/lines/LoopThread.h"
#include "lintra/ports/lines/PortControl.h"
#include "lintra/runtime/BaseThread.h"
#include "platform/Clock.h"

namespace lintra {

class TIntLcbLine : public TPortControl, public TControllerLine {
public:
    // Internal codes the line acts on itself.
    static constexpr uint8_t kCodeLineReset = 0x62;

    ~TIntLcbLine() override;

    // Internal frames switch polling, set the unit count or reset the line; every other frame
    // gets its checksum and joins the queue. The result is 0.
    int SendComMsg(const PanelFrame &frame, int priority) override;
    int32_t answerCounter() const override;

    TIntLcbMasterBase *master() { return master_.get(); }

protected:
    TIntLcbLine(int line, tessel::Clock &clock);

    // The polling thread's pauses: before the first step, and between steps.
    struct Pacing {
        uint32_t firstPauseMs;
        uint32_t pauseMs;
    };
    // TIntComThread: 5 s before the first step, ReqTimeout + 1 ms before every step.
    static Pacing IntComPacing();
    // What a master of this line reports through.
    TIntLcbMasterBase::Hooks masterHooks();
    // Starts the thread that drives the master with the kind's pacing.
    void startPolling(std::unique_ptr<TIntLcbMasterBase> master, Pacing pacing);
    // A TIntLCBMaster over the transport.
    void startPolling(std::unique_ptr<TLcbTransport> transport, Pacing pacing);
    // Stops the line's threads, a reset in progress first; a subclass calls it before its own
    // members go.
    void stopPolling();
    // The thread that resets the line. The serial kind and the kind behind a network controller
    // have one; the TCP kind has none, ignores the request and goes on serving.
    virtual std::unique_ptr<TBaseThread> MakeLineReset() { return nullptr; }

    tessel::Clock &clock_;
    // Held around every step of the master and while the port is reopened.
    std::recursive_mutex wireMutex_;

private:
    void deliver(const PanelFrame &frame);
    // Serving off and the reset started, unless serving is off already: one reset runs at a
    // time, so the one it replaces has ended.
    void resetLine();

    std::unique_ptr<TLcbTransport> transport_;
    std::unique_ptr<TIntLcbMasterBase> master_;
    std::unique_ptr<TLoopThread> thread_;
    std::unique_ptr<TBaseThread> reset_;
};

}  // namespace lintra
