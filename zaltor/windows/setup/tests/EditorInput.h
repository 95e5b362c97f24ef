#pragma once
// Typing a value into a row of the setup window's parameter editor, as the operator does.
#include <QString>
#include <QTableWidget>

#include "zaltor/windows/setup/ConfigForm.h"

namespace zaltor::testing {

inline void typeIntoEditor(windows::TConfigForm &form, const QString &key, const QString &value) {
    for (int i = 0; i < form.veProps->rowCount(); ++i)
        if (form.veProps->item(i, 0)->text() == key) form.veProps->item(i, 1)->setText(value);
}

inline void typeIntoEditor(windows::TConfigForm &form, const char *key, const QString &value) {
    typeIntoEditor(form, QString::fromUtf8(key), value);
}

}  // namespace zaltor::testing
