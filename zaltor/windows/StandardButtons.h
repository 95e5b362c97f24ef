#pragma once
// The standard buttons of a message box or dialog button box in the current language. Set each
// time the box shows: the program's windows are made before the translation is installed.
#include <QAbstractButton>
#include <QPushButton>
#include <utility>

#include "zaltor/windows/ConstsTexts.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {

// Box: QMessageBox or QDialogButtonBox; the buttons it does not have are skipped.
template <class Box>
void setStandardButtonTexts(Box &box) {
    const std::pair<typename Box::StandardButton, const i18n::TNamedText *> captions[] = {
        {Box::Yes, &consts::SMsgDlgYes},
        {Box::No, &consts::SMsgDlgNo},
        {Box::Ok, &consts::SMsgDlgOK},
        {Box::Cancel, &consts::SMsgDlgCancel},
    };
    for (const auto &[button, caption] : captions)
        if (QAbstractButton *shown = box.button(button)) shown->setText(qtText(*caption));
}

}  // namespace zaltor::windows
