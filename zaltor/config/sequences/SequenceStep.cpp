/*
 * Helpers shared by the read and write sequences: text lookups for step messages, the
 * flag-then-command step, an exception guard, and the copy of a reply into a command record.
 */
#include "zaltor/config/sequences/SequenceStep.h"

#include <algorithm>
#include <iterator>
#include <exception>

#include "zaltor/config/sequences/SequenceTexts.h"
#include "zaltor/shell/connect/CloseConnection.h"

namespace zaltor {

std::string current(const i18n::TNamedText &text) { return std::string(i18n::text(text)); }

std::string withNumber(const i18n::TNamedText &text, int number) {
    return i18n::format(text, {std::to_string(number)});
}

// With number 7 this is the text with 7 in place of %1, followed by ". ".
std::string numbered(const i18n::TNamedText &text, int number) { return withNumber(text, number) + ". "; }

std::optional<SequenceResult> runStep(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                      const PlannedStep &step, LintraEventRecord &reply) {
    // Only an abort closes the connection here; a failed command returns Failed and leaves the
    // connection as commandStep left it.
    if (step.checksFlag && !ctx.state.operation) {
        shell::closeConnection(ctx, connection);
        return SequenceResult::Aborted;
    }
    if (shell::commandStep(ctx, connection, step.command, step.texts, reply) != 0) return SequenceResult::Failed;
    return std::nullopt;
}

SequenceResult guardSequence(shell::EngineContext &ctx, shell::PanelConnection &connection,
                             const std::function<SequenceResult()> &sequence) {
    try {
        // Only std::exception is caught; any other exception passes through to the caller with the
        // connection untouched.
        return sequence();
    } catch (const std::exception &) {
        ctx.ui.showMessage(withNumber(sequence_texts::SERV_RS_LineError, connection.line), shell::kMessageCaption,
                           shell::MessageIcon::Information);
        shell::closeConnection(ctx, connection);
        return SequenceResult::Failed;
    }
}

CommandRecord toCommandRecord(const LintraEventRecord &reply) {
    CommandRecord record;
    record.line = reply.line;
    record.address = reply.address;
    record.code = reply.code;
    record.month = reply.month;
    record.day = reply.day;
    record.hour = reply.hour;
    record.minute = reply.minute;
    record.dataCount = reply.data_length;
    // The whole data array is copied whatever data_length says; dataCount tells which of those
    // bytes count.
    std::copy(std::begin(reply.data), std::end(reply.data), record.data);
    return record;
}

}  // namespace zaltor
