/*
 * Connects the console session to the engine's connection operations. Each connect builds an
 * EngineContext from the environment and passes the console's bar as a separate gauge argument.
 * The resulting PanelConnection is kept in connection_, and opened reports its line, address,
 * driver handle and line id. close merges the session's values with that record before calling
 * closeConnection, and call forwards operator commands straight to the library.
 */
#include "zaltor/windows/console/EngineConsoleLink.h"

#include <utility>

#include "zaltor/shell/connect/CloseConnection.h"
#include "zaltor/shell/connect/ConnectByTable.h"
#include "zaltor/shell/connect/ConnectByValues.h"

namespace zaltor::windows {

TEngineConsoleLink::TEngineConsoleLink(const TWindowsEnvironment &env, shell::IEngineUi &ui, QProgressBar &bar,
                                       std::function<QSqlDatabase()> database, intptr_t window)
    : env_(env), ui_(ui), gauge_(bar), database_(std::move(database)), window_(window) {}

// The fields come from connection_ even when connected is false, so they show whatever the failed
// attempt left there.
console::OpenedConnection TEngineConsoleLink::opened(bool connected) const {
    return {connected, connection_.line, connection_.address, connection_.driverHandle, connection_.lineId};
}

console::OpenedConnection TEngineConsoleLink::connectByValues(const console::ManualConnection &values) {
    // Starts from a fresh record so nothing from an earlier connection, such as lineStarted,
    // carries over.
    connection_ = shell::PanelConnection{};
    connection_.line = values.line;
    connection_.address = values.address;
    connection_.portNumber = values.portNumber;
    connection_.host = values.host;
    connection_.networkPort = values.networkPort;
    // The context gets no gauge; progress goes through &gauge_ instead.
    shell::EngineContext ctx = env_.context(ui_, nullptr);
    const bool connected = shell::connectByValues(ctx, connection_, window_, &gauge_);
    return opened(connected);
}

console::OpenedConnection TEngineConsoleLink::connectByTable(int panelNumber) {
    shell::EngineContext ctx = env_.context(ui_, nullptr);
    // With no database provider, a default-constructed QSqlDatabase is passed.
    const QSqlDatabase db = database_ ? database_() : QSqlDatabase();
    // connectByTable fills connection_ through its reference argument.
    const bool connected = shell::connectByTable(ctx, db, panelNumber, window_, &gauge_, connection_);
    return opened(connected);
}

void TEngineConsoleLink::close(int line, int32_t driverHandle, int32_t lineId) {
    // connection_ is cleared before closing, so the next close sees a fresh record.
    shell::PanelConnection closing = std::exchange(connection_, shell::PanelConnection{});
    // The session's view of the connection decides what is closed; the line only when the
    // connection this link opened started it.
    if (closing.line != line) closing.lineStarted = false;
    closing.line = line;
    closing.driverHandle = driverHandle;
    closing.lineId = lineId;
    if (!closing.lineStarted && driverHandle < 0 && lineId < 0) return;
    shell::EngineContext ctx = env_.context(ui_, nullptr);
    shell::closeConnection(ctx, closing);
}

void TEngineConsoleLink::call(int line, int address, const console::LibraryCall &call) {
    // The parameter count is cut to 16 bits for the library.
    const auto count = static_cast<uint16_t>(call.parameters.size());
    if (call.target == console::LibraryCall::Target::Line) {
        // The line commands take a zeroed buffer but no parameters.
        env_.calls.LCBCommand(static_cast<uint16_t>(line), call.command, 0, call.parameters.data());
    } else {
        // Panel commands carry the panel's address and the real parameter count.
        env_.calls.SendPultCommand(static_cast<uint16_t>(line), address, call.command, count, call.parameters.data());
    }
}

}  // namespace zaltor::windows
