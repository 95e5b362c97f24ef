/*
 * Holds the console's connect and disconnect notes and messages, the command captions that
 * kCommands in OperatorCommands.cpp points to, and the two echo formats that consoleEcho fills.
 */
#pragma once
// The connection console's notes and messages, and the operator commands' captions and echo
// (the setup window shows the same captions).
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::console::texts {

inline constexpr std::string_view kTextModule = "Console";

// CHOIS_CommandEcho takes only the caption. CHOIS_ZoneCommandEcho takes the caption and then the
// zone text, so the caption "Снять с охраны" with zone "3" gives "=> Снять с охраны - зона 3".
#define ZALTOR_CONSOLE_TEXTS(X)                     \
    X(CHOIS_ConnectEcho, "=> установить связь")     \
    X(CHOIS_Connected, "Связь установлена")         \
    X(CHOIS_ConnectedMessage, "Связь установлена!") \
    X(CHOIS_NotConnected, "Нет связи")              \
    X(CHOIS_NotConnectedMessage, "Нет связи!")      \
    X(CHOIS_DisconnectEcho, "=> Завершить связь")   \
    X(CHOIS_Disconnected, "связь завершена")        \
    X(CHOIS_StartPolling, "Восстановить опрос")     \
    X(CHOIS_StopPolling, "Остановить опрос")        \
    X(CHOIS_SetTime, "Установить время")            \
    X(CHOIS_ZoneInfo, "Инф. о зоне")                \
    X(CHOIS_GuardOn, "Поставить на охр.")           \
    X(CHOIS_GuardOff, "Снять с охраны")             \
    X(CHOIS_StopAlarm, "Снять тревогу")             \
    X(CHOIS_ResetBuffer, "Сброс буфера")            \
    X(CHOIS_CommandEcho, "=> %1")                   \
    X(CHOIS_ZoneCommandEcho, "=> %1 - зона %2")
ZALTOR_NAMED_TEXTS(ZALTOR_CONSOLE_TEXTS)

}  // namespace zaltor::console::texts
