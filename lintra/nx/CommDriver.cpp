/*
 * Runs one network controller's driver around a loop thread: the constructor wires each loop step
 * to Step and the loop's end to EndPass, and Attach names the driver and opens its log. Start and
 * Stop on client threads meet the thread at a gate of gateMutex_ and gate_, which Step checks
 * before each pass. Destroy runs Withdraw, then EndThread, then the destructor deletes the lines
 * under the pass lock and releases the table slot. The line slots change only under the pass lock,
 * so they never overlap a DrvExecute pass.
 */
#include "lintra/nx/CommDriver.h"

#include <exception>
#include <string>
#include <vector>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommLine.h"
#include "lintra/nx/DriverTables.h"
#include "lintra/ports/lines/LoopThread.h"
#include "lintra/runtime/Logger.h"

namespace lintra::nx {

namespace {

// Set from the library's load routine, which may run before dynamic initialisers.
constinit std::atomic<int> defaultLogLevel{TCommDriver::kDefaultLogLevel};

}  // namespace

void TCommDriver::SetDefaultLogLevel(int level) { defaultLogLevel.store(level); }
int TCommDriver::DefaultLogLevel() { return defaultLogLevel.load(); }

// The first step runs with no pause; after that, each value Step answers is the pause in ms before
// the next step, and EndPass runs once the loop has ended.
TCommDriver::TCommDriver(tessel::Clock &clock)
    : clock_(clock),
      thread_(std::make_unique<TLoopThread>("TCommDriver", TLoopThread::Loop{
                                                                 .firstPauseMs = 0,
                                                                 .step = [this] { return Step(); },
                                                                 .atEnd = [this] { EndPass(); },
                                                             })) {}

// Unlike EndThread, StopThread never starts a thread that was not let run, so DrvEnd does not run
// for a half-built driver.
TCommDriver::~TCommDriver() {
    StopThread();  // already ended by Destroy; a half-built driver ends it here
    LogText(6, "TCommDriver.Destroy");
    DestroyLines();
    LogText(6, "TCommDriver.Destroy:: All lines destroyed");
    {
        TablesGuard guard;
        DriverTable().Release(handle_, this);
    }
    LogText(6, "TCommDriver.Destroy:: Removed from table");
}

void TCommDriver::Attach(int32_t handle) {
    handle_ = handle;
    log_ = std::make_unique<TLogger>("CommDrv" + std::to_string(handle) + ".log", DefaultLogLevel(),
                                     lmDeferOpen | lmNoRegistryKey, clock_);
    state_.store(stCreated);
    LogCreate();
}

// Example: SetParam("Port", "21302") merges the single line "Port=21302" into params_.
void TCommDriver::SetParam(std::string_view key, std::string_view value) {
    TParamList line;
    line.Append(std::string(key) + "=" + std::string(value));
    params_.Merge(line);
}

// Withdraw comes first, so no new command reaches the driver and every client use has ended before
// the thread stops; the destructor then finds the thread ended already.
void TCommDriver::Destroy(TCommDriver *driver) {
    if (!driver) return;
    driver->Withdraw();
    driver->EndThread();
    delete driver;
}

// Every line of the driver goes with it: those in a slot, and those a later line displaced or
// that got no slot, which would otherwise keep a handle to a driver that is gone. A line a
// client is destroying has left the table already; that client holds a use of the driver.
void TCommDriver::Withdraw() {
    {
        TablesGuard guard;
        DriverTable().Release(handle_, this);
        // Lines are kept in withdrawn_ so that Abandon and, later, DestroyLines still reach them
        // after they have left the table.
        for (TCommLine *line : LineTable().All()) {
            if (&line->Driver() != this) continue;
            LineTable().Release(line->Handle(), line);
            withdrawn_.push_back(line);
        }
    }
    // A start-up exchange or a pause on a client's thread gives up at its next wait.
    thread_->Terminate();
    WakeUp();
    // Abandon runs outside the tables lock; AwaitNone then blocks until every counted client
    // command and line creation has ended.
    for (TCommLine *line : withdrawn_) line->Abandon();
    users_.AwaitNone();
}

void TCommDriver::EndThread() {
    thread_->Terminate();
    bool startNow = false;
    {
        std::lock_guard lock(gateMutex_);
        ending_ = true;
        // If threadRunning_ is still false, no Start ran the thread. Setting it under the gate
        // keeps a concurrent Start from running the thread a second time.
        startNow = !threadRunning_;
        threadRunning_ = true;
    }
    gate_.notify_all();
    // Told to end before it starts, the thread goes straight to the end of its body.
    if (startNow) thread_->Start();
    thread_->StopLoop();
}

void TCommDriver::StopThread() {
    thread_->Terminate();
    {
        std::lock_guard lock(gateMutex_);
        ending_ = true;
        threadRunning_ = true;
    }
    gate_.notify_all();
    thread_->StopLoop();
}

void TCommDriver::DestroyLines() {
    {
        TablesGuard guard;  // a driver never withdrawn still has its lines in the table
        for (TCommLine *line : LineTable().All()) {
            if (&line->Driver() != this) continue;
            LineTable().Release(line->Handle(), line);
            withdrawn_.push_back(line);
        }
    }
    // Outside the pass lock: a client's command in progress may wait for a pass.
    for (TCommLine *line : withdrawn_) line->Retire();
    TPassGuard guard(passLock_);
    // Deleting under the pass lock keeps it from overlapping a pass. Clearing withdrawn_ means a
    // second call deletes nothing twice.
    for (TCommLine *line : withdrawn_) delete line;
    withdrawn_.clear();
}

bool TCommDriver::Terminated() const { return thread_->Terminated(); }

// Example: Pause(250) sleeps 100, 100 and then 50 ms, checking Terminated before each slice. It
// answers false if the end was signalled at any point, even after the full sleep.
bool TCommDriver::Pause(uint32_t ms) {
    constexpr uint32_t kSliceMs = 100;
    while (ms > 0 && !Terminated()) {
        const uint32_t slice = ms < kSliceMs ? ms : kSliceMs;
        clock_.sleepMs(slice);
        ms -= slice;
    }
    return !Terminated();
}

// Exceptions from DrvEnd are only logged, so the state still reaches stFinished.
void TCommDriver::EndPass() {
    {
        TPassGuard guard(passLock_);
        try {
            DrvEnd();
        } catch (const std::exception &e) {
            LogText(4, std::string("TCommDriver:: Exception at the end: ") + e.what());
        } catch (...) {
            LogText(4, "TCommDriver:: Exception at the end: unknown");
        }
    }
    state_.store(stFinished);
}

void TCommDriver::LogText(int level, std::string_view text) const {
    if (log_) log_->Write(level, text);
}

bool TCommDriver::Logging(int level) const { return log_ && log_->Enabled(level); }

TCommLine *TCommDriver::Line(int32_t slot) const {
    return slot >= 0 && slot < kLineSlots ? lines_[static_cast<size_t>(slot)] : nullptr;
}

// CD_Destroy deletes this driver, so that case touches no member afterwards. CD_SendBuf answers
// kNoObject when ValidByteArgs refuses p1 and p2.
int32_t TCommDriver::DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) {
    switch (cmd) {
    case CD_Stop:
        Stop();
        return 1;
    case CD_Start:
        return Start() ? 1 : 0;
    case CD_Destroy:
        Destroy(this);
        return 1;
    case CD_Ping:
        return 1;
    case CD_SendBuf:
        if (!ValidByteArgs(p1, p2)) return kNoObject;
        return SendBuf(reinterpret_cast<const uint8_t *>(p1), static_cast<int32_t>(p2));
    case CD_Connect:
        return Connect() ? 1 : 0;
    case CD_Disconnect:
        Disconnect();
        return 1;
    default:
        return 0;
    }
}

