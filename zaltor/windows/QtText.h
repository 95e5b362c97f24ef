#pragma once
// The engine's texts are UTF-8; the widgets take QString.
#include <QString>
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows {

inline QString qtText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
// A named text in its current language.
inline QString qtText(const i18n::TNamedText &named) { return qtText(i18n::text(named)); }

}  // namespace zaltor::windows
