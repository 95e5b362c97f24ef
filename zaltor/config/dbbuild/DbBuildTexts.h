#pragma once
// What building the image from the site database shows: its progress and why a value of a row
// cannot be used.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::dbbuild::texts {

inline constexpr std::string_view kTextModule = "DbBuild";
#define ZALTOR_DBBUILD_TEXTS(X)                                                 \
    X(SERV_RS_ReadingBlockInfo, "Читается информация о блоке №")                \
    X(SERV_RS_FieldMissing, "Поле %1 не найдено")                               \
    X(SERV_RS_FieldNotInteger, "Поле %1: '%2' не является целым числом")                 \
    X(SERV_RS_QueryFailed, "Ошибка запроса к БД: %1\n%2")                                \
    X(SERV_RS_FieldOutOfRange, "%1: значение поля %2=%3 вне диапазона 0..%4")
ZALTOR_NAMED_TEXTS(ZALTOR_DBBUILD_TEXTS)

}  // namespace zaltor::dbbuild::texts
