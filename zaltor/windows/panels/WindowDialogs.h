#pragma once
// The modal dialogs the panel list window asks the operator with. The program shows the real
// ones; tests answer them.
#include <QString>
#include <optional>

#include "zaltor/console/ConsoleSession.h"
#include "zaltor/shell/db/SiteDatabase.h"
#include "zaltor/windows/console/FmChoise.h"

namespace zaltor::windows {

class IWindowDialogs {
public:
    virtual ~IWindowDialogs() = default;
    // The login of a server database; none when cancelled.
    virtual std::optional<shell::TDatabaseLogin> askLogin(const QString &alias, const QString &userName) = 0;
    // The connection console in its parameter mode; none unless OK.
    virtual std::optional<console::ConsoleForm> chooseConnection(const TParameterRequest &request) = 0;
    // The connection console in its console mode.
    virtual void runConsole(const TParameterRequest &request) = 0;
    // The controller setup window, made for this use and gone when it closes.
    virtual void runSetup() = 0;
    // File names; empty when cancelled.
    virtual QString chooseSaveFile() = 0;
    virtual QString chooseLoadFile() = 0;
    virtual void showAbout() = 0;
};

}  // namespace zaltor::windows
