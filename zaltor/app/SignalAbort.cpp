/*
 * The signal handler only sets a sig_atomic_t flag. SignalAbortUi polls that flag whenever the
 * engine processes events and turns it into a cleared operation flag and an abort message.
 */
#include "zaltor/app/SignalAbort.h"

#include <csignal>

#include "zaltor/shell/connect/EngineTexts.h"

namespace zaltor::app {

using namespace zaltor::shell;
namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) { stopRequested = 1; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaction(stop, &action, nullptr);
    // A caller that stopped reading standard error must not end a write half done.
    std::signal(SIGPIPE, SIG_IGN);
}

bool stopSignalled() { return stopRequested != 0; }

void SignalAbortUi::processEvents() {
    inner_.processEvents();
    if (!stopSignalled() || !state_.operation) return;
    state_.operation = false;
    // reported_ keeps the message to one per run, even when the operation is raised again as
    // Verify does.
    if (!reported_)
        inner_.showMessage(i18n::text(engine_texts::SERV_RS_OperationAborted), kMessageCaption,
                           MessageIcon::Information);
    reported_ = true;
}

}  // namespace zaltor::app
