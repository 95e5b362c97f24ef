#pragma once
// The live raw and described panes of a window that watches panels: records handed over by the
// library's thread into an inbox, drained on the GUI thread in batches (a single-shot timer) and
// appended to the two memos inside one edit block each, with the panes' history cap.
#include <QObject>
#include <QPlainTextEdit>
#include <QTimer>
#include <string_view>

#include "zaltor/console/RecordInbox.h"
#include "zaltor/console/RecordPanes.h"
#include "zaltor/shell/binding/LintraWindows.h"
#include "zaltor/shell/connect/EngineUi.h"

namespace zaltor::windows {

// Asks for a file (default suffix "log") and writes the pane's lines into it, one per line.
void savePaneLines(QWidget *parent, const console::PaneLog &log, shell::IEngineUi &ui);

class TLivePanes : public QObject {
public:
    // Registers the record window with the library; the memos belong to the window, which
    // outlives this object.
    TLivePanes(QPlainTextEdit &raw, QPlainTextEdit &described, console::PaneLimit limit,
               shell::TLintraWindows &windows);
    ~TLivePanes() override;

    // The handle the library sends this window's records to (0: it cannot).
    intptr_t window() const { return window_; }

    // Takes in the records waiting; a pause or clear does so first, so that records that came
    // before it keep the panes' earlier state.
    void drain();
    void note(std::string_view text);  // a line in the described pane, also while paused
    void setRawPaused(bool paused);
    void setDescribedPaused(bool paused);
    void clearRaw();
    void clearDescribed();
    const console::PaneLog &rawLog() { return panes_.raw(); }
    const console::PaneLog &describedLog() { return panes_.described(); }

private:
    static void append(QPlainTextEdit &memo, const std::vector<console::PaneAppend> &appends);

    QPlainTextEdit &raw_;
    QPlainTextEdit &described_;
    shell::TLintraWindows &windows_;
    console::RecordPanes panes_;
    console::RecordInbox inbox_;
    QTimer drainTimer_;
    intptr_t window_ = 0;
};

}  // namespace zaltor::windows
