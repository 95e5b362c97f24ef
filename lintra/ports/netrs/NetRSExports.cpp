// The start exports of panel lines behind a TCP serial gateway.
#include <memory>
#include <string>

#include "lintra/include/lintra.h"
#include "lintra/host/ExportGuard.h"
#include "lintra/ports/lines/StartLine.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/netrs/NetRSControl.h"
#include "lintra/runtime/CommonProc.h"

LINTRA_API int32_t StartNetRS(int32_t line, const char *port, intptr_t wnd, uint16_t addr) {
    return lintra::host::Guarded("StartNetRS", lintra::kStartCannotOpen, [&] {
        // A null port is logged as empty and then rejected by the check below.
        const std::string portName = port ? port : "";
        lintra::LogMain("StartNetRS( " + std::to_string(line) + ", " + portName + ", " + std::to_string(wnd) + ", " +
                            std::to_string(addr) + " )",
                        6);
        // The address must fit the frame's one address byte; for example, 0x100 gives
        // kStartCannotOpen.
        if (!lintra::IsLineNumber(line) || !port || addr > 0xFF) return lintra::kStartCannotOpen;
        return lintra::StartLineObject(line, portName, wnd, [&] {
            // The line gets the default steady clock.
            return std::make_shared<lintra::TNetRSLCBControl>(line, static_cast<uint8_t>(addr));
        });
    });
}

LINTRA_API int32_t StartNetRSNew(int32_t line, const char *port, uint16_t addr) {
    return lintra::host::Guarded("StartNetRSNew", lintra::kStartCannotOpen, [&] {
        lintra::LogMain(
            "StartNetRSNew(" + std::to_string(line) + ", " + (port ? port : "") + ", " + std::to_string(addr) + ")", 6);
        // StartNetRSNew is StartNetRS with wnd 0, and its call runs inside its own guard.
        return StartNetRS(line, port, 0, addr);
    });
}
