#pragma once
// TUseCount: the client commands in progress on a Driver API object, which its destroy waits
// for. A command counts itself in while it finds the object in its table, under TablesLock();
// the destroyer takes the object out of the table first, so no command begins after that, and
// then waits here for those that began. Lines count their own commands; drivers count theirs,
// the lines being created on them and every command of their lines, which use the driver too.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lintra::nx {

class TUseCount {
public:
    void Enter() {
        std::lock_guard lock(mutex_);
        ++users_;
    }
    // Notifies under the lock: once the count is 0 the waiter may delete the object at once.
    void Leave() {
        std::lock_guard lock(mutex_);
        if (--users_ == 0) none_.notify_all();
    }
    void AwaitNone() {
        std::unique_lock lock(mutex_);
        none_.wait(lock, [this] { return users_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable none_;
    int32_t users_ = 0;
};

// One use entered by its holder (under the tables lock); it is left at the end of the scope.
class TUse {
public:
    explicit TUse(TUseCount &count) : count_(count) {}
    ~TUse() { count_.Leave(); }
    TUse(const TUse &) = delete;
    TUse &operator=(const TUse &) = delete;

private:
    TUseCount &count_;
};

}  // namespace lintra::nx
