/*
 * TIntLCBControl runs a line-controller line over a serial port. InitCom opens the port, wraps it
 * in a TSerialLcbTransport, and hands that to the shared polling part. MakeLineReset builds the
 * reset thread, whose transmit, RTS and reopen actions reach the same port. wireMutex_ is also
 * held by the polling loop's step, so these actions do not run during one.
 */
#include "lintra/ports/intlcb/IntLcbControl.h"

#include "lintra/ports/intlcb/RstThread.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {

TIntLCBControl::TIntLCBControl(int line, tessel::Clock &clock) : TIntLcbLine(line, clock), port_(line, clock) {}

TIntLCBControl::~TIntLCBControl() { stopPolling(); }

bool TIntLCBControl::InitCom(const std::string &port, int line) {
    LogMain("TIntLCBControl.InitCom( " + port + ", " + std::to_string(line) + " )", 6);
    setPortName(port);
    if (!port_.InitCom(port)) return false;
    // The transport is given ReInitCom to reopen the port through this object.
    auto transport = std::make_unique<TSerialLcbTransport>(port_, clock_, this->line(), [this] { ReInitCom(); });
    // A raw pointer is kept before ownership moves into startPolling, so the reset thread can
    // still transmit through it.
    transport_ = transport.get();
    LogMain("LCBM created", 6);
    startPolling(std::move(transport), IntComPacing());
    LogMain("IntComThread created", 6);
    LogMain("end TIntLCBControl.InitCom", 5);
    return true;
}

bool TIntLCBControl::ReInitCom() {
    std::lock_guard lock(wireMutex_);
    return port_.Reopen();
}

int TIntLCBControl::SendComMsg(const PanelFrame &frame, int priority) {
    if (LineLogEnabled(line(), 6)) LogLineBytes16(line(), "TIntLCBControl.SendComMsg", frame.bytes, 6);
    return TIntLcbLine::SendComMsg(frame, priority);
}

std::unique_ptr<TBaseThread> TIntLCBControl::MakeLineReset() {
    return std::make_unique<TRstThread>(
        line(), *master(), clock_,
        TRstThread::Wire{[this](const PanelFrame &f) {
                             std::lock_guard lock(wireMutex_);
                             // transport_ is set only after InitCom succeeds, and the reset thread
                             // needs master(), which exists only once polling has started.
                             transport_->TransmitMsg(f);
                         },
                         [this] {
                             std::lock_guard lock(wireMutex_);
                             // Raises RTS; the matching lowering is left to TRstThread.
                             port_.setRts(true);
                         },
                         [this] { ReInitCom(); }});
}

}  // namespace lintra
