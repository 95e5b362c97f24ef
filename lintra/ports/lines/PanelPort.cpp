/*
 * Opens the serial devices of panel lines and runs each port's polling thread. Step takes the port
 * lock, picks the next line from the address slots and runs its ServePult. It then releases the
 * lock before handing the line its records, while the held line stays busy until Step returns.
 * startDriver wraps Step in a TLoopThread whose pause after each turn depends on what the step
 * found. Lines enter and leave through the slot table, which is locked only while a line is
 * picked.
 */
#include "lintra/ports/lines/PanelPort.h"

#include <exception>

#include "lintra/host/PortName.h"
#include "lintra/host/SerialPort.h"
#include "lintra/ports/lines/PultPolling.h"
#include "lintra/ports/lines/LoopThread.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {

// A name that resolves to no device is returned as it stands.
std::string TPanelPort::DeviceOf(const std::string &name) { return host::resolvePortName(name).value_or(name); }

std::unique_ptr<Port> TPanelPort::OpenDevice(const std::string &name, int *error) {
    const std::optional<std::string> device = host::resolvePortName(name);
    // ENOENT for a name that maps to no device; SerialPort::open is not tried.
    if (!device) {
        *error = ENOENT;
        return nullptr;
    }
    return host::SerialPort::open(*device, error);
}

TPanelPort::TPanelPort(std::unique_ptr<Port> port, std::string name)
    : port_(std::move(port)), name_(std::move(name)) {}

// The driver goes first, so the polling thread has stopped before the slot table and the port it
// uses are destroyed.
TPanelPort::~TPanelPort() { driver_.reset(); }

bool TPanelPort::enter(TPultPolling *line, uint8_t address) { return slots_.enter(line, address); }

int TPanelPort::leave(TPultPolling *line) { return slots_.leave(line); }

int TPanelPort::lineCount() const { return slots_.count(); }

TPanelPort::StepResult TPanelPort::Step() {
    // If the port lock is not free within kLockWaitMs, the turn is skipped as LockTimeout.
    if (!lock_.lock(TPortLock::Who::Polling, kLockWaitMs)) return StepResult::LockTimeout;
    const TAddressSlots<TPultPolling>::Held held = slots_.holdNext();
    if (!held) {
        lock_.unlock();
        return StepResult::NoLine;
    }
    TPultPolling *line = held.line;
    TPultPolling::StepRecords step;
    // An exception from ServePult is logged at level 2, and step keeps the value it had before the
    // call.
    try {
        step = line->ServePult();
    } catch (const std::exception &e) {
        LogLine(line->line(), std::string("TPultControl.ServePult::") + e.what(), 2);
    }
    // The port lock is released before delivery so direct exchanges can run. held still keeps the
    // line busy, so leave() waits until the last record is out.
    lock_.unlock();
    for (size_t i = 0; i < step.count; ++i) line->SendEvInfo(step.records[i]);
    return step.idle ? StepResult::Idle : StepResult::Served;
}

void TPanelPort::startDriver() {
    // Only the first call starts a thread.
    if (driver_) return;
    // The pause after a turn is 0 after a served step, kIdleStepMs after an idle one, and
    // kNoLinePauseMs when no line or no port lock was found.
    driver_ = std::make_unique<TLoopThread>("TPultsDriver", TLoopThread::Loop{kStartPauseMs, [this]() -> uint32_t {
                                                switch (Step()) {
                                                    case StepResult::Served:
                                                        return 0;
                                                    case StepResult::Idle:
                                                        return TPultPolling::kIdleStepMs;
                                                    case StepResult::NoLine:
                                                    case StepResult::LockTimeout:
                                                        break;
                                                }
                                                return kNoLinePauseMs;
                                            }});
    driver_->Start();
}

}  // namespace lintra
