/*
 * Reads the panel into a buffer and closes the connection before judging. It then loads the
 * records into a ConfigImage and compares that with the expected image. Each difference and each
 * unchecked item is shown as a message of its own, followed by one summary. The status depends
 * only on whether any difference was found.
 */
#include "zaltor/app/PanelAudit.h"

#include "zaltor/config/ImageDiff.h"
#include "zaltor/config/sequences/ReadSequence.h"
#include "zaltor/app/BatchTexts.h"
#include "zaltor/shell/connect/CloseConnection.h"

namespace zaltor::app {

using namespace zaltor::shell;

using namespace batch_texts;

ExitStatus auditPanel(EngineContext &ctx, PanelConnection &connection, const ConfigImage &expected, AuditKind kind) {
    RecordBuffer buffer;
    const int read = readPanel(ctx, connection, buffer);
    closeConnection(ctx, connection);
    // A negative read count means the read stopped. The connection is already closed at this
    // point.
    if (read < 0) return ExitStatus::Failed;
    ConfigImage panel;
    panel.loadRecords(buffer);
    const ImageComparison comparison = compareWithPanel(expected, panel);
    // The prefix a calling script picks the differences out by: like the option names, it is
    // the same in every language.
    const std::string_view prefix = kind == AuditKind::Verify ? "verify" : "diff";
    for (const std::string &line : comparison.differences) ctx.ui.showMessage(line, prefix, MessageIcon::Information);
    for (const std::string &line : comparison.notChecked)
        ctx.ui.showMessage(line, i18n::text(START_NotCheckedCaption), MessageIcon::Information);
    const bool same = comparison.differences.empty();
    const std::string summary =
        !same ? i18n::format(START_Differences, {std::to_string(comparison.differences.size())})
              : std::string(i18n::text(kind == AuditKind::Verify ? START_PanelHoldsWritten : START_PanelHoldsDatabase));
    ctx.ui.showMessage(summary, i18n::text(START_ResultCaption), MessageIcon::Information);
    // Items that could not be checked do not fail the audit.
    return same ? ExitStatus::Done : ExitStatus::Failed;
}

}  // namespace zaltor::app
