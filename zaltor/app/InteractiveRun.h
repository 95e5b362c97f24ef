#pragma once
// The loader with its windows: `zaltor` or `zaltor ALIAS`. The application object exists.
#include <optional>

#include "zaltor/i18n/LanguageFile.h"
#include "zaltor/shell/binding/CommandLine.h"
#include "zaltor/shell/binding/ExitStatus.h"

namespace zaltor::app {

// `language`, the file whose resource strings are installed already, translates every window.
shell::ExitStatus runInteractive(const shell::CommandLine &command, const std::optional<i18n::LanguageFile> &language);

// Three or more positional arguments: the usage message in a box where there is a display,
// on standard error always.
void showParameterFormatMessage(bool display);

}  // namespace zaltor::app
