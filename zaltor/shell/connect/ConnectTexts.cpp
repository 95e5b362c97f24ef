/*
 * Formats the log's connection timestamp in local time, and builds the no-connection message with
 * a reason chosen from StartPanel's result.
 */
#include "zaltor/shell/connect/ConnectTexts.h"

#include <ctime>

#include "zaltor/shell/connect/EngineTexts.h"

namespace zaltor::shell {

std::string localDateTime(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    // The 19 characters of the format fit the 32-byte buffer.
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &tm);
    return text;
}

std::string startFailureText(int32_t result) {
    using namespace engine_texts;
    std::string text(i18n::text(SERV_RS_NoConnection));
    // The reason is appended straight after the base text; any other result, including 0 and -3,
    // gives the base text alone.
    switch (result) {
    case -4: return text + std::string(i18n::text(SERV_RS_PortNotOpened));
    case -2: return text + std::string(i18n::text(SERV_RS_WrongParameters));
    case -1: return text + std::string(i18n::text(SERV_RS_LineBusy));
    default: return text;
    }
}

}  // namespace zaltor::shell
