/*
 * Sleeps while keeping the GUI event loop running: it runs nested event loops, each quit by a
 * precise single-shot timer, until the wrapped clock reaches the deadline.
 */
#include "zaltor/windows/EventLoopClock.h"

#include <QEventLoop>
#include <QTimer>

namespace zaltor::windows {

void TEventLoopClock::sleepMs(uint32_t ms) {
    const uint64_t deadline = time_.nowMs() + ms;
    // Loops because a nested loop can return before its timer fires; each pass re-reads the clock
    // and waits only for the time still left.
    for (uint64_t now = time_.nowMs(); now < deadline; now = time_.nowMs()) {
        QEventLoop loop;
        QTimer::singleShot(int(deadline - now), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace zaltor::windows
