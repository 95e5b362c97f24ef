#pragma once
// The panel connection console: chooses how the loader reaches a panel, tries the connection,
// shows the panel's messages live in a raw and a described pane and sends operator commands.
// Created once and reused; each showing starts not connected.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "zaltor/console/ConsoleSession.h"
#include "zaltor/windows/LivePanes.h"
#include "zaltor/windows/WindowsEnvironment.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace zaltor::windows {

class TEngineConsoleLink;

struct TParameterRequest {
    std::optional<int> panelNumber;  // none: the database is not used
    QString databaseItem;            // caption of RGParams item 0
    bool groupEnabled = true;        // RGParams enabled
    bool manualSelected = false;     // item 1 "&Указать вручную" selected
};

class TFmChoise : public QDialog {
public:
    // database: the site database, asked only for a connection by table number.
    TFmChoise(const TWindowsEnvironment &env, shell::IEngineUi &ui, std::function<QSqlDatabase()> database,
              QWidget *parent = nullptr);
    ~TFmChoise() override;  // closes any connection, unregisters its window

    // Parameter mode: btnOK visible, modal (exec); the chosen values when OK was pressed.
    std::optional<console::ConsoleForm> chooseParameters(const TParameterRequest &request);
    // Console mode: btnOK hidden, modal until closed.
    void runConsole(const TParameterRequest &request);

protected:
    // Every way of closing the window (OK, Close, Escape, the title bar) ends here.
    void done(int result) override;

private:
    class View;
    struct Pane {
        QWidget *panel = nullptr;
        QPlainTextEdit *memo = nullptr;
        QPushButton *toggle = nullptr;
        QPushButton *pause = nullptr;
    };

    void buildControls();
    QWidget *buildParameters();
    QWidget *buildPanelOps();
    QWidget *buildPane(Pane &pane, int tag, const QString &suffix, const QString &caption);
    QWidget *buildButtons();

    void prepare(const TParameterRequest &request, bool okVisible);
    console::ConsoleForm form() const;
    void updateFields();
    void connectPanel();
    void disconnectPanel();
    void operatorCommand(int tag);
    Pane &paneByTag(int tag);
    void togglePane(int tag);
    void closePane(int tag);
    void paneShown();
    void pausePane(int tag, bool paused);
    void savePane(int tag);
    void clearPane(int tag);

    void note(std::string_view text);

    TWindowsEnvironment env_;
    shell::IEngineUi &ui_;

    std::unique_ptr<TLivePanes> live_;
    // The connection operation lets events run; the window ignores its own buttons meanwhile.
    bool connecting_ = false;

    QGroupBox *rgParams_ = nullptr;
    QRadioButton *rbDatabase_ = nullptr;
    QRadioButton *rbManual_ = nullptr;
    QSpinBox *updAddr_ = nullptr;
    QSpinBox *updLine_ = nullptr;
    QSpinBox *updCom_ = nullptr;
    QSpinBox *updZone_ = nullptr;
    QLabel *lblAddr_ = nullptr;
    QLabel *lblLine_ = nullptr;
    QLabel *lblCom_ = nullptr;
    QLabel *lblHost_ = nullptr;
    QLabel *lblPort_ = nullptr;
    QLabel *lblPass_ = nullptr;
    QCheckBox *cbNcx_ = nullptr;
    QLineEdit *eHost_ = nullptr;
    QLineEdit *ePort_ = nullptr;
    QLineEdit *ePass_ = nullptr;
    QProgressBar *pb1_ = nullptr;
    QPushButton *btnOk_ = nullptr;
    QPushButton *btnClose_ = nullptr;
    QLabel *image1_ = nullptr;
    Pane raw_;
    Pane described_;

    std::unique_ptr<TEngineConsoleLink> link_;
    std::unique_ptr<View> view_;
    std::unique_ptr<console::ConsoleSession> session_;
};

}  // namespace zaltor::windows
