/*
 * Reads the panel into the buffer and, when anything came back, saves the records to the named
 * file. The gauge is reset before and after the read, and an abort, an empty or failed read and a
 * failed save each end the operation with their own result.
 */
#include "zaltor/config/sequences/SavePanelToFile.h"

#include "zaltor/config/ConfigFile.h"
#include "zaltor/config/sequences/ReadSequence.h"
#include "zaltor/config/sequences/SequenceTexts.h"

namespace zaltor {

SequenceResult savePanelToFile(shell::EngineContext &ctx, shell::PanelConnection &connection, RecordBuffer &buffer,
                               const std::string &fileName) {
    if (ctx.gauge) ctx.gauge->setPosition(0);
    const int bytes = readPanel(ctx, connection, buffer);
    if (ctx.gauge) ctx.gauge->setPosition(0);
    // The flag is tested before the byte count so that an aborted read is not reported as a lost
    // link.
    if (!ctx.state.operation) return SequenceResult::Aborted;
    // bytes is -1 for any read that did not complete and 0 for a completed read with no bytes;
    // both show the no-link message.
    if (bytes < 1) {
        ctx.ui.showMessage(i18n::text(sequence_texts::SERV_RS_PanelReadNoLink), shell::kMessageCaption,
                           shell::MessageIcon::Information);
        return SequenceResult::Failed;
    }
    if (!saveConfigFile(buffer, fileName)) {
        ctx.ui.showMessage(i18n::format(sequence_texts::SERV_RS_FileWriteError, {fileName}), shell::kErrorCaption,
                           shell::MessageIcon::Error);
        return SequenceResult::Failed;
    }
    return SequenceResult::Completed;
}

}  // namespace zaltor