bool TCommDriver::Init(const TParamList *params) {
    params_ = params ? *params : TParamList();
    const int32_t level = params_.IntValue("LogLevel", -1);
    if (level >= 0 && log_) log_->SetLevel(level);
    LogText(5, "Init\r\n" + params_.LogText());
    return true;
}

// Example: with slots 0 and 1 held, slot -1 answers 2. Slot 5 held by another line is overwritten,
// and that line is neither detached nor destroyed.
int32_t TCommDriver::AddLine(TCommLine *line, int32_t slot) {
    TPassGuard guard(passLock_);
    if (slot == -1) {
        for (int32_t free = 0; free < kLineSlots; ++free) {
            if (lines_[static_cast<size_t>(free)]) continue;
            lines_[static_cast<size_t>(free)] = line;
            return free;
        }
        return -1;
    }
    if (slot < 0 || slot >= kLineSlots) return -1;
    lines_[static_cast<size_t>(slot)] = line;
    return slot;
}

// The comparison keeps a late detach of a displaced line from emptying the slot of the line that
// replaced it.
void TCommDriver::DetachLine(int32_t slot, const TCommLine *line) {
    TPassGuard guard(passLock_);
    if (slot < 0 || slot >= kLineSlots) return;
    TCommLine *&held = lines_[static_cast<size_t>(slot)];
    if (held == line) held = nullptr;
}

