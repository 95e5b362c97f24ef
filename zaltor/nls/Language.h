#pragma once
// The program's language: the language file found where the site keeps it (LanguageSearch.h),
// its resource strings installed over the program's named texts. The windows are translated
// from the same file as they are made.
#include <optional>

#include "zaltor/i18n/LanguageFile.h"

namespace zaltor::nls {

// Without a readable file nothing changes and nullopt comes back. Called once at start-up,
// before any thread that shows a text runs.
std::optional<i18n::LanguageFile> loadLanguage();

// The file's resource strings over the program's name list; the rest built-in.
void installLanguage(const i18n::LanguageFile &file);

}  // namespace zaltor::nls
