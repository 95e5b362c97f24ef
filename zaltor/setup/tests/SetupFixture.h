#pragma once
// A connection environment over the engine's scripted panel, a manual clock, a user interface
// that writes down its message boxes and a Zaltor.log in a directory of the test's own.
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/Hex.h"
#include "testsupport/TempDir.h"
#include "zaltor/setup/Connection.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"

namespace zaltor::setup::testing {

// The scripted panel, also writing down the password text handed to the controller driver and
// the bytes and address of every panel command.
class RecordingPanel final : public zaltor::testing::ScriptedPanel {
public:
    using ScriptedPanel::ScriptedPanel;

    int32_t DriverDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) override {
        if (cmd != 32) return ScriptedPanel::DriverDoCmd(handle, cmd, p1, p2);
        calls.push_back("DriverDoCmd " + std::to_string(handle) + " 32 " + reinterpret_cast<const char *>(p1));
        return 0;
    }
    int32_t SendPultCommand(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                            const uint8_t *params) override {
        calls.push_back("SendPultCommand " + std::to_string(line) + " " + std::to_string(address) + " " +
                        std::to_string(cmd) + ": " + testsupport::toHex({params, count}));
        return 0;
    }
};

struct SetupFixture {
    SetupFixture() { tzset(); }

    testsupport::ScopedEnv tz{"TZ", "UTC"};
    testsupport::TempDir dir;
    tessel::ManualClock manual;
    zaltor::testing::PauseClock clock{manual};
    RecordingPanel panel{manual};
    zaltor::testing::RecordingUi ui;
    LineNumbers lines;
    std::vector<std::pair<int, int>> progress;  // (max, position) per report
    ConnectionEnvironment env{panel, ui, clock, lines, dir.write("Zaltor.log", ""),
                              [this](int max, int position) { progress.emplace_back(max, position); }};

    // An entry for the scripted panel (address 5) behind slot 3 of a controller.
    static TConnection ncxEntry() {
        TConnection entry;
        entry.host = "10.0.0.5";
        entry.networkPort = "3000";
        entry.address = 5;
        entry.portNumber = 3;
        entry.window = 77;
        return entry;
    }
    static TConnection localEntry() {
        TConnection entry = ncxEntry();
        entry.viaNcx = false;
        return entry;
    }

    std::string logText() const { return dir.read("Zaltor.log"); }
    std::vector<std::string> logLines() const {
        std::vector<std::string> result;
        std::istringstream in(logText());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // The calls from the n-th on.
    std::vector<std::string> callsFrom(size_t n) const {
        return {panel.calls.begin() + static_cast<std::ptrdiff_t>(std::min(n, panel.calls.size())),
                panel.calls.end()};
    }
    // An entry that holds nothing any more: no line of the library, no driver, no line number.
    void expectNothingHeld(const TConnection &entry) const {
        EXPECT_FALSE(entry.connected);
        EXPECT_EQ(entry.line, 0);
        EXPECT_EQ(entry.driverHandle, -1);
        EXPECT_EQ(entry.lineId, -1);
        EXPECT_FALSE(lines.inUse(1));
    }
};

}  // namespace zaltor::setup::testing
