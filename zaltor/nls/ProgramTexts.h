#pragma once
// The program's name list: every named text of the loader, unit by unit. A language file's
// resource strings redirect exactly these; a line naming anything else is ignored.
#include <span>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::nls {

std::span<const i18n::TNamedText *const> programTexts();

}  // namespace zaltor::nls
