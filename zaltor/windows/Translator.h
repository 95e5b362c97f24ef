#pragma once
// A language file applied to a window: the section of its class ("T" + the window's object
// name, as the window classes are named) sets the captions, hints, item lists and column titles
// of the window and of the children its paths name. A path that does not resolve is skipped.
#include <QWidget>

#include "zaltor/i18n/LanguageFile.h"

namespace zaltor::windows {

void translateWindow(QWidget &window, const i18n::LanguageFile &file);

}  // namespace zaltor::windows
