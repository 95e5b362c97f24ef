/*
 * Turns a load result into the reasons its records must not be written, joined by "; ", or empty
 * text when they may be.
 */
#include "zaltor/config/ConfigFile.h"
#include "zaltor/config/ConfigFileTexts.h"

namespace zaltor {
namespace {

// Enough lines to find the first faults; a file broken throughout does not flood the message.
constexpr size_t kLinesShown = 10;

std::string lineList(const std::vector<uint64_t> &lines) {
    std::string list;
    // With 12 skipped lines, the first ten are listed and then ", ...".
    for (size_t i = 0; i < lines.size() && i < kLinesShown; ++i) list += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kLinesShown) list += ", ...";
    return list;
}

}  // namespace

std::string loadWriteRefusal(const ConfigFileLoad &load, bool force) {
    // An unreadable file or a full buffer refuses even under force.
    if (!load.ok) return load.stopReason;
    if (force) return {};
    std::vector<std::string> reasons;
    if (!load.complete)
        reasons.push_back(i18n::format(configfile_texts::SERV_RS_ReadInPart,
                                       {std::to_string(load.stopOffset), load.stopReason}));
    if (!load.skippedLines.empty())
        reasons.push_back(i18n::format(configfile_texts::SERV_RS_ElementsSkipped,
                                       {std::to_string(load.skippedLines.size()), lineList(load.skippedLines)}));
    if (load.recordsBuilt == 0) reasons.push_back(std::string(i18n::text(configfile_texts::SERV_RS_NoRecords)));
    std::string text;
    for (const std::string &reason : reasons) text += (text.empty() ? "" : "; ") + reason;
    return text;
}

}  // namespace zaltor
