#pragma once
// The real dialogs behind the panel list window.
#include <QWidget>

#include "zaltor/i18n/LanguageFile.h"
#include "zaltor/windows/FmAbout.h"
#include "zaltor/windows/FmConnect.h"
#include "zaltor/windows/console/FmChoise.h"
#include "zaltor/windows/panels/WindowDialogs.h"

namespace zaltor::windows {

class TQtWindowDialogs final : public IWindowDialogs {
public:
    // The dialogs outlive this object; file dialogs and the setup window open over `parent`.
    // A language file, when given, translates the setup window each time it is made.
    TQtWindowDialogs(const TWindowsEnvironment &env, shell::IEngineUi &ui, TFmConnect &login, TFmChoise &console,
                     TfmAbout &about, const i18n::LanguageFile *language = nullptr, QWidget *parent = nullptr)
        : env_(env), ui_(ui), login_(login), console_(console), about_(about), language_(language), parent_(parent) {}

    void setParent(QWidget *parent) { parent_ = parent; }

    std::optional<shell::TDatabaseLogin> askLogin(const QString &alias, const QString &userName) override;
    std::optional<console::ConsoleForm> chooseConnection(const TParameterRequest &request) override;
    void runConsole(const TParameterRequest &request) override;
    void runSetup() override;
    QString chooseSaveFile() override;
    QString chooseLoadFile() override;
    void showAbout() override;

private:
    const TWindowsEnvironment &env_;
    shell::IEngineUi &ui_;
    TFmConnect &login_;
    TFmChoise &console_;
    TfmAbout &about_;
    const i18n::LanguageFile *language_;
    QWidget *parent_;
};

}  // namespace zaltor::windows