void TCommDriver::NotifyLines(int32_t event, TCommBuff *buffer) {
    ForEachLine([&](TCommLine &line) { line.Notify(event, buffer); });
}

void TCommDriver::ForEachLine(const std::function<void(TCommLine &line)> &visit) {
    TPassGuard guard(passLock_);
    for (TCommLine *line : lines_) {
        if (line) visit(*line);
    }
}

// The thread is run only from stCreated, and only if no end path has already set threadRunning_.
// From stSuspended the state becomes stResumed, which releases Step's wait. In any other state
// Start only clears the request and answers false.
bool TCommDriver::Start() {
    bool runThread = false;
    bool resumed = false;
    {
        std::lock_guard lock(gateMutex_);
        suspendRequest_ = false;
        const State state = state_.load();
        if (state == stCreated) {
            runThread = !threadRunning_;
            threadRunning_ = true;
            resumed = true;
        } else if (state == stSuspended) {
            state_.store(stResumed);
            resumed = true;
        }
    }
    if (runThread) thread_->Start();
    gate_.notify_all();
    return resumed;
}

// Stop only records the request; Step acts on it at the start of its next pass, and ignores it
// once ending_ is set.
bool TCommDriver::Stop() {
    std::lock_guard lock(gateMutex_);
    suspendRequest_ = true;
    return true;
}

// The wait releases gateMutex_ and ends when Start moves the state off stSuspended or an end path
// sets ending_. Answering 0 then stops the loop without a pause. AwaitPass runs outside the pass
// lock, so clients can take the lock between passes.
uint32_t TCommDriver::Step() {
    {
        std::unique_lock lock(gateMutex_);
        if (suspendRequest_ && !ending_) {
            LogText(6, "TNXDriver.DrvExecute:: Suspend");
            state_.store(stSuspended);
            gate_.wait(lock, [this] { return ending_ || state_.load() != stSuspended; });
            if (ending_) return 0;
            LogText(6, "TNXDriver.DrvExecute:: Resume");
        }
        if (ending_) return 0;
    }
    try {
        AwaitPass();
        TPassGuard guard(passLock_);
        return DrvExecute();
    } catch (const std::exception &e) {
        LogText(4, std::string("TCommDriver:: Exception in DrvExecute: ") + e.what());
    } catch (...) {
        LogText(4, "TCommDriver:: Exception in DrvExecute: unknown");
    }
    thread_->Terminate();  // an exception ends the body; the driver stays in its table
    return 0;
}

}  // namespace lintra::nx
