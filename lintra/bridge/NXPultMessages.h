#pragma once
// What a message of a T2 network-controller line means to the panels behind it: a panel frame
// (answers and panel messages), a unit or line gone or back (frames of the library's own codes
// 0x62, 0x65, 0x66), or nothing. Pure: the caller fetches the message and writes the log lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lintra/nx/NXMsg.h"
#include "lintra/ports/PanelFrame.h"

namespace lintra::bridge {

struct TNXPultMessage {
    int32_t result = 0;  // the CD_GetMsg result, or 0 when the message means nothing to the panels
    PanelFrame frame;    // bytes 0 and 2 stay 0 unless the message sets them
    // GetMsgInt's log lines for the message; the first carries a dump of the frame when dumpFrame.
    std::vector<std::string> log;
    bool dumpFrame = false;
};

// The frame an answer or message of a panel or a unit carries. A frame is at most 15 bytes:
// longer data is no frame, and cutting it could make its head pass for a whole frame, so such
// data gives nothing, as does a negative count. Data bytes beyond count are never read.
std::optional<PanelFrame> FrameOfNXData(const nx::TNXMsg &msg);

// Maps a message CD_GetMsg answered with result (> 0) as the panel side reads it. A unit event
// without data names no unit and gives nothing, as does a code the panels do not know.
TNXPultMessage MapPultMessage(const nx::TNXMsg &msg, int32_t result);

}  // namespace lintra::bridge
