/*
 * Runs one polling step at a time for a line-controller line behind an NX line. ServeContr lets
 * the mailbox hook run, then sends the next queued client command and waits for its reply; with
 * nothing queued and polling on it takes one collected message instead, and otherwise it pauses.
 * Both paths feed CountUnit, which keeps the line-lost flag and the per-unit missing counts in
 * units_ and delivers lost, restored and no-answer frames through hooks_.deliver. The link, queue
 * and clock are held by reference, so their owner must keep them alive.
 */
#include "lintra/bridge/NXIntLcbMaster.h"

#include <string>

#include "lintra/ports/intlcb/HexText.h"
#include "lintra/ports/lines/com_unit.h"

namespace lintra::bridge {
namespace {

// Used both when idle and when the NX queue is empty, so an idle line looks for messages at most
// about 1000/50 = 20 times a second.
constexpr uint32_t kIdlePauseMs = 50;

}  // namespace

TNXIntLCBMaster::TNXIntLCBMaster(int line, TNXLineLink &link, TQueue<PanelFrame> &queue, tessel::Clock &clock,
                                 const PolicySettings &policy, Hooks hooks)
    : TIntLcbMasterBase(line, queue, clock, policy, std::move(hooks)), link_(link) {}

void TNXIntLCBMaster::ServeContr() {
    // Until serving() is true, queued commands stay in the queue.
    if (!serving()) return;
    LogLine(line_, "TNXIntLCBMaster.ServeContr", 9);
    if (hooks_.serveMailbox && hooks_.serveMailbox()) LogLine(line_, "TNXIntLCBMaster.ServeContr::Из внешней памяти", 8);
    // The queue is checked before the NX line's messages, so client commands take precedence.
    // Internal frames are removed and dropped here and are never sent as S301.
    if (const auto command = queue_.Get()) {
        if (command->isInternal())
            LogLine(line_, "TNXIntLCBMaster.ServeContr::Пропускаем LCB", 8);
        else
            sendQueued(*command);
    } else if (polling()) {
        takeMessage();
    } else {
        clock_.sleepMs(kIdlePauseMs);
    }
}

void TNXIntLCBMaster::sendQueued(const PanelFrame &command) {
    logFrame("TNXIntLCBMaster.ServeContr::Посылаем из очереди >> ", command, 7);
    PanelFrame answer;
    const int result = SendCmdGetReplInt(command, answer);
    if (LineLogEnabled(line_, 7))
        logFrame("TNXIntLCBMaster.ServeContr::Получили в ответ Res=" + std::to_string(result) + " << ", answer, 7);
    // A broadcast gets no line or unit accounting, since no single unit answers it.
    if (command.address() == PanelFrame::kBroadcastAddress) return;
    // A refusal marks the line lost; CountUnit delivers that only on the first such refusal in a
    // row.
    if (result < 0) {
        countLine(PanelFrame::kCodeConnectionLost);
        return;
    }
    // Any exchange the NX line accepted marks the line as up again.
    countLine(0);
    // An empty answer (code 0) becomes two short frames: an empty-answer report on the internal
    // address, then a restored report for the unit once its missing count is cleared. Any other
    // code is delivered as it came.
    if (result == 1 && answer.code() != PanelFrame::kCodeErrorAnswer) {
        // The client asked this unit: its answer goes on even when the unit is outside the mask.
        CountUnit(answer.address(), answer.code());
        if (answer.code() == 0) {
            units_.resetMissing(answer.address());
            LogLine(line_, "TNXIntLCBMaster.ServeContr::Ответ ВРТ", 8);
            hooks_.deliver(ShortFrame(PanelFrame::kInternalAddress, PanelFrame::kCodeEmptyAnswer));
            hooks_.deliver(ShortFrame(answer.address(), kCodeUnitRestored));
        } else {
            logFrame("TNXIntLCBMaster.ServeContr::Ответ", answer, 8);
            hooks_.deliver(answer);
        }
        return;
    }
    // Reached for a 0 result or an error-answer code; either way the unit is counted as silent.
    if (LineLogEnabled(line_, 7))
        LogLine(line_,
                "TNXIntLCBMaster.ServeContr::Неответ, " + std::to_string(units_.noAnswerCount(command.address())) +
                    "," + std::to_string(units_.totalMissing()),
                7);
    CountUnit(command.address(), kCodeNoAnswer);
}

void TNXIntLCBMaster::takeMessage() {
    PanelFrame frame;
    const int result = GetMsgInt(frame);
    if (LineLogEnabled(line_, 9))
        logFrame("TNXIntLCBMaster.ServeContr::Получили из очереди Res=" + std::to_string(result) + " << ", frame, 9);
    if (result < 0) {
        countLine(PanelFrame::kCodeConnectionLost);
        return;
    }
    // An empty queue or an unusable message pauses instead of spinning on the link.
    if (result == 0) {
        clock_.sleepMs(kIdlePauseMs);
        return;
    }
    // An event from a unit outside the mask is logged by the count and still passed on: the
    // unit did report it.
    CountUnit(frame.address(), frame.code());
    // Internal frames are fully handled by CountUnit, so nothing more is delivered for them.
    if (frame.isInternal()) return;
    // CountUnit has already delivered the no-answer frame, so it is only logged here.
    if (frame.code() == kCodeNoAnswer) {
        LogLine(line_, "TNXIntLCBMaster.ServeContr::Неответ от Addr=" + Hex2(frame.address()), 7);
    } else if (IsValidFrame(frame)) {
        logFrame("TNXIntLCBMaster.ServeContr::Нормальное сообщение из очереди << ", frame, 7);
        hooks_.deliver(frame);
    } else {
        logFrame("TNXIntLCBMaster.ServeContr::!!! Неправильное сообщение из очереди << ", frame, 7);
    }
}

void TNXIntLCBMaster::countLine(uint8_t code) { CountUnit(PanelFrame::kInternalAddress, code); }

// Handles three cases. The line's state is reported only on a change. A unit outside the mask is
// logged and ignored. A silent unit is counted and delivered every time, and any other code clears
// a nonzero missing count.
void TNXIntLCBMaster::CountUnit(uint8_t unit, uint8_t code) {
    if (unit == PanelFrame::kInternalAddress) {
        const bool lost = code == PanelFrame::kCodeConnectionLost;
        // For example, three refused sends in a row deliver one lost frame, and the next accepted
        // exchange delivers one restored frame.
        if (lost != lineLost_) {
            LogLine(line_,
                    lost ? "TNXIntLCBMaster.CountUnit::Выдаём потерю с ВРТ"
                         : "TNXIntLCBMaster.CountUnit::Выдаём восстановление с ВРТ",
                    6);
            hooks_.deliver(lost ? PanelFrame::connectionLost(6) : PanelFrame::connectionRestored(6));
            lineLost_ = lost;
        }
        return;
    }
    if (!LineState::UnitInMask(line_, unit)) {
        LogLine(line_, "TNXIntLCBMaster.CountUnit::!!! Событие от левого адреса Addr=" + Hex2(unit), 2);
        return;
    }
    if (code == kCodeNoAnswer) {
        units_.countMissing(unit);
        LogLine(line_, "TNXIntLCBMaster.CountUnit::Потеря связи с Addr=" + std::to_string(unit), 6);
        hooks_.deliver(ShortFrame(unit, kCodeNoAnswer));
        return;
    }
    // A unit with no missing answers needs no restore.
    if (units_.noAnswerCount(unit) == 0) return;
    LogLine(line_, "TNXIntLCBMaster.CountUnit::Восстановление связи с Addr=" + std::to_string(unit), 6);
    // A nonzero code is a real answer that the caller delivers itself, so only the empty answer
    // needs a restored frame here.
    if (code == 0) {
        LogLine(line_, "TNXIntLCBMaster.CountUnit::Пустое событие", 6);
        hooks_.deliver(ShortFrame(unit, kCodeUnitRestored));
    }
    units_.resetMissing(unit);
}

}  // namespace lintra::bridge
