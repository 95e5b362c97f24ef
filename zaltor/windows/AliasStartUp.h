#pragma once
// The site database named on the command line, connected before the main window shows: each
// refusal asks for another alias until one connects or the operator cancels.
#include <QComboBox>
#include <functional>
#include <optional>
#include <string>

#include "zaltor/windows/DMod.h"

namespace zaltor::windows {

// Shows a comment and a value to edit (TFmEnter); the edited value, or none when cancelled.
using TAskValue = std::function<std::optional<QString>(const QString &comment, const QString &value)>;

// Connects `dmod` with the stored credentials of the alias and selects the alias in `aliasBox`
// (no item when the box does not offer it). False when the operator cancelled.
bool connectStartUpAlias(std::string alias, TDMod &dmod, QComboBox &aliasBox, const TAskValue &ask);

}  // namespace zaltor::windows
