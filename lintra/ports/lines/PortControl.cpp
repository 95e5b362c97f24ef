/*
 * Builds the base line control with its outgoing queue. Raises the terminating flag once, setting
 * the line's ready event so that a delivery waiting for a collector wakes. Delivers records to the
 * client's target, and stops the line only once.
 */
#include "lintra/ports/lines/PortControl.h"

#include "lintra/ports/delivery/LineEvents.h"

namespace lintra {

TPortControl::TPortControl(int line, size_t queueCapacity)
    : line_(line), outQueue_(TFrameQueue::Create(queueCapacity)) {}

TPortControl::~TPortControl() { markTerminating(); }

void TPortControl::markTerminating() {
    if (terminating_.exchange(true)) return;
    if (auto ready = LineEvents::instance().ready(line_)) ready->set();
}

void TPortControl::SendEvInfo(EventRecord &record) { lintra::SendEvInfo(target_, *this, record); }

void TPortControl::StopLine() {
    if (!markClosed()) return;
    SendComMsg(PanelFrame::connectionLost(), 0);
}

}  // namespace lintra
