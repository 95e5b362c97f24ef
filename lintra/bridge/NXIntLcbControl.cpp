/*
 * Drives an intelligent line-controller line whose units are polled by an NX line. InitCom
 * resolves the port to a handle, opens a link through the injected opener, checks the line type,
 * tags the line with its number and starts polling with a TNXIntLCBMaster bound to that link.
 * Internal frames from the client become NX line commands or query-list updates; frames for units
 * follow the serial base. The destructor stops polling before link_ is destroyed, which matters
 * because the master and the reset thread both hold references to *link_.
 */
#include "lintra/bridge/NXIntLcbControl.h"

#include <array>

#include "lintra/bridge/NXIntLcbMaster.h"
#include "lintra/bridge/NXRstThread.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra::bridge {
namespace {

constexpr uint8_t kCodeMaskByte = 0x61;

}  // namespace

TNXIntLCBControl::TNXIntLCBControl(int line, TNXLineOpener opener, tessel::Clock &clock)
    : TIntLcbLine(line, clock), opener_(std::move(opener)) {}

TNXIntLCBControl::~TNXIntLCBControl() { stopPolling(); }

bool TNXIntLCBControl::InitCom(const std::string &port, int line) {
    LogMain("TNXIntLCBControl.InitCom(" + port + ", " + std::to_string(line) + ")", 6);
    setPortName(port);
    const auto handle = ResolveNXLine(port);
    if (!handle) {
        LogLine(this->line(), "TNXIntLCBControl.InitCom::Неправильная линия, порт " + port, 5);
        return false;
    }
    // The link is kept only after the type check passes, so command() keeps returning -1 when the
    // port is rejected.
    auto link = opener_(*handle);
    const int32_t type = link->Command(nx::CD_GetLineType);
    if (type != kLineTypeT3) {
        LogLine(this->line(),
                "TNXIntLCBControl.InitCom::Неправильный тип или отсутствие линии, порт " + port + " тип " +
                    std::to_string(type),
                5);
        return false;
    }
    link_ = std::move(link);
    link_->Command(nx::CD_SetTag, this->line());
    startPolling(std::make_unique<TNXIntLCBMaster>(this->line(), *link_, outQueue(), clock_, Policy(), masterHooks()),
                 IntComPacing());
    return true;
}

int32_t TNXIntLCBControl::command(int32_t cmd, intptr_t p1) { return link_ ? link_->Command(cmd, p1) : -1; }

void TNXIntLCBControl::sendQueryList() {
    std::array<uint8_t, LineState::kUnitMaskBytes> mask{};
    // The whole mask is rebuilt from the line state on each change, so the NX line always gets a
    // complete query list rather than a delta.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = LineState::UnitMaskByte(line(), i);
    // The command gets the address of a local array, so it must consume the bytes before this
    // method returns.
    command(nx::CD_SetQueryList, reinterpret_cast<intptr_t>(mask.data()));
}

// The unit count (0x60) is the serial master's business: the NX line polls the units of its
// query list, which every change of the mask (0x61) renews.
int TNXIntLCBControl::SendComMsg(const PanelFrame &frame, int priority) {
    if (LineLogEnabled(line(), 6)) LogLineBytes16(line(), "TNXIntLCBControl.SendComMsg", frame.bytes, 6);
    // Frames for units go to the base unchanged; only internal frames are interpreted here.
    if (!frame.isInternal()) return TIntLcbLine::SendComMsg(frame, priority);
    // Unit count and mask changes end here with 0. Reset, lost and restored fall through to the
    // base after any line command, so the base's own handling of those codes still runs. Unknown
    // internal codes are dropped with 0.
    switch (frame.code()) {
        case PanelFrame::kCodeUnitCount:
            LogLine(line(), "TNXIntLCBControl.SendComMsg::Макс. адрес игнорируем", 6);
            return 0;
        case kCodeMaskByte:
            LogLine(line(), "TNXIntLCBControl.SendComMsg::Изменение списка опроса", 6);
            sendQueryList();
            return 0;
        case kCodeLineReset:
            LogLine(line(), "TNXIntLCBControl.SendComMsg::Сброс линии", 4);
            break;
        case PanelFrame::kCodeConnectionLost:
            LogLine(line(), "TNXIntLCBControl.SendComMsg::Стоп связь", 6);
            command(nx::CD_StopQuery);
            break;
        case PanelFrame::kCodeConnectionRestored:
            LogLine(line(), "TNXIntLCBControl.SendComMsg::Старт связь", 6);
            command(nx::CD_StartQuery);
            break;
        default:
            return 0;
    }
    // The polling flag and the reset while serving: as on the serial kind.
    return TIntLcbLine::SendComMsg(frame, priority);
}

void TNXIntLCBControl::StopLine() {
    // markClosed lets only the first call through, so the stop and shutdown commands are sent
    // once.
    if (!markClosed()) return;
    command(nx::CD_StopQuery);
    command(nx::CD_Shutdown);
    // The master is checked because polling never started if InitCom failed.
    if (master()) master()->setPolling(false);
}

std::unique_ptr<TBaseThread> TNXIntLCBControl::MakeLineReset() {
    // Needs polling to have started, since master() is dereferenced. The thread keeps references
    // to the master and the link, so both must outlive it.
    return std::make_unique<TNXRstThread>(line(), *master(), *link_, clock_);
}

}  // namespace lintra::bridge
