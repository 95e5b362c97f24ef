#pragma once
// Writing a panel from the site database: its image built from the database, then written.
#include <QSqlDatabase>

#include <optional>

#include "zaltor/config/ConfigImage.h"
#include "zaltor/config/sequences/SequenceResult.h"
#include "zaltor/shell/connect/EngineContext.h"
#include "zaltor/shell/connect/PanelConnection.h"

namespace zaltor {

// The build alone, over an open connection: nothing when `image` holds the panel's
// configuration and the connection is still open; else the result to end with, the connection
// closed (a database error shown with the error caption, a build stopped by an abort without a
// word).
std::optional<SequenceResult> buildPanelImage(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                              const QSqlDatabase &db, int panel, ConfigImage &image);

// The connection is open; it is closed on every path. `image` keeps what was built, for a
// read-back to compare with.
SequenceResult writeFromDatabase(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                 const QSqlDatabase &db, int panel, ConfigImage &image);

}  // namespace zaltor
