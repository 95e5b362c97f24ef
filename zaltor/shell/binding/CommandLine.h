#pragma once
// The loader's command line: `zaltor [ALIAS [N]]` as the site's programs call it, plus options
// that begin with "--" and so never change how ALIAS and N are counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaltor/shell/binding/MessageCaptions.h"
#include "zaltor/shell/binding/StartTexts.h"

namespace zaltor::shell {

enum class StartMode {
    Interactive,  // no positional argument, or the alias alone
    Batch,        // alias and panel number: write that panel and end
    Help,
    Version,
    Refused,      // wrong command line: show `problem` and the usage, end with ExitStatus::Usage
};

struct CommandLine {
    StartMode mode = StartMode::Interactive;
    std::optional<std::string> alias;
    int32_t panel = 0;  // N of the panel's CTAB row; batch only
    // Batch only.
    bool verify = false;
    bool diff = false;  // read the panel and compare it with the database; nothing is written
    bool force = false;
    std::optional<std::string> saveFile;
    std::optional<std::string> loadFile;
    std::string problem;  // Refused only: one text for the user
    // Refused only: too many arguments typed by a person (no option, no panel number), shown
    // in a box where there is a display. A command line that holds a panel number or an
    // option comes from a program, which must never wait for a box to be closed.
    bool usageBox = false;
    bool operator==(const CommandLine &) const = default;
};

// The message of three or more positional arguments, under kParameterFormatCaption with the
// information icon; both in the current language.
inline constexpr const i18n::TNamedText &kParameterFormatMessage = start_texts::START_ParameterFormat;
inline constexpr const i18n::TNamedText &kParameterFormatCaption = captions::SERV_RS_MessageCaption;

// args without the program name.
CommandLine parseCommandLine(const std::vector<std::string> &args);

// A panel number as typed: optional sign and decimal digits within 32 bits, nothing else.
std::optional<int32_t> parsePanelNumber(std::string_view text);

// What a panel number that is not an integer is reported as.
std::string panelNumberProblem(std::string_view text);

// The text of --help, also shown after a refused command line.
std::string usageText();

}  // namespace zaltor::shell
