#pragma once
// The console's connection through the engine: the connection operations with the console's
// window and progress bar, and the two library calls of the operator commands.
#include <QProgressBar>
#include <QSqlDatabase>
#include <cstdint>
#include <functional>

#include "zaltor/console/ConsoleSession.h"
#include "zaltor/shell/connect/PanelConnection.h"
#include "zaltor/windows/GaugeBar.h"
#include "zaltor/windows/WindowsEnvironment.h"

namespace zaltor::windows {

class TEngineConsoleLink final : public console::ConsoleLink {
public:
    // window: the registered handle the line's records go to (0: none). database is asked only
    // for a connection by table number.
    TEngineConsoleLink(const TWindowsEnvironment &env, shell::IEngineUi &ui, QProgressBar &bar,
                       std::function<QSqlDatabase()> database, intptr_t window);

    console::OpenedConnection connectByValues(const console::ManualConnection &values) override;
    console::OpenedConnection connectByTable(int panelNumber) override;
    void close(int line, int32_t driverHandle, int32_t lineId) override;
    void call(int line, int address, const console::LibraryCall &call) override;

private:
    console::OpenedConnection opened(bool connected) const;

    TWindowsEnvironment env_;
    shell::IEngineUi &ui_;
    TGaugeBar gauge_;
    std::function<QSqlDatabase()> database_;
    intptr_t window_;
    // What the last connection opened; only a line its StartPanel opened is ever closed.
    shell::PanelConnection connection_;
};

}  // namespace zaltor::windows
