#pragma once
// What an intelligent line-controller line drives, whatever carries its frames: one step of the
// master, the flags that switch polling and serving, the per-unit no-answer tables and the
// answer counter. The serial and TCP masters poll over a transport; the master behind a network
// controller's line exchanges messages with that line.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "lintra/ports/PanelFrame.h"
#include "lintra/ports/intlcb/UnitTables.h"
#include "lintra/ports/queues.h"
#include "lintra/runtime/CommonProc.h"
#include "platform/Clock.h"

namespace lintra {

class TIntLcbMasterBase {
public:
    static constexpr uint8_t kCodeUnitRestored = 0x10;
    static constexpr uint8_t kCodeNoAnswer = 0x62;

    struct Hooks {
        std::function<void(const PanelFrame &)> deliver;  // a frame becomes a record for the client
        std::function<bool()> serveMailbox;                // the ControllerMailbox; true when it had a command
    };

    TIntLcbMasterBase(const TIntLcbMasterBase &) = delete;
    TIntLcbMasterBase &operator=(const TIntLcbMasterBase &) = delete;
    virtual ~TIntLcbMasterBase() = default;

    // One step; nothing happens while serving is disabled.
    virtual void ServeContr() = 0;
    virtual int32_t answerCounter() const = 0;

    void setPolling(bool on) { polling_.store(on); }
    bool polling() const { return polling_.load(); }
    void setServing(bool on) { serving_.store(on); }
    bool serving() const { return serving_.load(); }
    // Serving off for a line reset; false when it was off already, so that a second request
    // while a reset is starting or running starts no other.
    bool BeginReset() { return serving_.exchange(false); }

    const TUnitTables &units() const { return units_; }

protected:
    TIntLcbMasterBase(int line, TQueue<PanelFrame> &queue, tessel::Clock &clock, const PolicySettings &policy,
                      Hooks hooks);

    // A three-byte frame A4, address, code with its checksum.
    static PanelFrame ShortFrame(uint8_t address, uint8_t code);
    // The text and the frame's 16 bytes to the line log.
    void logFrame(std::string_view text, const PanelFrame &frame, int level) const;

    const int line_;
    TQueue<PanelFrame> &queue_;  // the line's outgoing frames
    tessel::Clock &clock_;
    const PolicySettings &policy_;
    Hooks hooks_;
    TUnitTables units_;

private:
    std::atomic<bool> polling_{false};
    std::atomic<bool> serving_{true};
};

}  // namespace lintra
