/*
 * Runs each call of the library passed to the constructor on a worker thread while a local event
 * loop keeps the calling thread's events flowing. Each override hands unblocked a lambda that
 * captures its arguments by reference; they outlive the worker because unblocked joins it before
 * returning. Return values and exceptions come back to the caller unchanged.
 */
#include "zaltor/windows/UnblockedCalls.h"

#include <QEventLoop>
#include <future>
#include <thread>

namespace zaltor::windows {

namespace {

// Runs call on a thread of its own and processes events until it has returned; what it returns
// or throws comes back here.
template <typename Call>
auto unblocked(Call call) {
    // The signature comes from the call's result, e.g. int32_t() for LCBCommand and void() for
    // CloseCom. The task keeps the value or the exception in its shared state.
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    QEventLoop loop;
    std::thread worker([&] {
        task();
        // Queued, so quit runs on the thread that owns loop rather than on the worker.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The quit may be posted before the loop runs; it is delivered once the loop does.
    loop.exec();
    // The worker has already posted quit here, so the join only waits for it to finish.
    worker.join();
    // Rethrows whatever the library call threw; for void calls it just returns.
    return result.get();
}

}  // namespace

void TUnblockedCalls::CloseCom(int32_t line) {
    unblocked([&] { library_.CloseCom(line); });
}

int32_t TUnblockedCalls::LCBCommand(uint16_t line, uint16_t cmd, uint16_t count, const uint8_t *params) {
    return unblocked([&] { return library_.LCBCommand(line, cmd, count, params); });
}

int32_t TUnblockedCalls::SendCmdGetReply(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                                         const uint8_t *params, LintraEventRecord *reply) {
    return unblocked([&] { return library_.SendCmdGetReply(line, address, cmd, count, params, reply); });
}

int32_t TUnblockedCalls::SendPultCommand(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                                         const uint8_t *params) {
    return unblocked([&] { return library_.SendPultCommand(line, address, cmd, count, params); });
}

int32_t TUnblockedCalls::StartPanel(int32_t line, const char *port, intptr_t wnd, uint16_t address) {
    return unblocked([&] { return library_.StartPanel(line, port, wnd, address); });
}

int32_t TUnblockedCalls::DriverCreate(int32_t type, const char *params) {
    return unblocked([&] { return library_.DriverCreate(type, params); });
}

int32_t TUnblockedCalls::DriverDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    return unblocked([&] { return library_.DriverDoCmd(handle, cmd, p1, p2); });
}

int32_t TUnblockedCalls::DriverLineCreate(int32_t driver, int32_t slot, int32_t lineType, const char *params) {
    return unblocked([&] { return library_.DriverLineCreate(driver, slot, lineType, params); });
}

int32_t TUnblockedCalls::DriverLineDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) {
    return unblocked([&] { return library_.DriverLineDoCmd(handle, cmd, p1, p2); });
}

}  // namespace zaltor::windows
