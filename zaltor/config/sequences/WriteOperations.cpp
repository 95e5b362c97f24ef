/*
 * Wraps writeSequence with gauge resets. writeBuiltImage also closes the connection on every path
 * and reports success outside batch mode. writeFromRecords loads records into the image and writes
 * it with neither the close nor the message.
 */
#include "zaltor/config/sequences/WriteOperations.h"

#include "zaltor/config/sequences/SequenceTexts.h"
#include "zaltor/config/sequences/WriteSequence.h"
#include "zaltor/shell/connect/CloseConnection.h"

namespace zaltor {
namespace {

void resetGauge(shell::EngineContext &ctx) {
    if (ctx.gauge) ctx.gauge->setPosition(0);
}

// The sequence reports what it raises itself; this covers a report that raises in turn.
SequenceResult writeWithGauge(shell::EngineContext &ctx, shell::PanelConnection &connection,
                              const ConfigImage &image) {
    resetGauge(ctx);
    try {
        const SequenceResult result = writeSequence(ctx, connection, image);
        resetGauge(ctx);
        return result;
    } catch (...) {
        resetGauge(ctx);
        throw;
    }
}

}  // namespace

SequenceResult writeBuiltImage(shell::EngineContext &ctx, shell::PanelConnection &connection,
                               const ConfigImage &image) {
    SequenceResult result;
    try {
        result = writeWithGauge(ctx, connection, image);
    } catch (...) {
        // The connection is closed before rethrowing, so a raise from the write never leaves it
        // open.
        shell::closeConnection(ctx, connection);
        throw;
    }
    shell::closeConnection(ctx, connection);
    // The message is shown only after closeConnection has returned, and only for a completed
    // write; batch mode gets no message.
    if (result == SequenceResult::Completed && !ctx.state.batchMode)
        ctx.ui.showMessage(i18n::text(sequence_texts::SERV_RS_LoadSucceeded), shell::kMessageCaption,
                           shell::MessageIcon::Information);
    return result;
}

SequenceResult writeFromRecords(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                const RecordBuffer &records, ConfigImage &image) {
    // The image is overwritten by the records and keeps them after the write.
    image.loadRecords(records);
    return writeWithGauge(ctx, connection, image);
}

}  // namespace zaltor
