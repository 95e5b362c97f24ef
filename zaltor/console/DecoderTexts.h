/*
 * Holds the texts for decoded panel and network controller messages as one X-macro list, expanded
 * by ZALTOR_NAMED_TEXTS into names in decoder_texts. The list has numbered error replies, replies
 * that carry values (a "%1h" placeholder marks a value written in hex), internal event rows,
 * zone-state fragments and network controller texts. Each zone-state fragment starts with a space
 * and ends with a comma. In this document only the DECIF_Net texts are used, by
 * DecodeNetControllerMessage.
 */
#pragma once
// The decoded texts of panel and network controller messages. %n stands for a value the decoder
// inserts; the internal event rows keep their own {1} {2} for the event's two parameters.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::console::decoder_texts {

// Among the event rows, several use only {2}, such as DECIF_EvTimeSet, and several use neither
// placeholder. DECIF_NetEvent receives hex2 of the code as %1 and the data bytes as %2. Each byte
// is preceded by a space, so %2 starts right after the colon with a space.
inline constexpr std::string_view kTextModule = "Decoders";

// clang-format off
#define ZALTOR_DECODER_TEXTS(X)                                                                   \
    X(DECIF_ErrorChecksum, "Ошибка в принятом сообщении. 1 -несовпадение контрольной суммы")      \
    X(DECIF_ErrorParameter, "Ошибка в принятом сообщении. 2 -неверный параметр в команде")        \
    X(DECIF_ErrorUnknownCommand, "Ошибка в принятом сообщении. 3 -неизвестная команда")           \
    X(DECIF_ErrorNotNow,                                                                          \
      "Ошибка в принятом сообщении. 4 -невозможно выполнить операцию в данный момент")            \
    X(DECIF_ErrorOther, "03h Ошибка в принятом сообщении: %1h")                                   \
    X(DECIF_Clock, "Возвращение времени: %1.%2-%3:%4")                                            \
    X(DECIF_PasswordCode, "Код пароля %1h")                                                       \
    X(DECIF_CardCode, "Код карты %1h")                                                            \
    X(DECIF_PasswordIndex, "байт индекса пароля %1h")                                             \
    X(DECIF_CardIndex, "байт индекса карты %1h")                                                  \
    X(DECIF_ControllerState, "Состояние контроллера:\r\n"                                         \
                             "  количество зон в системе %1\r\n"                                  \
                             "  длительность включения сирены %2 мин.\r\n"                        \
                             "  длительность задержки при постановки %3 мин.\r\n"                 \
                             "  длительность задержки при срабатывании %4 мин.")                  \
    X(DECIF_SectionSetting, "Настройка раздела пульта %1\r\n  посылка %2: %3")                    \
    X(DECIF_BlockAddress, "Получить адрес блока по порядковому номеру опроса блока\r\n"           \
                          "  номер блока %1\r\n"                                                  \
                          "  адрес %2h\r\n"                                                       \
                          "  тип адресного блока %3")                                             \
    X(DECIF_LastPolledZone, "Получить номер последней опрашиваемой зоны %1")                      \
    X(DECIF_ChannelSensors, "Группа датчиков для канала управления: %1")                          \
    X(DECIF_ExtraChannels, "Дополнительные каналы управления%1")                                  \
    X(DECIF_ZoneArmDelay, "Зона %1. отложенная постановка(с): %2")                                \
    X(DECIF_ZoneAlarmDelay, "Зона %1. отложенное срабатывание(с): %2")                            \
    X(DECIF_GroupZones, "Зоны принадлежащие группе %1: %2")                                       \
    X(DECIF_GroupChannels, "Каналы принадлежащие группе %1: %2")                                  \
    X(DECIF_Version, "Версия: `%1`")                                                              \
    X(DECIF_InternalEvent, "Внутреннее событие охранного пульта %1:\r\n %2")                      \
    X(DECIF_InternalEventCode, "код %1h")                                                         \
    X(DECIF_EvLineShort, "КЗ линии")                                                              \
    X(DECIF_EvLineRestored, "восстановление линии")                                               \
    X(DECIF_EvZoneAlarm, "тревога в зоне {1}")                                                    \
    X(DECIF_EvKeyChanged, "изменение пароля(карты) {1}")                                          \
    X(DECIF_EvZoneArmed, "установка зоны {1} на охрану, пользователь {2}")                        \
    X(DECIF_EvZoneDisarmed, "снятие зоны {1} с охраны, пользователь {2}")                         \
    X(DECIF_EvGroupArmedMenu, "постановка группы {1} из меню, пользователь {2}")                  \
    X(DECIF_EvTimeSet, "установка времени, пользователь {2}")                                     \
    X(DECIF_EvGroupArmedKey, "постановка группы по ключу, пользователь {2}")                      \
    X(DECIF_EvGroupDisarmedKey, "снятие группы по ключу, пользователь {2}")                       \
    X(DECIF_EvGroupDisarmedMenu, "снятие группы {1} из меню, пользователь {2}")                   \
    X(DECIF_EvConfigChanged, "изменение конфигурации системы, пользователь {2}")                  \
    X(DECIF_EvAlarmOff, "отключение тревоги, пользователь {2}")                                   \
    X(DECIF_EvUserDeleted, "удаление пользователя {1}")                                           \
    X(DECIF_EvBlockBreak, "обрыв блока {2}для шлейфа {1}")                                        \
    X(DECIF_EvLoopShort, "КЗ шлейфа {1}")                                                         \
    X(DECIF_EvLoopBreak, "обрыв шлейфа {1}")                                                      \
    X(DECIF_EvChannelOff, "Выкл. канала управления {1}")                                          \
    X(DECIF_EvChannelOn, "Вкл. канала управления {1}")                                            \
    X(DECIF_EvZoneFire, "пожар в зоне {1}")                                                       \
    X(DECIF_EvDetector, "тв. извещатель {1}")                                                     \
    X(DECIF_EvPowerCharging, "зарядка блока питания {2}")                                         \
    X(DECIF_EvNoMains, "отсутствие 220 В - блок {2}")                                             \
    X(DECIF_EvPowerOff, "отключение блока питания {2}")                                           \
    X(DECIF_EvPowerFault, "неисправность блока питания {2}")                                      \
    X(DECIF_EvBlockLinkRestored, "восстановление связи с блоком")                                 \
    X(DECIF_EvZoneMonitored, "постановка зоны на контроль")                                       \
    X(DECIF_EvZoneUnmonitored, "снятие зоны с контроля")                                          \
    X(DECIF_EvFireWarning, "предупреждение о пожаре")                                             \
    X(DECIF_EvQueueCleared, "очистка очереди")                                                    \
    X(DECIF_EvBlockOpened, "вскрытие блока")                                                      \
    X(DECIF_EvAlarmWarning, "предупреждение о тревоге")                                           \
    X(DECIF_ZoneInfo, "Информация о зоне %1 пульта: ")                                            \
    X(DECIF_ZoneArmed, " зона на охране,")                                                        \
    X(DECIF_LoopInverted, " инверсия шлефа,")                                                     \
    X(DECIF_LoopMonitored, " контроль шлейфа,")                                                   \
    X(DECIF_DelayedAlarm, " отложенное срабатывание,")                                            \
    X(DECIF_DelayedArming, " отложенная постановка,")                                             \
    X(DECIF_AutoArming, " автопостановка,")                                                       \
    X(DECIF_LoopNormal, " нормальное состояние шлейфа,")                                          \
    X(DECIF_LoopAlarm, " шлейф в тревоге,")                                                       \
    X(DECIF_LoopShort, " КЗ шлейфа,")                                                             \
    X(DECIF_LoopBreak, " обрыв шлейфа,")                                                          \
    X(DECIF_NoBlock, " нет блока,")                                                               \
    X(DECIF_FireBlockM31, " пожарный блок M31,")                                                  \
    X(DECIF_GuardBlockM32, " охранный блок M32,")                                                 \
    X(DECIF_ControlBlockM33, " управляющий M33,")                                                 \
    X(DECIF_FireBlockAck, " пожарный с квитированием,")                                           \
    X(DECIF_AlarmTimerRunning, "запушен таймер отложенного срабатывания")                         \
    X(DECIF_AlarmTimer, " таймер отл. срабатывания(c) %1")                                        \
    X(DECIF_NetOk, "Сетевой контроллер: ОК")                                                      \
    X(DECIF_NetLinkLost, "Сетевой контроллер: связь потеряна")                                    \
    X(DECIF_NetLinkRestored, "Сетевой контроллер: связь восстановлена")                           \
    X(DECIF_NetPollingDone, "Сетевой контроллер: опрос завершен")                                 \
    X(DECIF_NetEvent, "Сетевой контроллер: событие %1:%2")
// clang-format on
ZALTOR_NAMED_TEXTS(ZALTOR_DECODER_TEXTS)

}  // namespace zaltor::console::decoder_texts
