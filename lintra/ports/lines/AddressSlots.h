#pragma once
// TAddressSlots: the 256 panel-address slots of one polling thread's wire (a serial port, or a
// network controller's line). Lines enter and leave at any time; the polling thread holds a
// line busy (its servingMutex) from picking it until the last record of its step is delivered,
// so that leave() returns only once no step of the line runs. The table itself is locked only
// for the pick, never while a step runs or delivers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace lintra {

template <typename Line>
class TAddressSlots {
public:
    // A line picked for a step, busy until this goes.
    struct Held {
        Line *line = nullptr;
        std::unique_lock<std::mutex> busy;
        explicit operator bool() const { return line != nullptr; }
    };

    // False when the address slot is taken by another line.
    bool enter(Line *line, uint8_t address) {
        std::lock_guard lock(mutex_);
        if (slots_[address]) return false;
        slots_[address] = line;
        return true;
    }

    // Frees the line's slot, then waits for a step that picked it before. The lines left.
    int leave(Line *line) {
        int left = 0;
        {
            std::lock_guard lock(mutex_);
            for (auto &slot : slots_)
                if (slot == line) slot = nullptr;
            left = countLocked();
        }
        std::lock_guard wait(line->servingMutex());
        return left;
    }

    int count() const {
        std::lock_guard lock(mutex_);
        return countLocked();
    }

    static constexpr size_t size() { return kSlots; }

    // The line in the slot, held; empty when the slot is.
    Held hold(size_t slot) {
        std::lock_guard lock(mutex_);
        return holdLocked(slot);
    }

    // The next line in cyclic order after the one picked last, held; empty when there is none.
    Held holdNext() {
        std::lock_guard lock(mutex_);
        for (size_t i = 1; i <= kSlots; ++i) {
            const size_t index = (lastPicked_ + i) % kSlots;
            if (slots_[index]) {
                lastPicked_ = index;
                return holdLocked(index);
            }
        }
        return {};
    }

private:
    static constexpr size_t kSlots = 256;

    int countLocked() const {
        int lines = 0;
        for (auto *slot : slots_) lines += slot != nullptr;
        return lines;
    }
    // Only a step of the table's own thread holds a line that is still in its slot, so the try
    // does not fail; it keeps the table out of the lines' lock order, since a client may enter
    // a line into the table from a delivery, while a line is held.
    Held holdLocked(size_t slot) {
        Line *line = slots_[slot];
        if (!line) return {};
        std::unique_lock busy(line->servingMutex(), std::try_to_lock);
        if (!busy) return {};
        return {line, std::move(busy)};
    }

    mutable std::mutex mutex_;
    std::array<Line *, kSlots> slots_{};
    size_t lastPicked_ = 0;
};

}  // namespace lintra
