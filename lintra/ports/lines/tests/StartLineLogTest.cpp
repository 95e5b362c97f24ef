// The steps a traced start export (StartIntCom, StartNetCom) leaves in the logs, for each way
// its Wnd argument can name the client and for a port that does not open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lintra/host/WindowRegistry.h"
#include "lintra/include/lintra.h"
#include "lintra/ports/lines/StartLine.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "lintra/runtime/CommonProc.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

constexpr int kLine = 7;

class FakeLine final : public TPortControl {
  public:
    FakeLine(int line, bool opens) : TPortControl(line), opens_(opens) {}
    bool InitCom(const std::string &, int) override { return opens_; }
    bool ReInitCom() override { return opens_; }
    int SendComMsg(const PanelFrame &, int) override { return 0; }
    int32_t answerCounter() const override { return 0; }

  private:
    bool opens_;
};

intptr_t quietWindow(void *, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

// What the callbacks answer when the start export asks them for their window.
intptr_t g_window = 0;
intptr_t answersWindow(void *, intptr_t) {
    return g_window;
}
intptr_t answersNothing(void *, intptr_t) {
    return 0;
}

using testing::SetUserDword;

struct StartLineLogTest : ::testing::Test {
    testsupport::IsolatedHost host;
    intptr_t window = 0;

    void SetUp() override {
        SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 10);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line0", 4);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line" + std::to_string(kLine), 8);
        ComUnitLoad();
        window = host::WindowRegistry::instance().add(quietWindow, nullptr);
        g_window = window;
    }
    void TearDown() override {
        CloseCom(kLine);
        host::WindowRegistry::instance().remove(window);
        ComUnitUnload();
        CommonProcUnload();
    }
    // The logs are closed first and removed after reading, so that every case starts afresh.
    std::vector<std::string> records(const std::string &file) {
        CommonProcUnload();
        const std::vector<std::string> out = lintra::testing::logRecords(host.dir() / file);
        std::filesystem::remove(host.dir() / file);
        return out;
    }
};

TEST_F(StartLineLogTest, StepsForEachClientAndPort) {
    const std::string loaded = "8 StartIntCom::Параметры загружены";
    const std::string created = "7 StartIntCom::Создан com thread";
    const std::string viaCallback = "8 StartIntCom::Используем callback";
    const std::string noClient = "8 StartIntCom::Ошибка messages";
    const std::string returned = "4 StartIntCom::Возврат";
    const std::string cannotOpen = "2 StartIntCom::Невозможно инициализировать com";
    const struct Case {
        const char *name;
        intptr_t wnd;  // -1: the test's window
        bool opens;
        int result;
        std::vector<std::string> lineLog, generalLog;
    } cases[] = {
        {"shared memory", 0, true, 1, {loaded, created}, {returned}},
        {"window",
         -1,
         true,
         1,
         {loaded, "8 StartIntCom::Используем messages", created},
         {returned}},
        {"callback giving a window",
         reinterpret_cast<intptr_t>(&answersWindow),
         true,
         1,
         {loaded, viaCallback, "8 StartIntCom::Всё-таки используем callback", created},
         {returned}},
        {"callback giving nothing",
         reinterpret_cast<intptr_t>(&answersNothing),
         true,
         kStartNoClient,
         {loaded, viaCallback, noClient},
         {}},
        {"neither window nor callback", 12345, true, kStartNoClient, {loaded, noClient}, {}},
        {"port that does not open",
         0,
         false,
         kStartCannotOpen,
         {loaded, created, cannotOpen},
         {cannotOpen}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommonProcLoad();
        const int result = StartLineObject(
            kLine, "port", c.wnd == -1 ? window : c.wnd,
            [&] { return std::make_shared<FakeLine>(kLine, c.opens); }, "StartIntCom");
        EXPECT_EQ(result, c.result);
        // The general log also holds the queue's creation trail at level 4.
        std::vector<std::string> general;
        for (const std::string &record : records("lintra.log"))
            if (record.find("StartIntCom::") != std::string::npos) general.push_back(record);
        EXPECT_EQ(general, c.generalLog);
        EXPECT_EQ(records("Line7lintra.log"), c.lineLog);
        CloseCom(kLine);  // with the logs closed: its own lines stay out of the next case
    }
}

}  // namespace
}  // namespace lintra
