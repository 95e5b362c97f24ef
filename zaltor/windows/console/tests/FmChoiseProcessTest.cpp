// The console against m50-sim on a pseudo-terminal through the real liblintra.so: connected by
// typed values on a mapped port, it shows the messages the panel reports once polling runs.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "platform/Registry.h"
#include "sim/tests/SimChild.h"
#include "testsupport/TempDir.h"
#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/shell/connect/tests/EngineFixture.h"
#include "zaltor/windows/console/FmChoise.h"

namespace zaltor::windows {
namespace {

constexpr int kWaitMs = 20000;  // upper bound for a polled message to show; never a timing assertion

struct FmChoiseProcessTest : ::testing::Test {
    testsupport::IsolatedHost host;
    const std::string control = (host.dir() / "sim.ctl").string();
    sim::test::SimChild sim{M50_SIM, {"--pty", "--panel", "5", "--control", control}};
    shell::TLintraBinding binding;
    zaltor::testing::RecordingUi ui;
    shell::OperationState state;
    shell::ZaltorLog log{host.dir() / "Zaltor.log"};
};

// Lines of a pane that hold `part`.
int countLines(const QPlainTextEdit *memo, const QString &part) {
    int count = 0;
    for (const QString &line : memo->toPlainText().split(QLatin1Char('\n')))
        if (line.contains(part)) ++count;
    return count;
}

TEST_F(FmChoiseProcessTest, ConnectsByValuesAndShowsThePanelsMessages) {
    ASSERT_EQ(sim.ready().rfind("ready pty ", 0), 0u) << sim.ready();
    {
        auto ports = tessel::RegKey::open(tessel::Hive::LocalMachine, "SOFTWARE\\Tessel\\Ports", true);
        ASSERT_TRUE(ports && ports->writeString("COM5", sim.ready().substr(10)));
    }
    ASSERT_TRUE(binding.bindFile(LINTRA_LIBRARY)) << binding.error();
    const TWindowsEnvironment env{binding, binding, tessel::SteadyClock::instance(), state, log, {}};
    TFmChoise dialog(env, ui, [] { return QSqlDatabase(); });
    auto button = [&](const char *name) { return dialog.findChild<QPushButton *>(QString::fromLatin1(name)); };
    auto *raw = dialog.findChild<QPlainTextEdit *>(QStringLiteral("mmEvents"));
    auto *described = dialog.findChild<QPlainTextEdit *>(QStringLiteral("mmDescEvents"));
    ASSERT_TRUE(raw && described);

    // Stored messages of kind 3 with first parameter 0x11: in the panel's short answer format
    // the library reports them as its own events (source FB, code 57, data 03 11 00).
    const QString injectedRaw = QStringLiteral(" 03 11 00 - 01");
    std::string injected;
    bool shown = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QSpinBox *>(QStringLiteral("updAddr"))->setValue(5);
        dialog.findChild<QSpinBox *>(QStringLiteral("updCOM"))->setValue(5);
        button("ConnBtn")->click();
        // The connection ends its search with polling stopped; the operator restarts it.
        if (ui.messages == std::vector<std::string>{"Сообщение: Связь установлена!"}) {
            button("btnStartReq")->click();
            injected = sim.command(control, "event 5 3 0x11 0 2");
            shown = QTest::qWaitFor(
                [&] {
                    return countLines(raw, injectedRaw) >= 2 &&
                           countLines(described, QStringLiteral("FB 57 ")) >= 2;
                },
                kWaitMs);
        }
        dialog.close();
    });
    dialog.runConsole({});

    ASSERT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Связь установлена!"});
    EXPECT_EQ(injected.rfind("ok", 0), 0u) << injected;
    EXPECT_TRUE(shown) << raw->toPlainText().toStdString() << "\n" << described->toPlainText().toStdString();
    const QStringList notes = described->toPlainText().split(QLatin1Char('\n')).mid(0, 3);
    EXPECT_EQ(notes, (QStringList{QStringLiteral("=> установить связь"), QStringLiteral("Связь установлена"),
                                  QStringLiteral("=> Восстановить опрос")}));
}

}  // namespace
}  // namespace zaltor::windows
