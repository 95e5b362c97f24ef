#pragma once
// What a panel connection tells the operator and its log: the time it starts, and why the line
// would not open.
#include <cstdint>
#include <string>

namespace zaltor::shell {

// dd.mm.yyyy hh:mm:ss in local time.
std::string localDateTime(int64_t seconds);

// "Нет связи с панелью." and the reason for StartPanel's answer (none for an answer without
// one), in the current language.
std::string startFailureText(int32_t result);

}  // namespace zaltor::shell
