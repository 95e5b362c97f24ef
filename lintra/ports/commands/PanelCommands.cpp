/*
 * SendPultCommand and SendCmdGetReply are two ways of sending a panel command. Both find the line
 * in LineTable, require a TPanelLine, and build the frame from PanelCommandTable with the panel's
 * own address. SendPultCommand queues the frame on the line. SendCmdGetReply makes a direct
 * exchange that fills the caller's record. A table verdict other than Built is returned as its
 * integer value. A missing line gives 4 from SendPultCommand but -4 from SendCmdGetReply.
 */
#include "lintra/ports/commands/PanelCommands.h"

#include <string>

#include "lintra/ports/CommandTables.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/lines/PanelLine.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {
namespace {

constexpr int kNotOpen = 4;
constexpr size_t kNearlyFull = 50;
constexpr const char *kNotCreated = "SendPultCommand:: Линия не создана";

// The "er=" of the build log line: 1 for a built frame, minus the table's verdict otherwise.
int buildLogCode(CommandCheck check) {
    // For example, a verdict whose value is 3 logs er=-3.
    return check == CommandCheck::Built ? 1 : -static_cast<int>(check);
}

}  // namespace

int SendPultCommand(int line, uint16_t cmd, std::span<const uint8_t> params) {
    const auto port = LineTable::Get(line);
    if (!port) {
        // There is no frame yet, so the log shows the bytes of an empty one.
        LogLineBytes16(line, kNotCreated, PanelFrame{}.bytes, 2);
        return kNotOpen;
    }
    if (port->closed()) {
        LogLineBytes16(line, "SendPultCommand:: Линия закрыта", PanelFrame{}.bytes, 7);
        return kNotOpen;
    }
    const auto panel = std::dynamic_pointer_cast<TPanelLine>(port);
    // A line of another kind answers as if the command were not in the table.
    if (!panel) return static_cast<int>(CommandCheck::NotInTable);

    PanelFrame frame;
    const CommandCheck check = PanelCommandTable::Build(panel->panelAddress(), cmd, params, frame);
    LogLineBytes16(line, "SendPultCommand:: er=" + std::to_string(buildLogCode(check)) + " pr=0",
                   frame.bytes, 7);
    if (check != CommandCheck::Built) return static_cast<int>(check);

    // SendComMsg's result is read as the room left in the queue, and the caller gets it negated.
    // Queued with 12 free, it returns -12 and also logs the warning, since 12 is below 50.
    const int free = port->SendComMsg(frame, 0);
    if (free >= 0 && static_cast<size_t>(free) < kNearlyFull)
        LogLine(line, "1.Очередь на передачу близка к заполнению " + std::to_string(free) + "/p=0", 3);
    return -free;
}

int SendCmdGetReply(int line, uint16_t cmd, std::span<const uint8_t> params, EventRecord &reply) {
    const auto port = LineTable::Get(line);
    if (!port) {
        LogLine(line, kNotCreated, 2);
        return -kNotOpen;
    }
    // Only a panel answers a direct exchange.
    const auto panel = std::dynamic_pointer_cast<TPanelLine>(port);
    if (!panel) return static_cast<int>(CommandCheck::NotInTable);

    PanelFrame frame;
    const CommandCheck check = PanelCommandTable::Build(panel->panelAddress(), cmd, params, frame);
    if (check != CommandCheck::Built) return static_cast<int>(check);
    // SendCmdGetRepl's outcome is not inspected: once the frame is built, 0 comes back.
    panel->SendCmdGetRepl(frame, reply);
    return 0;
}

}  // namespace lintra
