/*
 * Serves the controller model over loopback to one client at a time, on a thread started by the
 * constructor. serve accepts a connection and hands it to serveClient, which calls the idle hook
 * before each short wait for input, feeds the bytes read through the line reader into the
 * controller, and writes each reply with writeAll. writeAll stamps the moment before sending and
 * passes it to the sent hook. ScanSent reads the panel numbers and acknowledgements out of one
 * write's text. Both serving loops re-check stop_ on every pass, which lets the destructor join.
 */
#include "bench/nx/TimedController.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "sim/ncx/NcxLineReader.h"
#include "sim/ncx/NcxPacket.h"
#include "sim/panel/CivilTime.h"

namespace bench {

namespace {

constexpr int kWaitMs = 1;

}  // namespace

SentPanelMessages ScanSent(std::string_view text) {
    SentPanelMessages sent;
    size_t from = 0;
    // Only CR-terminated lines are scanned; any trailing text without a CR is ignored.
    for (size_t end = text.find('\r'); end != std::string_view::npos; from = end + 1, end = text.find('\r', from)) {
        const std::string line(text.substr(from, end - from));
        if (line.rfind("T2L0A205", 0) == 0) sent.numbersAcknowledged = true;
        const auto packet = sim::parsePacket(line);
        // The data field is hex, two characters per byte, so bytes 10 and 11 are characters 20 to
        // 23. For example, "0102" gives 258.
        if (packet && packet->code == "A203" && packet->data.size() >= 2 * 13)
            sent.numbers.push_back(std::stoi(packet->data.substr(2 * 10, 4), nullptr, 16));
    }
    return sent;
}

TimedController::TimedController(const std::vector<sim::SlotEquipmentOption> &equipment, TimedControllerHooks hooks)
    : controller_(sim::NcxSettings{}, sim::equipmentLines(equipment_)), hooks_(std::move(hooks)) {
    for (const sim::SlotEquipmentOption &wanted : equipment) equipment_.install(wanted, sim::localNow(), nowMs());
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // addr has port 0, so the kernel picks a free port; getsockname then reads that port back.
    socklen_t length = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("no loopback listener for the timed controller");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

TimedController::~TimedController() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

uint64_t TimedController::nowMs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Monotonic::now().time_since_epoch()).count());
}

void TimedController::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms timeout bounds how long the destructor's join can wait for this loop to see
        // stop_.
        if (::poll(&p, 1, 50) != 1) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A second client is accepted only after this one's session ends.
        serveClient(fd);
        ::close(fd);
    }
}

void TimedController::serveClient(int fd) {
    sim::NcxLineReader reader;
    if (!writeAll(fd, controller_.connect())) return;
    uint8_t buffer[4096];
    while (!stop_) {
        // Runs on every pass, even with no input, so events are raised on this thread between
        // reads.
        if (hooks_.idle) hooks_.idle(controller_, equipment_, nowMs());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kWaitMs) != 1) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (const std::string &line : reader.feed({buffer, static_cast<size_t>(n)})) {
            const std::string reply = controller_.receive(line, nowMs()).reply;
            if (!reply.empty() && !writeAll(fd, reply)) return;
        }
    }
}

bool TimedController::writeAll(int fd, const std::string &text) {
    const Monotonic::time_point before = Monotonic::now();
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    // Told after the write, so the hook's own work is not counted in what the stamp starts.
    if (hooks_.sent) hooks_.sent(text, before);
    return true;
}

}  // namespace bench
