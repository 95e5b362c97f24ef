/*
 * Names the texts that the read and write sequences show and gives each one its text, as X(name,
 * text) pairs handed to ZALTOR_NAMED_TEXTS. Reading's progress texts end with the number sign and
 * hold no %1, so they go through current and the number travels separately as the step's item.
 * Most of writing's progress texts hold %1 and go through withNumber. Error texts with %1 go
 * through numbered, which appends ". ", except the key-section error, which uses withNumber. Texts
 * without a number are the short errors of steps and the results of whole operations.
 */
#pragma once
// What the write and read sequences show: the progress of each command, the error of a numbered
// item (its number in %1) and the short error of a step that raised, and the operations' results.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::sequence_texts {

inline constexpr std::string_view kTextModule = "Sequences";
// One X line per text: the name becomes an i18n::TNamedText in sequence_texts, and the string is
// its text. Each line but the last ends in a backslash so the list stays one macro. WritingBlock
// and WritingZoneCount carry no %1 and are taken through current. LineError gets the line number
// in guardSequence. PanelReadNoLink and FileWriteError, with the file name in %1, are shown by
// savePanelToFile. LoadSucceeded is shown by writeBuiltImage outside batch mode.
#define ZALTOR_SEQUENCE_TEXTS(X)                                                                   \
    X(SERV_RS_ReadingBlock, "Считывается блок №")                                                  \
    X(SERV_RS_ReadBlockError, "Ошибка при считывании блока №%1")                                   \
    X(SERV_RS_ReadBlockFailed, "Ошибка при считывании блока")                                      \
    X(SERV_RS_ReadingZoneCount, "Считывается посл. опр. зона")                                     \
    X(SERV_RS_ReadZoneCountFailed, "Ошибка при считывании посл. опр. зоны")                        \
    X(SERV_RS_ReadingKey, "Считывается ключ №")                                                    \
    X(SERV_RS_ReadKeyError, "Ошибка при считывании ключа №%1")                                     \
    X(SERV_RS_ReadKeyFailed, "Ошибка при считывании ключа")                                        \
    X(SERV_RS_ReadingKeySections, "Считывается ключ (разделы) №")                                  \
    X(SERV_RS_ReadKeySectionsError, "Ошибка при считывании ключа №%1.(разделы)")                   \
    X(SERV_RS_ReadKeySectionsFailed, "Ошибка при считывании ключа (разделы)")                      \
    X(SERV_RS_ReadingZone, "Считывается инф. о зоне №")                                            \
    X(SERV_RS_ReadZoneError, "Ошибка при считывании зоны №%1")                                     \
    X(SERV_RS_ReadZoneFailed, "Ошибка при считывании зоны")                                        \
    X(SERV_RS_ReadingSetDelay, "Считывается отлож. постановка для зоны №")                         \
    X(SERV_RS_ReadSetDelayError, "Ошибка при считывании отлож. пост. зоны №%1")                    \
    X(SERV_RS_ReadSetDelayFailed, "Ошибка при считывании отлож. пост. зоны")                       \
    X(SERV_RS_ReadingAlarmDelay, "Считывается отлож. срабатывание для зоны №")                     \
    X(SERV_RS_ReadAlarmDelayError, "Ошибка при считывании отлож. сраб. зоны №%1")                  \
    X(SERV_RS_ReadAlarmDelayFailed, "Ошибка при считывании отлож. сраб. зоны")                     \
    X(SERV_RS_WritingBlock, "Прописывается блок №")                                                \
    X(SERV_RS_WriteBlockError, "Ошибка при прописывании блока №%1")                                \
    X(SERV_RS_WriteBlockFailed, "Ошибка при прописывании блока")                                   \
    X(SERV_RS_WriteP03BlockError, "Ошибка при прописывании P03 блока №%1")                         \
    X(SERV_RS_WriteP03BlockFailed, "Ошибка при прописывании P03 блока")                            \
    X(SERV_RS_WritingZoneCount, "Последняя опраш. зона")                                           \
    X(SERV_RS_WriteZoneCountFailed, "Ошибка при прописывании послед.зоны.")                        \
    X(SERV_RS_WritingZone, "Прописывается зона №%1")                                               \
    X(SERV_RS_WriteZoneError, "Ошибка при прописывании настройки зоны №%1")                        \
    X(SERV_RS_WriteZoneFailed, "Ошибка при прописывании настройки зоны")                           \
    X(SERV_RS_WritingSetDelay, "Прописывается отлож. пост. зоны №%1")                              \
    X(SERV_RS_WriteSetDelayError, "Ошибка при прописывании отлож. пост. зоны №%1")                 \
    X(SERV_RS_WriteSetDelayFailed, "Ошибка при прописывании отлож. пост. зоны")                    \
    X(SERV_RS_WritingAlarmDelay, "Прописывается отлож. срабатывания зоны №%1")                     \
    X(SERV_RS_WriteAlarmDelayError, "Ошибка при прописывании отлож. срабатывания зоны №%1")        \
    X(SERV_RS_WriteAlarmDelayFailed, "Ошибка при прописывании отлож. срабатывания зоны")           \
    X(SERV_RS_WritingCard, "Прописывается карта №%1")                                              \
    X(SERV_RS_WriteCardError, "Ошибка при прописывании карты №%1")                                 \
    X(SERV_RS_WriteCardFailed, "Ошибка при прописывании карты")                                    \
    X(SERV_RS_WritingPassword, "Прописывается пароль №%1")                                         \
    X(SERV_RS_WritePasswordError, "Ошибка при прописывании пароля №%1")                            \
    X(SERV_RS_WritePasswordFailed, "Ошибка при прописывании пароля")                               \
    X(SERV_RS_WritingSection, "Прописывается раздел №%1")                                          \
    X(SERV_RS_WriteSectionError, "Ошибка при прописывании раздела №%1")                            \
    X(SERV_RS_WriteSectionFailed, "Ошибка при прописывании раздела")                               \
    X(SERV_RS_LineError, "Ошибка на линии №%1")                                                    \
    X(SERV_RS_PanelReadNoLink, "Нет связи (ошибка связи) с панелью")                               \
    X(SERV_RS_FileWriteError, "Ошибка при записи в файл %1")                                       \
    X(SERV_RS_LoadSucceeded, "Загрузка данных прошла успешно")
// Every name in the list is used elsewhere as an i18n::TNamedText in this namespace, and this
// expansion is where they come from.
ZALTOR_NAMED_TEXTS(ZALTOR_SEQUENCE_TEXTS)

}  // namespace zaltor::sequence_texts
