#include "zaltor/windows/AliasStartUp.h"

namespace zaltor::windows {

bool connectStartUpAlias(std::string alias, TDMod &dmod, QComboBox &aliasBox, const TAskValue &ask) {
    for (;;) {
        shell::TSiteDatabaseError error;
        if (std::optional<shell::TSiteDatabase> site = shell::OpenSiteDatabase(alias, &error)) {
            dmod.adopt(std::move(*site));
            aliasBox.setCurrentIndex(aliasBox.findText(QString::fromStdString(alias)));
            return true;
        }
        const std::optional<QString> other = ask(
            QString::fromUtf8("Не удается установить соединение с БД (Alias=%1). Введите другое значение:")
                .arg(QString::fromStdString(alias)),
            QString::fromStdString(alias));
        if (!other) return false;
        alias = other->toStdString();
    }
}

}  // namespace zaltor::windows
