/*
 * Opens a serial device, found through the library's port-name mapping, at the given baud with
 * fixed per-byte and constant write timeouts. Receive and Send fail with ENOTCONN while closed,
 * and otherwise record the port's own error. Close purges the port and pauses. The descriptor is
 * published atomically through WaitHandle for other threads.
 */
#include "lintra/nx/MSio.h"

#include <cerrno>

#include "lintra/host/PortName.h"

namespace lintra::nx {

bool TMSio::Open(const std::string &name, int32_t baud) {
    // Any earlier port is closed first, so a reopen always starts from a clean device.
    Close();
    const auto device = host::resolvePortName(name);
    if (!device) return lastError_ = ENOENT, false;
    auto port = host::SerialPort::open(*device, &lastError_);
    if (!port) return false;
    // A baud of zero or less is refused with EINVAL before any line setting is tried.
    if (baud <= 0 || !port->setLine({.baud = static_cast<uint32_t>(baud), .dataBits = 8, .parity = Parity::None, .stopBits = 1})) {
        lastError_ = baud <= 0 ? EINVAL : port->lastError();
        return false;
    }
    port->setTimeouts({.writeTotalPerByteMs = kWritePerByteMs, .writeTotalConstantMs = kWriteConstantMs});
    port_ = std::move(port);
    waitHandle_.store(port_->descriptor());
    return true;
}

int TMSio::Receive(uint8_t *buffer, size_t capacity, uint32_t waitMs) {
    if (!port_) return lastError_ = ENOTCONN, -1;
    const int got = port_->readAvailable(buffer, capacity, waitMs);
    if (got < 0) lastError_ = port_->lastError();
    return got;
}

bool TMSio::Send(const uint8_t *bytes, size_t length) {
    if (!port_) return lastError_ = ENOTCONN, false;
    if (port_->write(bytes, length) == static_cast<int>(length)) return true;
    // A short write with no error from the port is recorded as ETIMEDOUT.
    lastError_ = port_->lastError() ? port_->lastError() : ETIMEDOUT;
    return false;
}

// Unsent output and unread input go with the port, as a new connection must start clean; the
// pause lets the device settle before it is opened again.
void TMSio::Close() {
    // The wait handle is cleared before the port is released, so other threads see -1 before the
    // descriptor closes.
    waitHandle_.store(-1);
    if (!port_) return;
    port_->purge();
    port_.reset();
    clock_.sleepMs(kClosePauseMs);
}

}  // namespace lintra::nx
