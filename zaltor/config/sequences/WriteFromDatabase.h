#pragma once
// Writing a panel from the site database: its image built from the database, then written.
#include <QSqlDatabase>

#include "zaltor/config/ConfigImage.h"
#include "zaltor/config/sequences/SequenceResult.h"
#include "zaltor/shell/connect/EngineContext.h"
#include "zaltor/shell/connect/PanelConnection.h"

namespace zaltor {

// The connection is open; it is closed on every path. A database error is shown with the error
// caption; a build stopped by an abort answers Aborted without a word. `image` keeps what was
// built, for a read-back to compare with.
SequenceResult writeFromDatabase(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                 const QSqlDatabase &db, int panel, ConfigImage &image);

}  // namespace zaltor
