/*
 * Holds the panel grid's column titles as named texts in module "PanelList".
 */
#pragma once
// The column titles of the panel list grid.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows::panel_list_texts {

inline constexpr std::string_view kTextModule = "PanelList";
// Each entry pairs a text's name with its default text; ZALTOR_NAMED_TEXTS turns the list into the
// TNamedText objects, such as PAN_ColPosition, that PanelListModel's headers point to.
#define ZALTOR_PANEL_LIST_TEXTS(X)                     \
    X(PAN_ColPosition, "№ п/п")                        \
    X(PAN_ColNumber, "Номер в таблице БД")             \
    X(PAN_ColDescription, "Название(описание)")        \
    X(PAN_ColPort, "Порт")                             \
    X(PAN_ColLine, "Линия")                            \
    X(PAN_ColAddress, "Адрес")                         \
    X(PAN_ColParent, "К чему подключена")
ZALTOR_NAMED_TEXTS(ZALTOR_PANEL_LIST_TEXTS)

}  // namespace zaltor::windows::panel_list_texts
