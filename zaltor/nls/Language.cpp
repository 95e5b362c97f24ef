/*
 * Finds the language file, loads it, and installs its resource strings over the program's named
 * texts.
 */
#include "zaltor/nls/Language.h"

#include "zaltor/i18n/LanguageSearch.h"
#include "zaltor/i18n/ResourceStrings.h"
#include "zaltor/nls/ProgramTexts.h"

namespace zaltor::nls {

std::optional<i18n::LanguageFile> loadLanguage() {
    const std::optional<i18n::LanguageLocation> found = i18n::findLanguageFile();
    if (!found) return std::nullopt;
    std::optional<i18n::LanguageFile> file = i18n::LanguageFile::load(found->file);
    // Texts change only when the file loads; a located but unreadable file returns nullopt.
    if (file) installLanguage(*file);
    return file;
}

// Can also be called alone, with a file that is already loaded.
void installLanguage(const i18n::LanguageFile &file) {
    i18n::installTexts(programTexts(), i18n::ResourceStrings::parse(file.text()));
}

}  // namespace zaltor::nls
