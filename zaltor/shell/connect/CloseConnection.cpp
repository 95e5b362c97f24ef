/*
 * Tears a connection down in reverse order of opening: hides the indicator, closes the started
 * line, then destroys the driver line and finally the driver.
 */
#include "zaltor/shell/connect/CloseConnection.h"

#include <exception>
#include <utility>

#include "zaltor/shell/connect/EngineTexts.h"
#include "zaltor/shell/connect/ExchangeCodes.h"

namespace zaltor::shell {

void closeConnection(EngineContext &ctx, PanelConnection &connection) {
    try {
        ctx.ui.hideIndicator();
        // std::exchange clears each marker before its call, so a repeated close skips parts
        // already closed, and a part whose call threw is not tried again.
        if (std::exchange(connection.lineStarted, false)) ctx.calls.CloseCom(connection.line);
        if (const int32_t id = std::exchange(connection.lineId, -1); id >= 0)
            ctx.calls.DriverLineDoCmd(id, kCdDestroy, 0, 0);
        if (const int32_t handle = std::exchange(connection.driverHandle, -1); handle >= 0)
            ctx.calls.DriverDoCmd(handle, kCdDestroy, 0, 0);
    } catch (const std::exception &) {
        ctx.ui.showMessage(i18n::text(engine_texts::SERV_RS_CloseFailed), kMessageCaption, MessageIcon::Information);
    }
}

}  // namespace zaltor::shell
