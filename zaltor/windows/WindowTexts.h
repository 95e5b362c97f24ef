#pragma once
// The run-time texts of the common windows: the login and value dialogs, the start-up alias,
// the panes' file dialog and the about box.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows::texts {

inline constexpr std::string_view kTextModule = "Windows";
#define ZALTOR_WINDOW_TEXTS(X)                                                                                 \
    X(WIN_ConnectCaption, "Соединение с базой данных %1")                                                     \
    X(WIN_AskOtherAlias, "Не удается установить соединение с БД (Alias=%1). Введите другое значение:")        \
    X(WIN_SaveCaption, "Сохранить")                                                                            \
    X(WIN_SaveFilter, "(*.*) все файлы (*)")                                                                   \
    X(WIN_FileWriteFailed, "Не удалось записать файл %1")                                                      \
    X(WIN_AboutText, "Zaltor %1\nЗагрузка конфигурации пультов M50\nСвязь через liblintra.so")
ZALTOR_NAMED_TEXTS(ZALTOR_WINDOW_TEXTS)

}  // namespace zaltor::windows::texts
