/*
 * Texts from which the comparison of the expected and the read-back configuration builds its
 * lines. DIFF_Line is the frame of one difference: %1 is the place, %2 the field, %3 the database
 * value and %4 the panel value, as in "зона 17: grd 03 в базе данных, 01 в панели". The place and
 * field names fill its first two slots, and the place names take their own block, zone, user,
 * section or quarter number. The last three texts are whole lines for what the read-back cannot
 * check: zones numbered past the panel's zone count, blocks past a place in the poll order, and
 * the P03 table of M39 blocks.
 */
#pragma once
// How a difference between the configuration written (or built) and the one read back is named,
// and what the read-back could not check.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::imagediff_texts {

inline constexpr std::string_view kTextModule = "ImageDiff";
// Each X entry pairs the name code uses with its built-in Russian text; %1, %2 and so on are
// filled in order from the arguments given to i18n::format.
#define ZALTOR_IMAGEDIFF_TEXTS(X)                                                                              \
    X(DIFF_Line, "%1: %2 %3 в базе данных, %4 в панели")                                                       \
    X(DIFF_PollOrder, "порядок опроса")                                                                        \
    X(DIFF_BlockCount, "блоков")                                                                               \
    X(DIFF_Block, "блок %1")                                                                                   \
    X(DIFF_Address, "адрес")                                                                                   \
    X(DIFF_TypeCode, "код типа")                                                                               \
    X(DIFF_Panel, "панель")                                                                                    \
    X(DIFF_ZoneCount, "число зон")                                                                             \
    X(DIFF_Zone, "зона %1")                                                                                    \
    X(DIFF_Grd, "grd")                                                                                         \
    X(DIFF_Inv, "inv")                                                                                         \
    X(DIFF_ShortControl, "контроль КЗ")                                                                        \
    X(DIFF_TriggerDelay, "задержка срабатывания")                                                              \
    X(DIFF_ArmDelay, "задержка постановки")                                                                    \
    X(DIFF_AutoArm, "автопостановка")                                                                          \
    X(DIFF_User, "пользователь %1")                                                                            \
    X(DIFF_Card, "карта")                                                                                      \
    X(DIFF_Password, "пароль")                                                                                 \
    X(DIFF_SectionQuarter, "раздел %1 четверть %2")                                                            \
    X(DIFF_Mask, "маска")                                                                                      \
    X(DIFF_ZonesNotReached, "зоны %1: их номер больше числа зон панели (%2), чтение до них не доходит")        \
    X(DIFF_BlocksNotReached, "блоки %1: за %2-м местом порядка опроса, чтение до них не доходит")              \
    X(DIFF_P03NotRead, "таблица P03 (блоки M39 %1): ни одна команда чтения её не возвращает")
// The list is expanded here into the named texts, in the same way the DbBuild list becomes the
// texts::SERV_RS_ constants with their builtIn member.
ZALTOR_NAMED_TEXTS(ZALTOR_IMAGEDIFF_TEXTS)

}  // namespace zaltor::imagediff_texts
