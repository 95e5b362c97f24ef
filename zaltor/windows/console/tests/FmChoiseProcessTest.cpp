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

    // Three stored messages of different kinds, in the panel's short answer format: each is
    // shown once with its own data, as the panel's own event.
    const struct {
        const char *event;
        QString raw, described;
    } kinds[] = {
        {"event 5 5 9 0", QStringLiteral(" 05 09 00 - 01"), QStringLiteral("снятие зоны 9 с охраны, пользователь 0")},
        {"event 5 13 0 0", QStringLiteral(" 0D 00 - 01"), QStringLiteral("удаление пользователя 0")},
        {"event 5 11 0 0", QStringLiteral(" 0B 00 - 01"),
         QStringLiteral("изменение конфигурации системы, пользователь 0")},
    };
    std::vector<std::string> injected;
    bool shown = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QSpinBox *>(QStringLiteral("updAddr"))->setValue(5);
        dialog.findChild<QSpinBox *>(QStringLiteral("updCOM"))->setValue(5);
        button("ConnBtn")->click();
        // The connection ends its search with polling stopped; the operator restarts it.
        if (ui.messages == std::vector<std::string>{"Сообщение: Связь установлена!"}) {
            button("btnStartReq")->click();
            for (const auto &kind : kinds) injected.push_back(sim.command(control, kind.event));
            shown = QTest::qWaitFor([&] { return countLines(described, QStringLiteral("FB 57 ")) >= 3; }, kWaitMs);
        }
        dialog.close();
    });
    dialog.runConsole({});

    ASSERT_EQ(ui.messages, std::vector<std::string>{"Сообщение: Связь установлена!"});
    for (const std::string &answer : injected) EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
    ASSERT_TRUE(shown) << raw->toPlainText().toStdString() << "\n" << described->toPlainText().toStdString();
    EXPECT_EQ(countLines(described, QStringLiteral("FB 57 ")), 3);
    EXPECT_EQ(countLines(described, QStringLiteral("Сетевой контроллер")), 0);
    for (const auto &kind : kinds) {
        EXPECT_EQ(countLines(raw, kind.raw), 1) << kind.event;
        EXPECT_EQ(countLines(described, kind.described), 1) << kind.event;
    }
    const QStringList notes = described->toPlainText().split(QLatin1Char('\n')).mid(0, 3);
    EXPECT_EQ(notes, (QStringList{QStringLiteral("=> установить связь"), QStringLiteral("Связь установлена"),
                                  QStringLiteral("=> Восстановить опрос")}));
}

}  // namespace
}  // namespace zaltor::windows
