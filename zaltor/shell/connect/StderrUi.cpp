/*
 * Batch-mode interface: writes messages and progress as lines to a stream and answers every yes/no
 * question with the fixed answer given at construction.
 */
#include "zaltor/shell/connect/StderrUi.h"

#include <ostream>

#include "zaltor/shell/connect/EngineTexts.h"
#include "zaltor/shell/connect/ProgressText.h"

namespace zaltor::shell {

StderrUi::StderrUi(std::ostream &out, bool yesNoAnswer) : out_(out), yesNoAnswer_(yesNoAnswer) {}

void StderrUi::showMessage(std::string_view text, std::string_view caption, MessageIcon) {
    // The icon is dropped; std::endl flushes each line as it is written.
    out_ << caption << ": " << text << std::endl;
}

void StderrUi::progress(int number, std::string_view text) { out_ << progressLine(number, text) << std::endl; }

bool StderrUi::askYesNo(std::string_view text, std::string_view caption) {
    // Echoes the fixed answer after the question, so the output shows what the run decided.
    out_ << caption << ": " << text << " " << i18n::text(yesNoAnswer_ ? engine_texts::SERV_RS_Yes : engine_texts::SERV_RS_No) << std::endl;
    return yesNoAnswer_;
}

}  // namespace zaltor::shell
