/*
 * Runs a panel line whose port is a TCP gateway. InitCom parses the port string and checks that
 * its host and service resolve. It then wraps a TcpGatewayStream in a GatewayPort owned by a new
 * panel port and starts TNetRSComThread, which calls ServeContr repeatedly. Each ServeContr step
 * polls the panel under the port lock and delivers its records only after releasing it. Commands
 * from clients are only signed and queued, while internal frames act on the line at once.
 */
#include "lintra/ports/netrs/NetRSControl.h"

#include <exception>

#include "lintra/ports/lines/PanelPort.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/ports/netrs/GatewayHost.h"
#include "lintra/ports/netrs/GatewayLink.h"
#include "lintra/ports/netrs/TcpGatewayStream.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {
namespace {

// The first value of TNetRSComThread's loop; after each step the loop body returns kStepPauseMs.
constexpr uint32_t kStartPauseMs = 1000;
constexpr uint32_t kStepPauseMs = 10;

}  // namespace

TNetRSLCBMaster::~TNetRSLCBMaster() { LeavePort(); }

std::unique_ptr<TPultLink> TNetRSLCBMaster::MakeLink(Port &) {
    // MakeLink dereferences gateway_, which points into the panel port and stays valid while that
    // port lives.
    return std::make_unique<TGatewayLink>(*gateway_, clock(), line(), address());
}

bool TNetRSLCBMaster::JoinGateway(std::unique_ptr<GatewayStream> stream) {
    auto port = std::make_unique<GatewayPort>(std::move(stream), line(), clock());
    // gateway_ is set before JoinPort, since the link made for the port needs it.
    gateway_ = port.get();
    // The panel port takes ownership of the GatewayPort, and this line joins it as owner.
    auto panelPort = std::make_shared<TPanelPort>(std::move(port), portName());
    if (!JoinPort(panelPort, true)) return false;
    // The gateway has no speed modes: the port keeps the one the link was made with.
    panelPort->setMode(link().speedMode());
    return true;
}

int TNetRSLCBMaster::SendComMsg(const PanelFrame &frame, int) {
    if (!frame.isInternal()) {
        // Unlike a serial panel line, the first byte is kept as given; only the checksum is set.
        PanelFrame queued = frame;
        FrameChecksum(queued);
        outQueue().Put(queued);  // no new-command flag: a silent gateway line reports no loss again
        return 0;
    }
    // 0x65 turns message polling off, 0x66 turns it on and 0x60 stores param(0) as the unit count;
    // any other internal code is ignored and still gives 0.
    if (frame.code() == PanelFrame::kCodeConnectionLost) setMessagePolling(false);
    else if (frame.code() == PanelFrame::kCodeConnectionRestored) setMessagePolling(true);
    else if (frame.code() == PanelFrame::kCodeUnitCount) LineState::SetUnitCount(line(), frame.param(0));
    return 0;
}

void TNetRSLCBMaster::ServeContr() {
    // The port lock keeps a direct exchange out of the step; the serving mutex keeps the line
    // alive until its last delivery.
    std::lock_guard serving(servingMutex());
    TPortLock &lock = panelPort()->lock();
    // A busy lock skips the whole step, and the thread tries again on its next call.
    if (!lock.lock(TPortLock::Who::Polling, TPanelPort::kLockWaitMs)) return;
    StepRecords step;
    try {
        // A throwing step leaves step empty, so nothing is delivered, but the lock is still
        // released.
        step = ServePult();
    } catch (const std::exception &e) {
        LogLine(line(), std::string("TNetRSLCBMaster.ServeContr::") + e.what(), 2);
    }
    lock.unlock();
    // Records are delivered without the port lock held, so a slow delivery cannot hold up a direct
    // exchange.
    for (size_t i = 0; i < step.count; ++i) SendEvInfo(step.records[i]);
}

TNetRSLCBControl::~TNetRSLCBControl() {
    // The loop stops before the base destructor leaves the port, so ServeContr is not called on a
    // line being torn down.
    if (thread_) thread_->StopLoop();
}

bool TNetRSLCBControl::InitCom(const std::string &port, int line) {
    LogMain("TNetRSLCBControl.InitCom( " + port + ", " + std::to_string(line) + " )", 6);
    setPortName(port);
    const std::optional<NetPortString> parsed = ParseNetPortString(port);
    if (!parsed) return false;
    // A name that does not resolve fails the start, whereas a resolvable gateway that later
    // refuses connections only makes each poll reconnect.
    if (!GatewayResolves(parsed->host, parsed->service)) {
        LogLine(this->line(), "Не удаётся получить ip адрес для имени: " + port, 2);
        return false;
    }
    // This gateway_ is the parsed host and service, kept for gateway().
    gateway_ = *parsed;
    if (!JoinGateway(std::make_unique<TcpGatewayStream>(gateway_.host, gateway_.service))) return false;
    thread_ = std::make_unique<TLoopThread>("TNetRSComThread", TLoopThread::Loop{kStartPauseMs, [this] {
                                                ServeContr();
                                                return kStepPauseMs;
                                            }});
    thread_->Start();
    LogLine(this->line(), "Линия инициализирована, порт " + port, 5);
    return true;
}

}  // namespace lintra
