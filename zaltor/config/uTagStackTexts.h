#pragma once
// The tag stack's error texts; the tag arrives converted to UTF-8.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::utagstack_texts {

inline constexpr std::string_view kTextModule = "uTagStack";
#define ZALTOR_UTAGSTACK_TEXTS(X)                                           \
    X(TAG_RS_TooDeep, "Превышен лимит вложенности тегов")                   \
    X(TAG_RS_CloseUnopened, "Попытка закрыть неоткрытый тег %1")            \
    X(TAG_RS_WrongClose, "Неправильное закрытие тега, ожидается %1")        \
    X(TAG_RS_Nonstandard, "Нестандартный тег: %1")
ZALTOR_NAMED_TEXTS(ZALTOR_UTAGSTACK_TEXTS)

}  // namespace zaltor::utagstack_texts
