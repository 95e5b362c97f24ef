#pragma once
// The texts of the controller setup window's connection entries: the message caption, the
// parameter editor's keys and the kinds of connection it offers.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::setup::texts {

inline constexpr std::string_view kTextModule = "Setup";
#define ZALTOR_SETUP_TEXTS(X)                                                  \
    X(IDS_SetupCaption, "Загрузчик адресных охранно-пожарных панелей M50")    \
    X(IDS_CloseFailure, "Ошибка закрытия COM-порта/подключения по сети")       \
    X(key_Kind, "тип")                                                         \
    X(key_Host, "хост")                                                        \
    X(key_NetworkPort, "сетевой порт")                                         \
    X(key_Password, "пароль")                                                  \
    X(key_Port, "порт COM")                                                    \
    X(key_Address, "адрес")                                                    \
    X(key_Line, "линия")                                                       \
    X(val_ViaNcx, "через NCX M50")                                             \
    X(val_Local, "локальное")
ZALTOR_NAMED_TEXTS(ZALTOR_SETUP_TEXTS)

}  // namespace zaltor::setup::texts
