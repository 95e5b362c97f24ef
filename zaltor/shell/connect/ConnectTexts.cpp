#include "zaltor/shell/connect/ConnectTexts.h"

#include <ctime>

namespace zaltor::shell {

std::string localDateTime(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &tm);
    return text;
}

std::string startFailureText(int32_t result) {
    const std::string text = "Нет связи с панелью.";
    switch (result) {
    case -4: return text + "Не удается открыть СОМ-порт";
    case -2: return text + "Неверные параметры";
    case -1: return text + "Линия занята";
    default: return text;
    }
}

}  // namespace zaltor::shell
