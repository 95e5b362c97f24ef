/*
 * Builds a panel's image from the site database and, when the build succeeds, writes it through
 * writeBuiltImage. A build that does not succeed closes the connection and maps its status to the
 * result the operation ends with.
 */
#include "zaltor/config/sequences/WriteFromDatabase.h"

#include "zaltor/config/dbbuild/DbBuild.h"
#include "zaltor/config/sequences/WriteOperations.h"
#include "zaltor/shell/connect/CloseConnection.h"

namespace zaltor {

std::optional<SequenceResult> buildPanelImage(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                              const QSqlDatabase &db, int panel, ConfigImage &image) {
    const dbbuild::BuildResult built = dbbuild::buildFromDatabase(db, panel, image, ctx.ui, ctx.state);
    // A successful build leaves the connection open for the write that follows.
    if (built.status == dbbuild::BuildStatus::kBuilt) return std::nullopt;
    if (built.status == dbbuild::BuildStatus::kDatabaseError)
        ctx.ui.showMessage(built.error.toStdString(), shell::kErrorCaption, shell::MessageIcon::Error);
    shell::closeConnection(ctx, connection);
    // kStopped maps to Aborted; every other status that is not kBuilt, kDatabaseError included,
    // maps to DatabaseError.
    return built.status == dbbuild::BuildStatus::kStopped ? SequenceResult::Aborted : SequenceResult::DatabaseError;
}

SequenceResult writeFromDatabase(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                 const QSqlDatabase &db, int panel, ConfigImage &image) {
    if (const std::optional<SequenceResult> end = buildPanelImage(ctx, connection, db, panel, image)) return *end;
    return writeBuiltImage(ctx, connection, image);
}

}  // namespace zaltor
