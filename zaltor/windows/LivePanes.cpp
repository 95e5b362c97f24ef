/*
 * Moves event records from the library's thread to two text panes. The library calls the inbox on
 * its own thread, and the inbox posts a queued call that starts a short single-shot timer. When
 * the timer fires, drain runs on the GUI thread: it passes each waiting record through
 * RecordPanes, which applies pauses and the history cap, and it appends the results to each memo
 * in one edit block. Pauses and clears drain first, so that records which arrived earlier are
 * handled under the state that was in force when they came.
 */
#include "zaltor/windows/LivePanes.h"

#include <QFile>
#include <QFileDialog>
#include <QScrollBar>
#include <QTextCursor>

#include "zaltor/windows/QtText.h"
#include "zaltor/windows/WindowTexts.h"

namespace zaltor::windows {

namespace {
// Records wait this long for company before the panes take them in one go.
constexpr int kDrainDelayMs = 50;
}  // namespace

// Writes the log's lines as raw UTF-8 bytes, each followed by '\n', including the last line.
void savePaneLines(QWidget *parent, const console::PaneLog &log, shell::IEngineUi &ui) {
    QFileDialog dialog(parent, qtText(texts::WIN_SaveCaption), QString(), qtText(texts::WIN_SaveFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop and in tests
    // Nothing is written when the dialog is cancelled or returns no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    QByteArray bytes;
    for (const std::string &line : log.lines()) {
        bytes.append(line.data(), qsizetype(line.size()));
        bytes.append('\n');
    }
    QFile file(path);
    // An open that fails or a short write gives one error message that names the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ui.showMessage(i18n::format(texts::WIN_FileWriteFailed, {path.toStdString()}), shell::kErrorCaption,
                       shell::MessageIcon::Error);
}

TLivePanes::TLivePanes(QPlainTextEdit &raw, QPlainTextEdit &described, console::PaneLimit limit,
                       shell::TLintraWindows &windows)
    : raw_(raw),
      described_(described),
      windows_(windows),
      panes_(limit),
      // Runs on the library's thread: only post, never touch a widget or wait.
      inbox_([this] {
          // Runs on the library's thread. The lambda is queued to this object's thread, and there
          // it starts the timer only when it is idle. A burst of records is therefore taken in by
          // one drain, about 50 ms after the first of them.
          QMetaObject::invokeMethod(
              this, [this] { if (!drainTimer_.isActive()) drainTimer_.start(); }, Qt::QueuedConnection);
      }) {
    drainTimer_.setSingleShot(true);
    drainTimer_.setInterval(kDrainDelayMs);
    QObject::connect(&drainTimer_, &QTimer::timeout, this, [this] { drain(); });
    // Registration comes last because the library may call the procedure right away, and by then
    // the inbox and the timer must be ready; window_ stays 0 when registration gives 0.
    window_ = windows_.RegisterWindow(&console::RecordInbox::windowProc, &inbox_);
}

TLivePanes::~TLivePanes() {
    // After this the library calls the procedure no more, so the inbox may go.
    if (window_ != 0) windows_.UnregisterWindow(window_);
}

// Takes all waiting records at once and collects the appends of each pane separately, so that each
// memo is updated only once per drain.
void TLivePanes::drain() {
    std::vector<console::PaneAppend> raw, described;
    for (const console::EventRecord &record : inbox_.drain()) {
        console::RecordUpdate update = panes_.onRecord(record);
        if (update.raw) raw.push_back(std::move(*update.raw));
        if (update.described) described.push_back(std::move(*update.described));
    }
    append(raw_, raw);
    append(described_, described);
}

// A note bypasses the inbox and goes straight to the described memo, and RecordPanes decides how
// the note's line is recorded.
void TLivePanes::note(std::string_view text) { append(described_, {panes_.note(text)}); }

void TLivePanes::setRawPaused(bool paused) {
    // Drains first, so that records already waiting are judged by the old pause state.
    drain();
    panes_.setRawPaused(paused);
}

void TLivePanes::setDescribedPaused(bool paused) {
    drain();
    panes_.setDescribedPaused(paused);
}

void TLivePanes::clearRaw() {
    drain();
    raw_.clear();
    // Both the memo and its PaneLog are emptied, which keeps what is shown and what savePaneLines
    // writes the same.
    panes_.raw().clear();
}

void TLivePanes::clearDescribed() {
    drain();
    described_.clear();
    panes_.described().clear();
}

// The memo mirrors its PaneLog: what came before the batch's last clearing never shows.
void TLivePanes::append(QPlainTextEdit &memo, const std::vector<console::PaneAppend> &appends) {
    if (appends.empty()) return;
    auto first = appends.begin();
    // Finds the last cleared append. For appends A, B(cleared), C, the memo is cleared and only B
    // and C are written. When no append is cleared, first stays at A and nothing is cleared.
    for (auto it = appends.begin(); it != appends.end(); ++it)
        if (it->cleared) first = it;
    if (first->cleared) memo.clear();

    QTextDocument &document = *memo.document();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Only a non-empty document gets a new block before a line, so the memo never starts with a
    // blank line.
    bool empty = document.isEmpty();
    for (auto it = first; it != appends.end(); ++it) {
        if (!empty) cursor.insertBlock();
        empty = false;
        cursor.insertText(QString::fromUtf8(it->line.data(), qsizetype(it->line.size())));  // CR LF starts a line
    }
    cursor.endEditBlock();
    QScrollBar *bar = memo.verticalScrollBar();
    // Scrolls to the bottom after every batch, so the newest line stays in view.
    bar->setValue(bar->maximum());
}

}  // namespace zaltor::windows
