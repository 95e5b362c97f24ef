#pragma once
// The engine's texts are UTF-8; the widgets take QString.
#include <QString>
#include <string_view>

namespace zaltor::windows {

inline QString qtText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace zaltor::windows
