#pragma once
// TPanelLine: what the panel exports ask of a panel line, whether its panel hangs on a serial
// port or lies behind a line of a network controller.
#include <cstdint>
#include <string>

#include "lintra/ports/EventRecord.h"
#include "lintra/ports/PanelFrame.h"

namespace lintra {

class TPanelLine {
public:
    virtual ~TPanelLine() = default;

    virtual uint8_t panelAddress() const = 0;
    // The direct exchange on the caller's thread; reply is always filled (code 0x65 when no
    // answer came).
    virtual void SendCmdGetRepl(const PanelFrame &command, EventRecord &reply) = 0;
    // ResetPultBuffer: the next message or status answer makes the requested number current.
    virtual void RequestReset() = 0;
    // Names the wire the panel is on, so that two port strings for one wire compare equal
    // (a device path, or the network-controller line).
    virtual std::string wireKey() const = 0;
};

}  // namespace lintra
