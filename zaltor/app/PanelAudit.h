#pragma once
// The panel read back and set beside the configuration it should hold: after a write
// (--verify) or against the site database without writing (--diff).
#include "zaltor/config/ConfigImage.h"
#include "zaltor/shell/binding/ExitStatus.h"
#include "zaltor/shell/connect/EngineContext.h"
#include "zaltor/shell/connect/PanelConnection.h"

namespace zaltor::app {

enum class AuditKind {
    Verify,  // `expected` is what the write just sent
    Diff,    // `expected` is what the database gives; nothing was written
};

// Reads the panel over the open connection, which is closed on every path, and shows each
// difference as a line of its own ("verify: ..." or "diff: ..."), then what could not be
// checked and a closing summary. Done when nothing differs; Failed on a difference or when the
// read stopped (it has said why).
shell::ExitStatus auditPanel(shell::EngineContext &ctx, shell::PanelConnection &connection, const ConfigImage &expected, AuditKind kind);

}  // namespace zaltor::app
