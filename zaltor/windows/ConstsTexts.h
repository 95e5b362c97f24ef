#pragma once
// The captions of the standard buttons of message boxes and dialogs, named as the run-time
// library named them.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::windows::consts {

inline constexpr std::string_view kTextModule = "Consts";
#define ZALTOR_CONSTS_TEXTS(X) \
    X(SMsgDlgYes, "&Да")       \
    X(SMsgDlgNo, "&Нет")       \
    X(SMsgDlgOK, "OK")         \
    X(SMsgDlgCancel, "Отмена")
ZALTOR_NAMED_TEXTS(ZALTOR_CONSTS_TEXTS)

}  // namespace zaltor::windows::consts
