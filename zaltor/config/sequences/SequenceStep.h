#pragma once
// One command of a configuration sequence and the rules every sequence runs it by.
#include <functional>
#include <optional>
#include <string>

#include "zaltor/config/ConfigImage.h"
#include "zaltor/config/ConfigRecord.h"
#include "zaltor/config/sequences/SequenceResult.h"
#include "zaltor/i18n/NamedText.h"
#include "zaltor/shell/connect/CommandStep.h"

namespace zaltor {

inline constexpr int kPollSlots = ConfigImage::kPollSlots;

struct PlannedStep {
    shell::PanelCommand command;
    shell::StepTexts texts;
    bool checksFlag = false;  // the operation flag is tested before the command
};

// A named text in its current language, as a step keeps it.
std::string current(const i18n::TNamedText &text);
// The text in its current language with the number in place of its %1.
std::string withNumber(const i18n::TNamedText &text, int number);
// The error text of a numbered item: withNumber + ". ".
std::string numbered(const i18n::TNamedText &text, int number);

// Tests the flag where the step asks for it (a cleared flag closes the connection) and runs the
// command step. nullopt: go on; otherwise how the sequence ends.
std::optional<SequenceResult> runStep(shell::EngineContext &ctx, shell::PanelConnection &connection,
                                      const PlannedStep &step, LintraEventRecord &reply);

// Runs a sequence; an exception outside its command steps reports the error on the line,
// closes the connection and fails the sequence.
SequenceResult guardSequence(shell::EngineContext &ctx, shell::PanelConnection &connection,
                             const std::function<SequenceResult()> &sequence);

// The reply as the 24-byte command record that records are made from.
CommandRecord toCommandRecord(const LintraEventRecord &reply);

}  // namespace zaltor
