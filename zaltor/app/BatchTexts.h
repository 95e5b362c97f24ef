/*
 * Declares the batch run's user texts as one X-macro list of identifier and text pairs, expanded
 * by ZALTOR_NAMED_TEXTS. %1 and %2 are placeholders filled by i18n::format in BatchRun and
 * PanelAudit.
 */
#pragma once
// What the batch run tells the user before the engine takes over, and after a read-back.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::app::batch_texts {

inline constexpr std::string_view kTextModule = "Start";
// A new text is one more X(...) line, and every line but the last needs its trailing backslash.
#define ZALTOR_BATCH_TEXTS(X)                                                                  \
    X(START_NoPanelConnection, "Нет связи с панелью")                                          \
    X(START_NotM50Panel, "Неправильно задан номер панели по Ctab=%1)")                         \
    X(START_FileRefused, "Файл %1 не записан в панель: %2")                                     \
    X(START_ForceWrites, "--force запишет то, что из него прочитано (записей: %1)")            \
    X(START_NotCheckedCaption, "не проверено")                                                 \
    X(START_ResultCaption, "итог")                                                             \
    X(START_PanelHoldsWritten, "панель содержит то, что записано")                             \
    X(START_PanelHoldsDatabase, "панель содержит то, что дает база данных")                    \
    X(START_Differences, "различий: %1")
ZALTOR_NAMED_TEXTS(ZALTOR_BATCH_TEXTS)

}  // namespace zaltor::app::batch_texts
