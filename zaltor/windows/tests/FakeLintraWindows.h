#pragma once
// The library's window registry as the windows' tests see it: the registered procedures are
// kept, so a test delivers records to a window as the library's polling thread would.
#include <cstring>
#include <map>

#include "zaltor/console/EventRecord.h"
#include "zaltor/shell/binding/LintraWindows.h"

namespace zaltor::testing {

class FakeLintraWindows final : public shell::TLintraWindows {
public:
    intptr_t RegisterWindow(LintraWindowProc proc, void *context) override {
        if (proc == nullptr) return 0;
        windows_[++last_] = {proc, context};
        return last_;
    }
    void UnregisterWindow(intptr_t wnd) override { windows_.erase(wnd); }
    void SetMessageBoxHandler(LintraMessageBoxHandler handler) override { messageBoxHandler = handler; }

    // Sends message 1124 with the record to the window, as the library does.
    void deliver(intptr_t wnd, const console::EventRecord &record) const {
        auto found = windows_.find(wnd);
        if (found == windows_.end()) return;
        found->second.proc(found->second.context, 1124, 0, reinterpret_cast<intptr_t>(&record));
    }
    bool registered(intptr_t wnd) const { return windows_.count(wnd) != 0; }
    size_t count() const { return windows_.size(); }

    LintraMessageBoxHandler messageBoxHandler = nullptr;

private:
    struct Window {
        LintraWindowProc proc;
        void *context;
    };
    std::map<intptr_t, Window> windows_;
    intptr_t last_ = 0;
};

}  // namespace zaltor::testing
