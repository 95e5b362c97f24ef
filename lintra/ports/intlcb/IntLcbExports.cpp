// The start exports of intelligent line-controller lines: StartIntCom on a serial port or
// behind a line of a network controller, StartNetCom behind a TCP gateway, and their variants
// without a window.
#include <functional>
#include <memory>
#include <string>

#include "lintra/include/lintra.h"
#include "lintra/host/ExportGuard.h"
#include "lintra/ports/intlcb/IntLcbControl.h"
#include "lintra/ports/intlcb/NetLcbControl.h"
#include "lintra/ports/lines/BridgedLines.h"
#include "lintra/ports/lines/StartLine.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {
namespace {

using LineFactory = std::function<std::shared_ptr<TPortControl>(int line, const std::string &port)>;

// name is the export as the logs write it.
int StartIntLcbLine(const char *name, int32_t line, const char *port, intptr_t wnd, const LineFactory &make) {
    // kStartCannotOpen is the result host::Guarded is given for this export.
    return host::Guarded(name, kStartCannotOpen, [&] {
        // A null port is logged as an empty name before it is refused below.
        const std::string portName = port ? port : "";
        LogMain(std::string(name) + "( " + std::to_string(line) + ", " + portName + ", " + std::to_string(wnd) + " )",
                6);
        if (!port) return kStartCannotOpen;
        // The line object is made only inside StartLineObject, through this factory; the window
        // handle and export name go along with it.
        return StartLineObject(line, portName, wnd, [&] { return make(line, portName); }, name);
    });
}

std::shared_ptr<TPortControl> serialLine(int line, const std::string &port) {
    // A port name that names a bridged wire gets a bridged controller in place of a serial one.
    if (BridgedWireOf(port)) return MakeBridgedController(line);
    return std::make_shared<TIntLCBControl>(line);
}
// The port name is unused here; TNetLCBControl is built from the line number alone.
std::shared_ptr<TPortControl> netLine(int line, const std::string &) { return std::make_shared<TNetLCBControl>(line); }

}  // namespace
}  // namespace lintra

using namespace lintra;

extern "C" {

LINTRA_API int32_t StartIntCom(int32_t line, const char *port, intptr_t wnd) {
    return StartIntLcbLine("StartIntCom", line, port, wnd, serialLine);
}

LINTRA_API int32_t StartIntComNew(int32_t line, const char *port) {
    return host::Guarded("StartIntComNew", kStartCannotOpen, [&] {
        LogMain("StartIntComNew(" + std::to_string(line) + ", " + (port ? port : "") + ")", 6);
        // The New variant logs its own entry and then starts as StartIntCom with no window, so the
        // later log lines name StartIntCom.
        return StartIntLcbLine("StartIntCom", line, port, 0, serialLine);
    });
}

LINTRA_API int32_t StartNetCom(int32_t line, const char *port, intptr_t wnd) {
    return StartIntLcbLine("StartNetCom", line, port, wnd, netLine);
}

LINTRA_API int32_t StartNetComNew(int32_t line, const char *port) {
    return host::Guarded("StartNetComNew", kStartCannotOpen, [&] {
        LogMain("StartNetComNew(" + std::to_string(line) + ", " + (port ? port : "") + ")", 6);
        // As with StartIntComNew, the window is 0 and the logs then carry StartNetCom's name.
        return StartIntLcbLine("StartNetCom", line, port, 0, netLine);
    });
}

}  // extern "C"
