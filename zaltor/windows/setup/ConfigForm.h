#pragma once
// The controller setup window: eight stored connection entries, connected to their panels
// directly or through NCX network controllers, several at once; the messages of every connected
// panel in a raw and a described pane, and operator commands to the selected one.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <vector>

#include "zaltor/setup/Connection.h"
#include "zaltor/setup/ConnectionFile.h"
#include "zaltor/setup/LineNumbers.h"
#include "zaltor/windows/LivePanes.h"
#include "zaltor/windows/WindowsEnvironment.h"

class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zaltor::windows {

class TConfigForm : public QDialog {
public:
    // Reads the entries from listFile (eight new ones when it holds no list of eight).
    TConfigForm(const TWindowsEnvironment &env, shell::IEngineUi &ui, QWidget *parent = nullptr,
                std::filesystem::path listFile = std::filesystem::path(setup::kConnectionFileName),
                setup::LineNumbers &lines = setup::LineNumbers::program());
    // Disconnects what is still connected and writes the list.
    ~TConfigForm() override;

    std::vector<setup::TConnection> &entries() { return entries_; }
    // The selected entry's row, -1 when none.
    int current() const { return current_; }

    void ItemConnectExecute();
    void ItemDisconnectExecute();
    void CommandExecute(int tag);

    QTableWidget *grdConn;
    QTableWidget *veProps;
    QProgressBar *pbStat;
    QSpinBox *updZone;
    QPlainTextEdit *mmEvents;
    QPlainTextEdit *mmDesc;
    QPushButton *btnClose;

protected:
    // Every way of closing ends here: the connected entries are disconnected.
    void done(int result) override;

private:
    QWidget *buildActions();
    QWidget *buildPane(QPlainTextEdit *&memo, const char *name, const char *caption, bool raw);
    void select(int row);
    void showEntry();
    bool readEditor();
    void refreshGrid();
    void updateActions();
    void disconnectAll();

    TWindowsEnvironment env_;
    shell::IEngineUi &ui_;
    std::filesystem::path listFile_;
    setup::ConnectionEnvironment connectionEnv_;
    std::vector<setup::TConnection> entries_;
    std::unique_ptr<TLivePanes> live_;
    QAction *itemConnect_ = nullptr;
    QAction *itemDisconnect_ = nullptr;
    std::vector<QAction *> commands_;
    int current_ = -1;
    bool connecting_ = false;
    bool filling_ = false;  // the editor is being filled: its changes are not the operator's
};

}  // namespace zaltor::windows
