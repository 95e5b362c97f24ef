#pragma once
// One entry of the controller setup window's list: how to reach one panel, directly on a serial
// port or through a line of a network controller on TCP, and while connected what was opened
// to reach it. The window owns eight of them; the list file keeps their values between uses.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "zaltor/console/OperatorCommands.h"
#include "zaltor/setup/LineNumbers.h"
#include "zaltor/setup/SetupTexts.h"
#include "zaltor/shell/binding/LintraCalls.h"
#include "zaltor/shell/connect/EngineUi.h"

namespace zaltor::setup {

inline constexpr const i18n::TNamedText &kSetupCaption = texts::IDS_SetupCaption;
inline constexpr int kConnectProgressMax = 600;

// What every entry of the window works with, handed in by the window (or a test).
struct ConnectionEnvironment {
    shell::TLintraCalls &calls;
    shell::IEngineUi &ui;  // message boxes (kSetupCaption, information icon), pending events
    tessel::Clock &clock;  // the waits, the search deadline, the log's and the panel clock's time
    LineNumbers &lines;
    // The diagnostic log: appended only when the file exists, and then the network controller
    // driver logs too.
    std::filesystem::path logFile = "Zaltor.log";
    std::function<void(int max, int position)> progress;  // the window's bar; may be empty
};

// One row of the parameter editor.
struct EditorRow {
    std::string key;
    std::string value;
    bool readOnly = false;
    std::vector<std::string> pickList;
    bool operator==(const EditorRow &) const = default;
};

class TConnection {
public:
    bool connected = false;
    std::string host;
    std::string networkPort;  // as typed, handed to the controller driver as text
    uint16_t address = 0;
    uint16_t line = 0;  // the library line, 1..8 while connected
    bool viaNcx = true;
    std::string password;       // the controller's; never logged
    int32_t driverHandle = -1;  // Driver API handles, -1 when none
    int32_t lineId = -1;
    int32_t portNumber = 0;  // the serial port (local) or the controller's line slot from 1 (via NCX)
    intptr_t window = 0;     // receives the event records of the connection

    // Takes the lowest free line, opens the panel's line and searches for the panel for at most
    // 30 s. Answers connected; on every failure the line number and whatever was opened are
    // released again.
    bool Connect(ConnectionEnvironment &env);
    // Closes everything of a connected entry; nothing when not connected.
    void Disconnect(ConnectionEnvironment &env);
    // One operator command with the zone field's position; false, sending nothing, when not
    // connected. The time a clock command sends is the environment clock's local time.
    bool SendCommand(ConnectionEnvironment &env, console::OperatorCommand command, uint8_t zone);

    // In the current language, as the editor shows it.
    std::string_view kindText() const { return i18n::text(viaNcx ? texts::val_ViaNcx : texts::val_Local); }
    // The rows "тип", "хост", "сетевой порт", "пароль", "порт COM", "адрес", "линия" (keys and
    // kinds in the current language).
    std::vector<EditorRow> toEditor() const;
    // Reads the rows of toEditor back (not the line). False, the entry unchanged, when a row is
    // missing; a port or address that is no number becomes 1.
    bool fromEditor(const std::vector<EditorRow> &rows);

    bool operator==(const TConnection &) const = default;

private:
    // None when the controller driver was refused.
    std::optional<int32_t> connectNcx(ConnectionEnvironment &env);
    int32_t connectLocal(ConnectionEnvironment &env);
    void finishConnect(ConnectionEnvironment &env, int32_t result, bool raised);
    void close(ConnectionEnvironment &env);
    void releaseLine(ConnectionEnvironment &env);

    bool lineOpened_ = false;  // StartPanel may have opened the line: closing it is ours
};

}  // namespace zaltor::setup
