#pragma once
// The captions of the program's message boxes, from start-up to the end of an operation.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::shell::captions {

inline constexpr std::string_view kTextModule = "Connect";
#define ZALTOR_CAPTION_TEXTS(X)            \
    X(SERV_RS_MessageCaption, "Сообщение") \
    X(SERV_RS_ErrorCaption, "Ошибка")
ZALTOR_NAMED_TEXTS(ZALTOR_CAPTION_TEXTS)

}  // namespace zaltor::shell::captions
