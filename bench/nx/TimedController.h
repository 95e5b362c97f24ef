#pragma once
// ncx-sim's controller model (NcxController over NcxEquipment) served in this process to one
// loopback TCP client at a time, so that the moment a packet leaves the controller can be
// stamped with CLOCK_MONOTONIC right before its write(), in the clock the client reads too.
// ncx-sim's own wire log has millisecond stamps only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/ncx/NcxController.h"
#include "sim/ncx/NcxEquipment.h"

namespace bench {

using Monotonic = std::chrono::steady_clock;  // CLOCK_MONOTONIC

struct TimedControllerHooks {
    // On the serving thread before each wait for input (at most 1 ms apart): the only place
    // the equipment may be touched while the controller serves.
    std::function<void(sim::NcxController &, sim::NcxEquipment &, uint64_t nowMs)> idle;
    // The packet lines of one write (CR-terminated) and the time right before the write, told
    // once the write is done: the client may hold a packet before its stamp is told.
    std::function<void(std::string_view sent, Monotonic::time_point before)> sent;
};

// What one write of the controller carried for a T2 line at slot 0: whether the line's message
// numbers were acknowledged (A205; only then does a message go out of the regular cycles
// alone), and the numbers of the panel messages (A203), in order.
struct SentPanelMessages {
    bool numbersAcknowledged = false;
    std::vector<int> numbers;
};
SentPanelMessages ScanSent(std::string_view text);

class TimedController {
public:
    TimedController(const std::vector<sim::SlotEquipmentOption> &equipment, TimedControllerHooks hooks);
    ~TimedController();
    TimedController(const TimedController &) = delete;
    TimedController &operator=(const TimedController &) = delete;

    uint16_t port() const { return port_; }

private:
    void serve();
    void serveClient(int fd);
    bool writeAll(int fd, const std::string &text);
    uint64_t nowMs() const;

    sim::NcxEquipment equipment_;
    sim::NcxController controller_;
    TimedControllerHooks hooks_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench
