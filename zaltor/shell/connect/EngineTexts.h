/*
 * Lists the engine's user texts as X(name, text) pairs, each an identifier and its Russian
 * default. ZALTOR_NAMED_TEXTS turns the list into named texts, which i18n::text and i18n::format
 * read in the current language. The same module name as the message captions puts both lists under
 * "Connect".
 */
#pragma once
// What the panel connection and the command step tell the user, and the abort question; the
// message captions are EngineUi.h's.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::shell::engine_texts {

inline constexpr std::string_view kTextModule = "Connect";
// The placeholders of SERV_RS_PanelFieldOutOfRange are filled in this order: panel number, column,
// value, minimum and maximum.
#define ZALTOR_ENGINE_TEXTS(X)                                                          \
    X(SERV_RS_AbortQuestion, "Прервать загрузку/выгрузку конфигурации?")                \
    X(SERV_RS_OperationAborted, "Операция прервана")                                    \
    X(SERV_RS_CloseFailed, "Ошибка закрытия COM-порта/подключения по сети")             \
    X(SERV_RS_NoConnection, "Нет связи с панелью.")                                     \
    X(SERV_RS_PortNotOpened, "Не удается открыть СОМ-порт")                             \
    X(SERV_RS_WrongParameters, "Неверные параметры")                                    \
    X(SERV_RS_LineBusy, "Линия занята")                                                 \
    X(SERV_RS_UnknownCommand, "Неизвестная команда")                                    \
    X(SERV_RS_TooFewParameters, "Недостаточно параметров")                              \
    X(SERV_RS_TooManyParameters, "Слишком много параметров")                            \
    X(SERV_RS_LineNotInitialized, "Линия не инициализирована")                          \
    X(SERV_RS_WrongParameter, "Неправильный параметр")                                  \
    X(SERV_RS_Yes, "Да")                                                                \
    X(SERV_RS_No, "Нет")                                                                \
    X(SERV_RS_PanelFieldOutOfRange, "CTAB N=%1: значение поля %2=%3 вне диапазона %4..%5")
ZALTOR_NAMED_TEXTS(ZALTOR_ENGINE_TEXTS)

}  // namespace zaltor::shell::engine_texts
