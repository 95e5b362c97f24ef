#pragma once
// The run-time texts of the controller setup window: its lists' column titles, the notes in the
// described pane and the outcome of a connection.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows::config_texts {

inline constexpr std::string_view kTextModule = "ConfigForm";
#define ZALTOR_CONFIG_FORM_TEXTS(X)                   \
    X(IDS_ColKind, "тип")                             \
    X(IDS_ColAddress, "адрес")                        \
    X(IDS_ColParameter, "параметр")                   \
    X(IDS_ColValue, "значение")                       \
    X(IDS_NoteConnect, "=> Установить связь")         \
    X(IDS_Connected, "Связь установлена!")            \
    X(IDS_NotConnected, "Нет связи!")                 \
    X(IDS_NoteDisconnect, "=> Завершить связь")       \
    X(IDS_Disconnected, "Связь завершена")            \
    X(IDS_ZoneEcho, " - зона %1")
ZALTOR_NAMED_TEXTS(ZALTOR_CONFIG_FORM_TEXTS)

}  // namespace zaltor::windows::config_texts
