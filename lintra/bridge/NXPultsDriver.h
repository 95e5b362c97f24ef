#pragma once
// TNXPultsDriver: the one polling thread of the bridged panels on one NX line, shared by all of
// them (256 address slots; panels enter and leave, the driver and its thread go with the last).
// A pass serves the next panel in cyclic order (its queued command), then fetches one message
// of the NX line and hands it to the panel it is for, or to every panel.
//
// Step() is one pass; the thread only loops it. A panel is held busy from its step to the last
// delivery of that step's records (TAddressSlots); no lock of the driver is held while records
// are delivered (a delivery may wait for a collector in another process), so panels can enter
// and leave meanwhile and a client's direct exchange never waits for a pass.
#include <atomic>
#include <cstdint>
#include <memory>

#include "lintra/bridge/NXLineLink.h"
#include "lintra/ports/PanelFrame.h"
#include "lintra/ports/lines/AddressSlots.h"

namespace lintra {
class TLoopThread;
}

namespace lintra::bridge {

class TNXPultControl;

class TNXPultsDriver {
public:
    static constexpr uint32_t kStartPauseMs = 1000;
    static constexpr uint32_t kPassPauseMs = 20;
    static constexpr uint32_t kNoPanelPauseMs = 50;
    static constexpr uint32_t kNoProcessingPauseMs = 100;
    static constexpr uint32_t kSavePasses = 101;  // every 101st pass saves the line state

    // The driver serving the NX line with this handle, while any panel holds it.
    static std::shared_ptr<TNXPultsDriver> OfLine(int32_t handle);
    // The driver of the link's NX line, known to OfLine from now on. With threaded it runs its
    // own thread; otherwise the caller runs the passes.
    static std::shared_ptr<TNXPultsDriver> Create(std::unique_ptr<TNXLineLink> link, bool threaded);

    // Stops the thread (a pause in progress is cut short).
    ~TNXPultsDriver();
    TNXPultsDriver(const TNXPultsDriver &) = delete;
    TNXPultsDriver &operator=(const TNXPultsDriver &) = delete;

    // False when the address slot is taken.
    bool enter(TNXPultControl *panel, uint8_t address);
    // Waits until no pass serves the panel, then frees its slot.
    void leave(TNXPultControl *panel);

    // One pass; answers the pause before the next.
    uint32_t Step();

    int32_t lineHandle() const { return handle_; }
    // Set by a line loss the NX line reports, cleared by any other message about the line.
    bool lineLost() const { return lineLost_.load(); }
    // With processing off the passes fetch no messages.
    bool processing() const { return processing_.load(); }
    void setProcessing(bool on) { processing_ = on; }

private:
    explicit TNXPultsDriver(std::unique_ptr<TNXLineLink> link);

    // Runs serve on the held panel and delivers the records it answers; false when none is held.
    template <typename Serve>
    static bool serveHeld(TAddressSlots<TNXPultControl>::Held held, Serve &&serve);
    // The thread's turn: a pass, then its pause.
    uint32_t PassAndPause();
    void toEveryPanel(const PanelFrame &frame);
    void ProcQueue();
    int32_t GetMsgInt(PanelFrame &frame);

    const std::unique_ptr<TNXLineLink> link_;
    const int32_t handle_;
    std::atomic<bool> lineLost_{false};
    std::atomic<bool> processing_{true};
    TAddressSlots<TNXPultControl> slots_;
    uint32_t passes_ = 0;
    std::unique_ptr<TLoopThread> thread_;
};

}  // namespace lintra::bridge
