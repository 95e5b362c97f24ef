#pragma once
// THandleTable: the slots behind the Driver API's handles. A handle is a slot number 1..255;
// anything else names nothing and is never used as an index. The caller holds TablesLock()
// around every call.
//
// A new object takes the free number that was let go longest ago, the lowest of those never
// used first: a fresh table gives 1, 2, 3..., and a freed number comes back only once every
// other free number has had its turn. A client or a bridged line still holding the handle of a
// destroyed object therefore meets "no such object" for as long as possible, not a newer object
// that happens to have the same number.
//
// A new object is taken in closed: Find does not see it until Open, so no command reaches an
// object its create has not finished. All and TakeAll see every object, open or not.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lintra::nx {

template <typename T>
class THandleTable {
public:
    static constexpr int32_t kSlots = 255;

    constexpr THandleTable() = default;

    // The object's new handle, or 0 when every slot is taken. The object stays closed.
    int32_t Take(T *object) {
        int32_t chosen = 0;
        for (int32_t handle = 1; handle <= kSlots; ++handle) {
            const size_t at = Index(handle);
            if (slots_[at].object) continue;
            if (chosen == 0 || slots_[at].freedAt < slots_[Index(chosen)].freedAt) chosen = handle;
        }
        if (chosen == 0) return 0;
        slots_[Index(chosen)] = {object, false, slots_[Index(chosen)].freedAt};
        ++count_;
        return chosen;
    }
    // Lets Find see the object, while the slot still holds it.
    void Open(int32_t handle, const T *object) {
        if (!Valid(handle)) return;
        Slot &slot = slots_[Index(handle)];
        if (slot.object == object && object) slot.open = true;
    }
    // Empties the slot only while it still holds this object: a slot emptied by DriversDestroy
    // may already hold a newer object. True when this call emptied it.
    bool Release(int32_t handle, const T *object) {
        if (!Valid(handle)) return false;
        Slot &slot = slots_[Index(handle)];
        if (slot.object != object || !object) return false;
        Free(slot);
        --count_;
        return true;
    }
    // The open object of the handle, or nullptr.
    T *Find(int32_t handle) const {
        if (!Valid(handle)) return nullptr;
        const Slot &slot = slots_[Index(handle)];
        return slot.open ? slot.object : nullptr;
    }
    // What the table holds, open or not, in handle order.
    std::vector<T *> All() const {
        std::vector<T *> objects;
        for (const Slot &slot : slots_) {
            if (slot.object) objects.push_back(slot.object);
        }
        return objects;
    }
    // Empties the table; answers what it held in handle order.
    std::vector<T *> TakeAll() {
        std::vector<T *> objects;
        for (Slot &slot : slots_) {
            if (!slot.object) continue;
            objects.push_back(slot.object);
            Free(slot);
        }
        count_ = 0;
        return objects;
    }
    int32_t Count() const { return count_; }
    // Every number unused again, as in a fresh library; only an empty table forgets.
    void Forget() {
        if (count_ != 0) return;
        for (Slot &slot : slots_) slot.freedAt = 0;
        releases_ = 0;
    }

private:
    struct Slot {
        T *object = nullptr;
        bool open = false;
        uint64_t freedAt = 0;  // the release that emptied it; 0: never used
    };

    static constexpr bool Valid(int32_t handle) { return handle >= 1 && handle <= kSlots; }
    static constexpr size_t Index(int32_t handle) { return static_cast<size_t>(handle - 1); }
    void Free(Slot &slot) { slot = {nullptr, false, ++releases_}; }

    std::array<Slot, kSlots> slots_{};
    int32_t count_ = 0;
    uint64_t releases_ = 0;
};

}  // namespace lintra::nx
