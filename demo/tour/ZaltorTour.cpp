// Drives the loader's windows through the demo for the README's screenshots: the panel list of
// the demo site, a write of panel 1 in progress, and the connection console with the panel's
// live messages, and the controller setup window with a connected entry. Run by
// demo/screenshots under Xvfb, against m50-sim mapped to COM3 and the demo site under alias
// DEMO; writes panels.png, write.png, console.png and setup.png into OUTDIR. With --setup NAME
// only the setup window, as NAME. The windows are in the language the program would find here.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <cstring>
#include <iostream>

#include "zaltor/nls/Language.h"
#include "zaltor/setup/SetupTexts.h"
#include "zaltor/shell/binding/ContrIntf.h"
#include "zaltor/windows/EventLoopClock.h"
#include "zaltor/windows/QtText.h"
#include "zaltor/windows/Translator.h"
#include "zaltor/windows/UnblockedCalls.h"
#include "zaltor/windows/panels/FmPanels.h"
#include "zaltor/windows/panels/QtWindowDialogs.h"
#include "zaltor/windows/setup/ConfigForm.h"
#include "zaltor/windows/setup/tests/EditorInput.h"

namespace {

using namespace zaltor;
using namespace zaltor::windows;

// Nobody is there to press OK: boxes go to standard error.
class TourUi final : public TWindowUi {
public:
    std::function<void()> onProgress;
    void showMessage(std::string_view text, std::string_view caption, shell::MessageIcon) override {
        std::cerr << "zaltor-tour: " << caption << ": " << text << "\n";
    }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    void progress(int number, std::string_view text) override {
        TWindowUi::progress(number, text);
        if (onProgress) onProgress();
    }
};

// One command to m50-sim's control socket; its answer line is not needed.
void controlSim(const std::string &path, const std::string &command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const std::string line = command + "\n";
        if (::write(fd, line.data(), line.size()) < 0) std::cerr << "zaltor-tour: control: " << command << "\n";
        char answer[256];
        [[maybe_unused]] const ssize_t n = ::read(fd, answer, sizeof answer);
    }
    ::close(fd);
}

void save(QWidget &window, const std::string &dir, const char *name) {
    const std::string file = dir + "/" + name;
    if (!window.grab().save(QString::fromStdString(file))) std::cerr << "zaltor-tour: cannot write " << file << "\n";
    else std::cout << file << "\n";
}

template <typename Widget>
Widget &child(QWidget &window, const char *name) {
    auto *widget = window.findChild<Widget *>(name);
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

// The setup window with the panel connected as a local entry and a second entry prepared.
void setupShot(const TWindowsEnvironment &env, TourUi &ui, const std::optional<i18n::LanguageFile> &language,
               const std::string &outDir, const char *name, const std::string &control) {
    namespace keys = setup::texts;
    TConfigForm setupForm(env, ui);
    if (language) translateWindow(setupForm, *language);
    QTimer::singleShot(0, [&] {
        auto edit = [&](const i18n::TNamedText &key, const QString &value) {
            zaltor::testing::typeIntoEditor(setupForm, qtText(key), value);
        };
        setupForm.grdConn->setCurrentCell(1, 0);
        edit(keys::key_Host, "ncx-hall-2");
        edit(keys::key_NetworkPort, "21302");
        edit(keys::key_Address, "6");
        setupForm.grdConn->setCurrentCell(0, 0);
        edit(keys::key_Kind, qtText(keys::val_Local));
        edit(keys::key_Port, "3");
        edit(keys::key_Address, "5");
        setupForm.ItemConnectExecute();
        setupForm.CommandExecute(1);  // polling on
        for (const char *event : {"event 5 19 4 0", "event 5 5 2 7"}) {
            controlSim(control, event);
            env.clock.sleepMs(150);
        }
        setupForm.CommandExecute(5);
        env.clock.sleepMs(1500);
        setupForm.resize(980, 660);
        env.clock.sleepMs(300);
        save(setupForm, outDir, name);
        setupForm.reject();
    });
    setupForm.exec();
}

}  // namespace

int main(int argc, char **argv) {
    const bool setupOnly = argc == 5 && std::string(argv[3]) == "--setup";
    if (argc != 3 && !setupOnly) {
        std::cerr << "usage: zaltor-tour OUTDIR M50-SIM-CONTROL-SOCKET [--setup NAME]\n";
        return 2;
    }
    const std::string outDir = argv[1], control = argv[2];
    const std::optional<i18n::LanguageFile> language = nls::loadLanguage();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zaltor");
    shell::TLintraBinding binding;
    if (!binding.bind()) {
        std::cerr << "zaltor-tour: " << binding.error() << "\n";
        return 1;
    }
    TUnblockedCalls calls(binding);
    TEventLoopClock clock(tessel::SteadyClock::instance());
    shell::OperationState state;
    const shell::ZaltorLog log;
    TourUi ui;
    const TWindowsEnvironment env{calls, binding, clock, state, log, shell::readZaltorParams()};
    try {
        if (setupOnly) {
            setupShot(env, ui, language, outDir, argv[4], control);
            return 0;
        }
        TFmConnect login;
        TfmAbout about;
        TDMod *dmod = nullptr;
        TFmChoise console(env, ui, [&dmod] { return dmod->database(); });
        TQtWindowDialogs dialogs(env, ui, login, console, about);
        TFmPanels panels(env, ui, dialogs, shell::TAliasList::load(shell::aliasFiles()));
        dmod = &panels.dataModule();
        if (language)
            for (QWidget *window : std::initializer_list<QWidget *>{&login, &about, &console, &panels})
                translateWindow(*window, *language);
        panels.resize(940, 520);
        panels.show();
        panels.AliasBtnClick();
        clock.sleepMs(300);
        save(panels, outDir, "panels.png");

        int commands = 0;
        ui.onProgress = [&] {
            if (++commands != 700) return;
            save(panels, outDir, "write.png");
            state.operation = false;  // the rest of the write is not needed for the picture
        };
        panels.FromBDClick();
        ui.onProgress = nullptr;

        QTimer::singleShot(0, [&] {
            try {
                child<QRadioButton>(console, "RGParamsItem1").setChecked(true);
                child<QSpinBox>(console, "updAddr").setValue(5);
                child<QSpinBox>(console, "updLine").setValue(1);
                child<QSpinBox>(console, "updCOM").setValue(3);
                child<QSpinBox>(console, "updZone").setValue(3);
                child<QPushButton>(console, "ConnBtn").click();
                // The connection ends with the line's polling stopped; the console restarts it.
                child<QPushButton>(console, "btnStartReq").click();
                for (const char *event : {"event 5 4 3 12", "event 5 5 3 12", "event 5 2 7 0", "event 5 19 9 0",
                                          "event 5 7 0 1", "event 5 25 0 0"}) {
                    controlSim(control, event);
                    clock.sleepMs(150);
                }
                child<QPushButton>(console, "btnZoneInfo").click();
                child<QPushButton>(console, "btnToggleEvents").click();
                clock.sleepMs(1500);
                console.resize(900, 720);
                clock.sleepMs(300);
                save(console, outDir, "console.png");
            } catch (const std::exception &e) {
                std::cerr << "zaltor-tour: " << e.what() << "\n";
            }
            console.reject();
        });
        panels.ConsoleClick();

        setupShot(env, ui, language, outDir, "setup.png", control);
    } catch (const std::exception &e) {
        std::cerr << "zaltor-tour: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
