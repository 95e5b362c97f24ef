/*
 * Implements the bounded ring queue with a slot vector of fixed size and read and write indices
 * wrapped by Advance. count_ and free_ move together, so they always sum to the capacity. Every
 * public operation holds lock_ through Hold, and Get calls Peek and Clear calls Get while already
 * holding it, which relies on the lock being re-entrant. Put sets added_ and Get sets removed_,
 * and the waiting methods sleep on these for a single retry.
 */
#include "lintra/runtime/DumbQueue.h"

#include <algorithm>
#include <cstring>

namespace lintra {

namespace {

// Holds a TIPCMutex for a scope (infinite wait).
class Hold {
public:
    // Releases only if Acquire reported success.
    explicit Hold(TIPCMutex &mutex) : mutex_(mutex), held_(mutex.Acquire()) {}
    ~Hold() {
        if (held_) mutex_.Release();
    }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    TIPCMutex &mutex_;
    bool held_;
};

// With capacity 3 an index runs 0, 1, 2, 0.
int Advance(int index, int capacity) { return index + 1 == capacity ? 0 : index + 1; }

}  // namespace

// A negative capacity becomes 0, giving a queue whose every Put fails.
TDumbQueue::TDumbQueue(int capacity) : capacity_(std::max(capacity, 0)), free_(capacity_) {
    slots_.reserve(static_cast<size_t>(capacity_));
    for (int i = 0; i < capacity_; ++i) slots_.push_back({i, 0});
}

// Virtual calls from here reach the base GetItem, which only discards: what a subclass keeps
// elsewhere is its own to free.
TDumbQueue::~TDumbQueue() { Clear(); }

bool TDumbQueue::PutItem(int slot, const void *item) {
    if (item == nullptr) return false;
    std::memcpy(&slots_[static_cast<size_t>(slot)].value, item, sizeof(uint32_t));
    return true;
}

bool TDumbQueue::GetItem(int slot, void *destination) {
    if (destination != nullptr) {
        std::memcpy(destination, &slots_[static_cast<size_t>(slot)].value, sizeof(uint32_t));
    }
    return true;
}

bool TDumbQueue::Put(const void *item) {
    Hold hold(lock_);
    // Indices and counters move only after the item is stored, so a refused item leaves the queue
    // unchanged.
    if (free_ < 1 || !PutItem(writeIndex_, item)) return false;
    writeIndex_ = Advance(writeIndex_, capacity_);
    ++count_;
    --free_;
    added_.SetEvent();
    return true;
}

bool TDumbQueue::Peek(void *destination) {
    Hold hold(lock_);
    return count_ >= 1 && GetItem(readIndex_, destination);
}

bool TDumbQueue::Get(void *destination) {
    Hold hold(lock_);
    if (!Peek(destination)) return false;
    readIndex_ = Advance(readIndex_, capacity_);
    --count_;
    ++free_;
    removed_.SetEvent();
    return true;
}

// The wait's outcome is ignored; another caller may fill the freed slot first, and then the second
// Put fails too.
bool TDumbQueue::PutWait(const void *item, uint32_t timeoutMs) {
    if (Put(item)) return true;
    removed_.WaitFor(timeoutMs);
    return Put(item);
}

bool TDumbQueue::GetWait(void *destination, uint32_t timeoutMs) {
    if (Get(destination)) return true;
    added_.WaitFor(timeoutMs);
    return Get(destination);
}

bool TDumbQueue::AwaitItem(uint32_t timeoutMs) {
    if (Count() > 0) return true;
    added_.WaitFor(timeoutMs);
    return Count() > 0;
}

void TDumbQueue::Clear() {
    Hold hold(lock_);
    while (Get(nullptr)) {
    }
}

int TDumbQueue::ReadLocked(const int &field) {
    Hold hold(lock_);
    return field;
}

}  // namespace lintra
