#pragma once
// What start-up tells the user of its command line and of the library binding.
#include <string_view>

#include "zaltor/i18n/NamedText.h"

namespace zaltor::shell::start_texts {

inline constexpr std::string_view kTextModule = "Start";
// The line breaks of the parameter format message stand for the carriage returns a Windows
// message box breaks lines at.
#define ZALTOR_START_TEXTS(X)                                                               \
    X(START_ParameterFormat,                                                                \
      "Неверный формат параметров для программы Zaltor.exe\n"                               \
      "Необходимо задать параметры:\n"                                                      \
      "формат Zaltor.exe <AliasBDE> {<N.Ctab для панели>}")                                 \
    X(START_PanelNumberNotInteger, "Номер панели по Ctab=%1 не является целым числом")      \
    X(START_BindFailure, "Ошибка инициализации lintra.dll")                                 \
    X(START_UsageTitle, "Загрузчик адресных охранно-пожарных панелей M50")                  \
    X(START_UsageFormat, "формат Zaltor.exe <AliasBDE> {<N.Ctab для панели>}")              \
    X(START_DiffReadsOnly, "--diff только читает панель: с --verify, --save, --load и --force не сочетается")
ZALTOR_NAMED_TEXTS(ZALTOR_START_TEXTS)

}  // namespace zaltor::shell::start_texts
