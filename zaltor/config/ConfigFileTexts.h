#pragma once
// Why a configuration file load stopped, beyond what the XML reader says, and why its
// records are not written into a panel.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::configfile_texts {

inline constexpr std::string_view kTextModule = "ConfigFile";
#define ZALTOR_CONFIGFILE_TEXTS(X)                              \
    X(SERV_RS_UnknownTag, "Неизвестный тег %1")                 \
    X(SERV_RS_BufferFull, "Переполнен буфер конфигурации")                                 \
    X(SERV_RS_ReadInPart, "файл прочитан не полностью, до байта %1: %2")                      \
    X(SERV_RS_ElementsSkipped, "пропущено элементов с неверными значениями: %1, строки %2")    \
    X(SERV_RS_NoRecords, "в файле нет ни одной записи: запись очистила бы таблицы панели")
ZALTOR_NAMED_TEXTS(ZALTOR_CONFIGFILE_TEXTS)

}  // namespace zaltor::configfile_texts
