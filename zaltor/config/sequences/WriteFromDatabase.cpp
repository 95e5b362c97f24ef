#include "zaltor/config/sequences/WriteFromDatabase.h"

#include "zaltor/config/dbbuild/DbBuild.h"
#include "zaltor/config/sequences/WriteOperations.h"
#include "zaltor/shell/connect/CloseConnection.h"

namespace zaltor {

SequenceResult writeFromDatabase(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                 const QSqlDatabase &db, int panel, ConfigImage &image) {
    const dbbuild::BuildResult built = dbbuild::buildFromDatabase(db, panel, image, ctx.ui, ctx.state);
    if (built.status == dbbuild::BuildStatus::kBuilt) return writeBuiltImage(ctx, connection, image);
    if (built.status == dbbuild::BuildStatus::kDatabaseError)
        ctx.ui.showMessage(built.error.toStdString(), shell::kErrorCaption, shell::MessageIcon::Error);
    shell::closeConnection(ctx, connection);
    return built.status == dbbuild::BuildStatus::kStopped ? SequenceResult::Aborted : SequenceResult::DatabaseError;
}

}  // namespace zaltor
