#pragma once
// Why a configuration file load stopped, beyond what the XML reader says.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::configfile_texts {

inline constexpr std::string_view kTextModule = "ConfigFile";
#define ZALTOR_CONFIGFILE_TEXTS(X)                              \
    X(SERV_RS_UnknownTag, "Неизвестный тег %1")                 \
    X(SERV_RS_BufferFull, "Переполнен буфер конфигурации")
ZALTOR_NAMED_TEXTS(ZALTOR_CONFIGFILE_TEXTS)

}  // namespace zaltor::configfile_texts
