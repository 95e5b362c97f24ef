#pragma once
// A driver and a line with no transport, registered under type numbers of their own, so the
// framework runs through the same create path as the controller drivers. The driver's passes
// can be counted, held inside a pass, or made to throw.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/CommLine.h"
#include "lintra/nx/DriverTypes.h"
#include "platform/Clock.h"

namespace lintra::nx::test {

// Waits for a condition another thread brings about; false when it never came. The limit is a
// safety net against a hang, not a measured time.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True when the condition comes about within ms. For a property that must not come about while
// another thread is held: a broken code brings it about at once, a working one waits out ms.
template <typename Condition>
bool Within(int ms, Condition condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class FakeDriver final : public TCommDriver {
public:
    static constexpr int32_t kType = 90;
    // kHoldCmd stays in progress until ReleaseCommand: a client's command that a destroy must
    // wait for.
    static constexpr int32_t kHoldCmd = 99;

    FakeDriver() : TCommDriver(clock_) {}
    // A driver deleted while a client's command (other than its own destroy) or a pass of its
    // thread is still inside it.
    ~FakeDriver() override {
        if (commands_.load() > 0) deletedInsideCommand = true;
        std::lock_guard lock(mutex_);
        if (inside_) deletedInsidePass = true;
    }
    inline static std::atomic<bool> deletedInsideCommand{false};
    inline static std::atomic<bool> deletedInsidePass{false};

    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override {
        if (cmd == CD_Destroy) return TCommDriver::DoCmd(cmd, p1, p2);
        ++commands_;
        int32_t result = 7;
        if (cmd == kHoldCmd) {
            std::unique_lock lock(mutex_);
            commandHeld_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return commandReleased_; });
        } else {
            result = TCommDriver::DoCmd(cmd, p1, p2);
        }
        --commands_;
        return result;
    }
    void AwaitCommandHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return commandHeld_; });
    }
    void ReleaseCommand() {
        std::lock_guard lock(mutex_);
        commandReleased_ = true;
        changed_.notify_all();
    }

    bool Init(const TParamList *params) override {
        TCommDriver::Init(params);
        return Params().IntValue("Refuse", 0) == 0;
    }
    bool Connect() override {
        SetConnected(Params().IntValue("Reachable", 1) != 0);
        return Connected();
    }
    bool Disconnect() override {
        SetConnected(false);
        return true;
    }
    bool ReadPkt(TCommBuff &) override { return false; }
    bool SendPkt(TCommBuff &) override { return false; }
    int32_t ProcessPkt(TCommBuff &) override { return 0; }
    int32_t SendBuf(const uint8_t *, int32_t length) override {
        std::lock_guard lock(mutex_);
        sent_ += length;
        return Connected() ? 0 : -1;
    }

    // Holds the next pass inside DrvExecute until Release().
    void HoldPasses() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    // Notifies under the lock: once the pass can go on, the driver may be destroyed at once.
    void Release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    void ThrowInPass() {
        std::lock_guard lock(mutex_);
        throw_ = true;
    }
    bool WaitPasses(int count) {
        return Eventually([&] { return Passes() >= count; });
    }
    bool WaitInside() {
        return Eventually([&] {
            std::lock_guard lock(mutex_);
            return inside_;
        });
    }
    bool WaitState(State state) {
        return Eventually([&] { return GetState() == state; });
    }
    int Passes() {
        std::lock_guard lock(mutex_);
        return passes_;
    }
    int Sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    static std::unique_ptr<TCommDriver> Make() { return std::make_unique<FakeDriver>(); }
    static void Register() {
        RegisterDriverType(kType, &FakeDriver::Make);
    }

protected:
    uint32_t DrvExecute() override {
        std::unique_lock lock(mutex_);
        ++passes_;
        inside_ = true;
        changed_.wait(lock, [&] { return !hold_; });
        inside_ = false;
        if (throw_) throw std::runtime_error("pass failed");
        lock.unlock();
        // Every line gets a serve event per pass, as a controller driver serves its lines.
        NotifyLines(TCommLine::evServe, nullptr);
        return 1;
    }

private:
    inline static tessel::ManualClock clock_{1000};
    std::mutex mutex_;
    std::condition_variable changed_;
    int passes_ = 0;
    bool inside_ = false;
    bool hold_ = false;
    bool throw_ = false;
    int sent_ = 0;
    bool commandHeld_ = false;
    bool commandReleased_ = false;
    std::atomic<int> commands_{0};
};

class FakeLine final : public TCommLine {
public:
    static constexpr int32_t kType = 91;

    explicit FakeLine(TCommDriver &driver) : TCommLine(driver) {
        lineType_ = kType;
        enabled_ = true;
        ++alive;
    }
    ~FakeLine() override { --alive; }

    bool Init(const TParamList *params) override {
        TCommLine::Init(params);
        return Params().IntValue("Refuse", 0) == 0;
    }
    // kHoldCmd stays in progress until Release: a client's command that a destroy must wait for.
    static constexpr int32_t kHoldCmd = 99;
    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override {
        if (cmd != kHoldCmd) return TCommLine::DoCmd(cmd, p1, p2);
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return 7;
    }
    void AwaitHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int32_t Serve() override {
        ++serves;
        return Note("Serve", 5);
    }
    void Ev_Connect() override { Note("Connect", 0); }
    void Ev_Disconnect() override {
        ++disconnects;
        Note("Disconnect", 0);
    }
    int32_t Ev_ReadPkt(TCommBuff &buffer) override {
        {
            std::lock_guard lock(mutex_);
            packets_.emplace_back(reinterpret_cast<const char *>(buffer.data), static_cast<size_t>(buffer.length));
        }
        return Note("ReadPkt", buffer.length);
    }
    int32_t SendBuf(const uint8_t *, int32_t length) override { return Note("SendBuf", length); }
    void Shutdown() override { Note("Shutdown", 0); }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetTypeDigit(int32_t digit) { typeDigit_ = digit; }

    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The packets Ev_ReadPkt was given, as they were handed over.
    std::vector<std::string> Packets() {
        std::lock_guard lock(mutex_);
        return packets_;
    }

    static std::unique_ptr<TCommLine> Make(TCommDriver &driver) { return std::make_unique<FakeLine>(driver); }
    static void Register() { RegisterLineType(kType, &FakeLine::Make); }
    inline static std::atomic<int> alive{0};
    // Serve and Ev_Disconnect calls of every fake line, counted past the lines' lives.
    inline static std::atomic<int> serves{0};
    inline static std::atomic<int> disconnects{0};

private:
    int32_t Note(const char *call, int32_t answer) {
        std::lock_guard lock(mutex_);
        calls_.emplace_back(call);
        return answer;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::vector<std::string> calls_;
    std::vector<std::string> packets_;
};

}  // namespace lintra::nx::test
