/*
 * Tries the alias and, if the site database opens, gives it to dmod and selects the alias. After a
 * refusal it asks for another alias with the failed one filled in and tries again with the answer.
 * The loop ends only on success or when the operator cancels.
 */
#include "zaltor/windows/AliasStartUp.h"

#include "zaltor/windows/QtText.h"
#include "zaltor/windows/WindowTexts.h"

namespace zaltor::windows {

bool connectStartUpAlias(std::string alias, TDMod &dmod, QComboBox &aliasBox, const TAskValue &ask) {
    for (;;) {
        shell::TSiteDatabaseError error;
        if (std::optional<shell::TSiteDatabase> site = shell::OpenSiteDatabase(alias, &error)) {
            dmod.adopt(std::move(*site));
            // findText gives -1 when the box lacks the alias, which leaves no item selected.
            aliasBox.setCurrentIndex(aliasBox.findText(QString::fromStdString(alias)));
            return true;
        }
        const std::optional<QString> other =
            ask(qtText(i18n::format(texts::WIN_AskOtherAlias, {alias})), QString::fromStdString(alias));
        if (!other) return false;
        alias = other->toStdString();
    }
}

}  // namespace zaltor::windows
