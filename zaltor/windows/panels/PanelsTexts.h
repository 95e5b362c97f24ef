/*
 * Collects the panel list window's run-time texts in one X-macro list, each entry pairing an
 * identifier with its default Russian wording. Some texts carry the placeholders %1 and %2, which
 * are filled in when the text is shown.
 */
#pragma once
// The run-time texts of the panel list window and its file dialogs.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows::panels_texts {

// The module name the texts below are filed under.
inline constexpr std::string_view kTextModule = "Panels";
// Each X(id, text) entry becomes a named text such as panels_texts::PAN_SaveFileCaption, which the
// file dialogs use. The tests compare several wordings exactly, so changing one here means
// changing those tests too. PAN_FromDatabase gets the panel's description in %1 and its port in
// %2.
#define ZALTOR_PANELS_TEXTS(X)                                                                       \
    X(PAN_WrongLogin, "Нет соединения с БД. Неправильное имя/пароль")                               \
    X(PAN_NoPanelTable,                                                                              \
      "Невозможно загрузить список панелей.\nОтсутствует или испорчена таблица контроллеров.")       \
    X(PAN_NoPanels, "В данной конфигурации отсутствуют панели M50.\n"                               \
                    "Для их добавления воспользуйтесь \"Virurudorizaом\".")                          \
    X(PAN_NoPanelLink, "Нет связи с панелью")                                                        \
    X(PAN_FromDatabase, "Взять из БД (%1: Порт%2)")                                                  \
    X(PAN_OutOfMemory, "Ошибка выделения памяти")                                                    \
    X(PAN_FileReadError, "Ошибка при чтении конфигурации из файла или неверный формат\nфайла %1")   \
    X(PAN_LoadFailed, "Ошибка загрузки конфигурации")                                                \
    X(PAN_FileNotFound, "Файл %1 не найден")                                                         \
    X(PAN_OperationDone, "Операция завершена")                                                       \
    X(PAN_SaveFileCaption, "Выбор файла для выгрузки")                                               \
    X(PAN_SaveFileFilter, "All files (*)")                                                           \
    X(PAN_LoadFileCaption, "Выбор файла для загрузки")                                               \
    X(PAN_LoadFileFilter, "Все файлы (*)")
// Expands the list once, here in the panels_texts namespace.
ZALTOR_NAMED_TEXTS(ZALTOR_PANELS_TEXTS)

}  // namespace zaltor::windows::panels_texts
