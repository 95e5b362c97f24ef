#pragma once
// The main window: the site database by alias, its M50 panels with their block counts, and the
// operations on the selected panel, with the operation indicator.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <memory>

#include "zaltor/config/RecordBuffer.h"
#include "zaltor/shell/connect/PanelConnection.h"
#include "zaltor/windows/DMod.h"
#include "zaltor/windows/GaugeBar.h"
#include "zaltor/windows/OperationIndicator.h"
#include "zaltor/windows/PanelListModel.h"
#include "zaltor/windows/WindowUi.h"
#include "zaltor/windows/WindowsEnvironment.h"
#include "zaltor/windows/panels/WindowDialogs.h"

namespace zaltor::windows {

inline constexpr int kGaugeMax = 2200;
inline constexpr int kFileSaveTag = 100;
inline constexpr int kFileLoadTag = 200;

class TFmPanels : public QMainWindow {
public:
    TFmPanels(const TWindowsEnvironment &env, TWindowUi &ui, IWindowDialogs &dialogs,
              const shell::TAliasList &aliases);
    ~TFmPanels() override;

    TDMod &dataModule() { return dmod_; }
    const TPanelListModel &panelList() const { return model_; }
    TOperationIndicator &indicator() { return *indicator_; }
    // The grid's current row; -1 when there is none.
    int currentRow() const;
    // The panel number of the current row, when it has one.
    std::optional<int> currentPanel() const;

    // The handlers of the commands.
    void AliasBtnClick();
    void LoadPanels();
    void NewBtnClick();
    void EFindChange(const QString &text);
    void FromBDClick();
    void FromFileClick(int tag);
    void btnZaltorClick();
    void ConsoleClick();
    void N8Click();
    // Enables or disables every button, edit field and menu item.
    void Bttns(bool enabled);

    QComboBox *AliasBox;
    QPushButton *AliasBtn;
    QLineEdit *DBEditBloks;
    QLineEdit *EFind;
    QTableView *DBGridPanels;
    QProgressBar *Gauge1;
    QStatusBar *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(const char *name, const char *text, QStyle::StandardPixmap icon);
    void buildCommands();
    void FormCreate(const shell::TAliasList &aliases);
    bool openPanels();
    void showBlocks();
    std::optional<TParameterRequest> connectionRequest() const;
    bool openConnection(shell::EngineContext &ctx, const console::ConsoleForm &form, const TParameterRequest &request,
                        shell::PanelConnection &connection);
    void beginOperation();
    void endOperation(shell::EngineContext &ctx, shell::PanelConnection &connection);
    bool readLoadFile(const std::string &file, RecordBuffer &buffer);
    void saveOrLoad(shell::EngineContext &ctx, shell::PanelConnection &connection, int tag, const std::string &file,
                    RecordBuffer &buffer);

    TWindowsEnvironment env_;
    TWindowUi &ui_;
    IWindowDialogs &dialogs_;
    shell::TAliasList aliases_;
    TDMod dmod_;
    TPanelListModel model_;
    std::unique_ptr<TGaugeBar> gauge_;
    std::unique_ptr<TOperationIndicator> indicator_;
    QString lastUserName_;
    bool panelsOpen_ = false;  // QPanels answered, even with no rows
    bool busy_ = false;        // an operation runs
    intptr_t recordWindow_ = 0;  // the registered window the panel's records are sent to
    QList<QAction *> commands_;
};

}  // namespace zaltor::windows
