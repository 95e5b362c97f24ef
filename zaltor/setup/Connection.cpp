#include "zaltor/setup/Connection.h"

#include <ctime>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "zaltor/shell/connect/ConnectTexts.h"
#include "zaltor/shell/connect/ExchangeCodes.h"
#include "zaltor/shell/connect/ZaltorLog.h"

namespace zaltor::setup {
namespace {

using shell::localDateTime;
using shell::MessageIcon;
using shell::startFailureText;

constexpr int32_t kNcxOnTcp = 1;  // DriverCreate
constexpr int32_t kT2Line = 4;    // DriverLineCreate
// p1 is the address of a zero-terminated text; the driver copies it before answering.
constexpr int32_t kCdSetPassword = 32;
constexpr int kSettleWaits = 30;
constexpr uint32_t kSettleWaitMs = 50;
constexpr uint64_t kSearchLimitMs = 30000;

// Numbers the log shows with %u, as unsigned 32-bit values.
std::string unsignedText(int64_t value) { return std::to_string(static_cast<uint32_t>(value)); }

bool logFileExists(const std::filesystem::path &file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

void showProgress(ConnectionEnvironment &env, int position) {
    if (env.progress) env.progress(kConnectProgressMax, position);
}

// Polling switched on or off; the search goes on (or ends) whatever the line says to it.
void pollingCommand(ConnectionEnvironment &env, uint16_t line, uint16_t command) {
    try {
        const uint8_t buffer[console::kLineCommandBufferBytes] = {};
        env.calls.LCBCommand(line, command, 0, buffer);
    } catch (const std::exception &) {
    }
}

}  // namespace

bool TConnection::Connect(ConnectionEnvironment &env) {
    if (connected) return true;
    const std::optional<uint16_t> taken = env.lines.take();
    if (!taken) return false;
    line = *taken;

    int32_t result = 0;
    bool raised = false;
    try {
        if (!viaNcx) {
            result = connectLocal(env);
        } else if (const std::optional<int32_t> started = connectNcx(env)) {
            result = *started;
        } else {
            // The controller driver was refused: nothing was opened, nothing to say.
            releaseLine(env);
            return false;
        }
    } catch (const std::exception &) {
        raised = true;
    }
    finishConnect(env, result, raised);
    return connected;
}

std::optional<int32_t> TConnection::connectNcx(ConnectionEnvironment &env) {
    showProgress(env, 0);
    const shell::ZaltorLog log(env.logFile);
    log.line("  ");
    log.line(localDateTime(env.clock.wallSeconds()));
    log.line("Инициализация NCX устройства host " + host + " port " + networkPort + " addr " +
             std::to_string(address));

    std::string settings = "HOST=" + host + "\r\nPORT=" + networkPort + "\r\n";
    if (logFileExists(env.logFile)) settings += "LogLevel=7\r\n";
    // Any negative answer is a refusal (table full, type or parameters refused), not a handle.
    const int32_t handle = env.calls.DriverCreate(kNcxOnTcp, settings.c_str());
    if (handle < 0) return std::nullopt;
    driverHandle = handle;
    lineId = env.calls.DriverLineCreate(driverHandle, portNumber - 1, kT2Line, nullptr);
    // Before CD_Start, so that the driver's first handshake with the controller already has it.
    if (!password.empty())
        env.calls.DriverDoCmd(driverHandle, kCdSetPassword, reinterpret_cast<intptr_t>(password.c_str()), 0);
    env.calls.DriverDoCmd(driverHandle, shell::kCdStart, 0, 0);
    lineOpened_ = true;
    return env.calls.StartPanel(line, ("LIN" + std::to_string(lineId)).c_str(), window, address);
}

int32_t TConnection::connectLocal(ConnectionEnvironment &env) {
    lineOpened_ = true;
    const std::string port = "\\\\.\\COM" + unsignedText(portNumber);
    return env.calls.StartPanel(line, port.c_str(), window, address);
}

void TConnection::finishConnect(ConnectionEnvironment &env, int32_t result, bool raised) {
    if (raised) {
        // The attempt still waits and searches: a line that did open may yet find its panel.
        env.ui.showMessage(i18n::text(texts::IDS_CloseFailure), kSetupCaption, MessageIcon::Information);
    } else if (result <= 0) {
        // The line refused to open (another owner's, for -1): not ours to close.
        lineOpened_ = false;
        const std::string text = startFailureText(result);
        shell::ZaltorLog(env.logFile).line(text);
        env.ui.showMessage(text, kSetupCaption, MessageIcon::Information);
        close(env);
        return;
    }

    int position = 0;
    for (int i = 0; i < kSettleWaits; ++i) {
        env.clock.sleepMs(kSettleWaitMs);
        showProgress(env, ++position);
        env.ui.processEvents();
    }
    pollingCommand(env, line, shell::kStartPolling);

    // A refused exchange (a line that is not open) ends the search: repeating it would only
    // spin until the limit. The reply is reset per exchange so that an exchange that fills
    // nothing never reads as an answer.
    const uint64_t start = env.clock.nowMs();
    LintraEventRecord reply{};
    int32_t exchange = 0;
    for (;;) {
        const uint8_t buffer[console::kLineCommandBufferBytes] = {};
        reply = LintraEventRecord{};
        reply.code = shell::kNoConnectionCode;
        try {
            exchange = env.calls.SendCmdGetReply(line, address, shell::kAskLastEvent, 0, buffer, &reply);
        } catch (const std::exception &) {
            exchange = -1;
        }
        showProgress(env, ++position);
        env.ui.processEvents();
        if (exchange != 0 || shell::isAnswered(reply.code) || env.clock.nowMs() - start > kSearchLimitMs) break;
    }
    connected = exchange == 0 && shell::isAnswered(reply.code);

    pollingCommand(env, line, shell::kEndPolling);
    showProgress(env, kConnectProgressMax);
    if (!connected) close(env);
}

void TConnection::Disconnect(ConnectionEnvironment &env) {
    if (connected) close(env);
}

// Every step runs even when an earlier one raised, so that the line number and the Driver API
// objects are never left behind.
void TConnection::close(ConnectionEnvironment &env) {
    const shell::ZaltorLog log(env.logFile);
    bool failed = false;
    const auto guarded = [&failed](auto &&step) {
        try {
            step();
        } catch (const std::exception &) {
            failed = true;
        }
    };
    log.line("Завершение работы с устройством");
    if (std::exchange(lineOpened_, false)) {
        log.line("CloseCom(" + std::to_string(line) + ")");
        guarded([&] { env.calls.CloseCom(line); });
    }
    log.line("DriverLineDoCmd line id " + unsignedText(lineId) + ", CD_Destroy");
    guarded([&] { env.calls.DriverLineDoCmd(lineId, shell::kCdDestroy, 0, 0); });
    lineId = -1;
    log.line("DriverDoCmd driver id " + unsignedText(driverHandle) + ", CD_Destroy");
    guarded([&] { env.calls.DriverDoCmd(driverHandle, shell::kCdDestroy, 0, 0); });
    driverHandle = -1;
    releaseLine(env);
    if (failed) env.ui.showMessage(i18n::text(texts::IDS_CloseFailure), kSetupCaption, MessageIcon::Information);
    connected = false;
}

void TConnection::releaseLine(ConnectionEnvironment &env) {
    env.lines.release(line);
    line = 0;
}

bool TConnection::SendCommand(ConnectionEnvironment &env, console::OperatorCommand command, uint8_t zone) {
    if (!connected) return false;
    const std::time_t seconds = static_cast<std::time_t>(env.clock.wallSeconds());
    std::tm now{};
    localtime_r(&seconds, &now);
    for (const console::LibraryCall &call : console::commandCalls(command, zone, now)) {
        if (call.target == console::LibraryCall::Target::Line)
            env.calls.LCBCommand(line, call.command, 0, call.parameters.data());
        else
            env.calls.SendPultCommand(line, address, call.command, static_cast<uint16_t>(call.parameters.size()),
                                      call.parameters.data());
    }
    return true;
}

}  // namespace zaltor::setup
