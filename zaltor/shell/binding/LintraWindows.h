#pragma once
// The library's stand-ins for windows and message boxes, which the windows of the loader use:
// a record notification window, and a handler for the texts the library would show in a box.
#include <cstdint>

#include "lintra/include/lintra.h"

namespace zaltor::shell {

class TLintraWindows {
public:
    virtual ~TLintraWindows() = default;
    // A handle to pass as Wnd, or 0 when the library cannot deliver to windows.
    virtual intptr_t RegisterWindow(LintraWindowProc proc, void *context) = 0;
    // After it returns, proc is no longer called.
    virtual void UnregisterWindow(intptr_t wnd) = 0;
    virtual void SetMessageBoxHandler(LintraMessageBoxHandler handler) = 0;
};

}  // namespace zaltor::shell
