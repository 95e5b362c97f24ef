/*
 * Runs one connection attempt to a panel. It logs the start, opens the line through the network
 * controller's driver or the serial port, and pauses so the line can settle. It then sends the
 * start-polling command, asks for the last event until the panel answers, and sends end-polling.
 * The connection's handles are filled in as each part opens, so closeConnection undoes only what
 * this attempt created. An abort is seen only as the shared operation flag turning false during an
 * operation that was already running when the attempt began.
 */
#include "zaltor/shell/connect/ConnectByValues.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

#include "zaltor/shell/connect/CloseConnection.h"
#include "zaltor/shell/connect/CommandLogLine.h"
#include "zaltor/shell/connect/ConnectTexts.h"
#include "zaltor/shell/connect/ExchangeCodes.h"

namespace zaltor::shell {
namespace {

// 30 waits of 50 ms make a 1.5 s pause, cut short by an abort.
constexpr int kSettleWaits = 30;
constexpr uint32_t kSettleWaitMs = 50;

class Connecting {
public:
    Connecting(EngineContext &ctx, PanelConnection &connection, IProgressBar *bar)
        : ctx_(ctx), c_(connection), bar_(bar), wasRunning_(ctx.state.operation) {}

    bool run(intptr_t window) {
        // Marks the driver and its line as not created, so a failure in openLine destroys nothing
        // left over from an earlier attempt.
        c_.driverHandle = -1;
        c_.lineId = -1;
        if (bar_) bar_->setRange(0, kConnectBarMax);
        ctx_.log.line("  ");
        ctx_.log.line(localDateTime(ctx_.clock.wallSeconds()));
        ctx_.log.line("Инициализация СОМ порта " + c_.portName() + " Addr=" + std::to_string(c_.address));
        if (bar_) bar_->setPosition(0);
        if (!openLine(window)) return false;

        // Each wait steps the bar and processes events, so an abort request can be answered during
        // the pause.
        for (int i = 0; i < kSettleWaits && !aborted(); ++i) {
            ctx_.clock.sleepMs(kSettleWaitMs);
            if (bar_) bar_->step();
            ctx_.ui.processEvents();
        }
        // An abort during the pause returns before any polling command is sent.
        if (aborted()) return false;

        // The start-polling result is not checked: the search runs whether or not the command went
        // through.
        polling(kStartPolling, "Команда на начало опроса на линии", "Команда на начало опроса не прошла!");
        const bool found = search();
        ctx_.log.line(found ? "Связь найдена" : "!!!!! Связь не найдена");
        // The bar is filled only when the end-polling command went through.
        if (polling(kEndPolling, "Команда на конец опроса на линии", "Команда на конец опроса не прошла!") && bar_)
            bar_->setPosition(kConnectBarMax);
        // A reply that arrives in the same round as an abort still makes the attempt fail.
        return found && !aborted();
    }

private:
    // An abort request of the running operation; a connection made outside one (the console's)
    // never sees the flag change.
    bool aborted() const { return wasRunning_ && !ctx_.state.operation; }

    bool openLine(intptr_t window) {
        try {
            int32_t result;
            if (c_.viaNetController()) {
                // Driver settings are key=value lines separated by CRLF.
                const std::string settings = "HOST=" + c_.host + "\r\nPORT=" + c_.networkPort + "\r\nLogLevel=7\r\n";
                const int32_t handle = ctx_.calls.DriverCreate(1, settings.c_str());
                // Any negative answer is a failure (-2 and -3 as well as -1), and no handle.
                if (handle < 0) return false;
                c_.driverHandle = handle;
                // The controller's line slot is the port number minus one, so PORT=3 opens slot 2;
                // the line id is stored at once so a later failure destroys it.
                c_.lineId = ctx_.calls.DriverLineCreate(handle, c_.portNumber - 1, 4, nullptr);
                ctx_.calls.DriverDoCmd(handle, kCdStart, 0, 0);
                // The panel is started on the driver line named from its id, e.g. id 0 gives
                // "LIN0".
                result = ctx_.calls.StartPanel(c_.line, ("LIN" + std::to_string(c_.lineId)).c_str(), window,
                                               static_cast<uint16_t>(c_.address));
            } else {
                // Serial connection: the panel is started on the port name built from the port
                // number.
                result = ctx_.calls.StartPanel(c_.line, c_.portName().c_str(), window, static_cast<uint16_t>(c_.address));
            }
            // Only a positive answer opens the line; 0 and negative answers go to
            // startFailureText, which names a reason for -4, -2 and -1.
            if (result > 0) {
                c_.lineStarted = true;
                return true;
            }
            ctx_.ui.showMessage(startFailureText(result), kMessageCaption, MessageIcon::Information);
        } catch (const std::exception &) {
            // An exception has no result code, so it is shown as the bare no-connection text of
            // result 0.
            ctx_.ui.showMessage(startFailureText(0), kMessageCaption, MessageIcon::Information);
        }
        // Both failure paths end here, closing the driver and driver line a network connection may
        // already have created.
        closeConnection(ctx_, c_);
        return false;
    }

    // Failures of the polling commands are only logged.
    bool polling(uint16_t command, std::string_view caption, std::string_view failure) {
        try {
            // Logged before sending, with address 0, since the command goes to the whole line.
            ctx_.log.line(commandLogLine(caption, c_.line, 0, command, {}));
            const uint8_t buffer[12] = {};
            ctx_.calls.LCBCommand(static_cast<uint16_t>(c_.line), command, 0, buffer);
            return true;
        } catch (const std::exception &) {
            ctx_.log.line(failure);
            return false;
        }
    }

    // Asks for the last event until the panel answers, for at most 30 s. A command the library
    // refuses (a line that is gone, say) is not repeated: it would only spin until the limit.
    bool search() {
        const uint64_t start = ctx_.clock.nowMs();
        LintraEventRecord reply{};
        // Preset to the no-connection code, so a call that leaves the record unfilled does not
        // count as an answer.
        reply.code = kNoConnectionCode;
        ctx_.log.line(commandLogLine("Ищется связь с панелью", c_.line, c_.address, kAskLastEvent, {}));
        int32_t result = 0;
        for (;;) {
            const uint8_t buffer[12] = {};
            result = ctx_.calls.SendCmdGetReply(static_cast<uint16_t>(c_.line), c_.address, kAskLastEvent, 0, buffer,
                                                &reply);
            if (bar_) bar_->step();
            ctx_.log.line("Спрашивали последнее событие, пришел ответ от панели: " + std::to_string(reply.code));
            ctx_.ui.processEvents();
            // The absolute difference keeps the unsigned elapsed time small when the clock reads
            // earlier than start, instead of wrapping to a huge value.
            const uint64_t elapsed = static_cast<uint64_t>(
                std::llabs(static_cast<long long>(ctx_.clock.nowMs()) - static_cast<long long>(start)));
            // Stops on a refused command, an answer, more than the 30 s limit, or an abort.
            if (result != 0 || isAnswered(reply.code) || elapsed > kSearchLimitMs || aborted()) break;
        }
        // Found only when the last call succeeded and its reply code counts as an answer.
        return result == 0 && isAnswered(reply.code);
    }

    EngineContext &ctx_;
    PanelConnection &c_;
    IProgressBar *bar_;
    const bool wasRunning_;
};

}  // namespace

bool connectByValues(EngineContext &ctx, PanelConnection &connection, intptr_t window, IProgressBar *bar) {
    // A fresh Connecting per call; it holds references to the context and the caller's connection
    // only while run lasts.
    return Connecting(ctx, connection, bar).run(window);
}

}  // namespace zaltor::shell
