#pragma once
// The clock of the windows' operations: they run on the GUI thread, so their pauses (between a
// command's attempts, while a connection is awaited) keep the event loop going, and the window
// repaints and takes an abort meanwhile.
#include "platform/Clock.h"

namespace zaltor::windows {

class TEventLoopClock final : public tessel::Clock {
public:
    explicit TEventLoopClock(tessel::Clock &time) : time_(time) {}
    uint64_t nowMs() const override { return time_.nowMs(); }
    // Processes events until ms have passed; returns no earlier.
    void sleepMs(uint32_t ms) override;
    int64_t wallSeconds() const override { return time_.wallSeconds(); }

private:
    tessel::Clock &time_;
};

}  // namespace zaltor::windows
