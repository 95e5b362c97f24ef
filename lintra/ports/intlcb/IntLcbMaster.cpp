/*
 * Runs one step of the serial or TCP polling master at a time. ServeContr first serves the mailbox
 * hook, then either sends the next queued frame or polls one unit chosen by the unit tables, the
 * latter only when the queue is empty and polling is on. Each exchange is a TransmitMsg followed
 * by at most one GetAnswer on the shared transport, plus one repeat for an unanswered command.
 * Every outcome ends in hooks_.deliver: the answer itself, a restore or empty-answer record, or a
 * no-answer or error record built by CountUnit. The per-unit counts, skips and last answers in
 * units_ steer the next choice and the repeat requests.
 */
#include "lintra/ports/intlcb/IntLcbMaster.h"

#include <string>

#include "lintra/ports/intlcb/HexText.h"

namespace lintra {
namespace {

// Waited when ChooseUnit returns no unit, so a step with nothing to poll still takes time instead
// of returning at once.
constexpr uint32_t kNoUnitPauseMs = 100;
constexpr uint32_t kBeforeBroadcastMs = 50;
constexpr uint32_t kCommandRepeatPauseMs = 200;
// Answers shorter than this many bytes get the policy's shortTimeout pause before they are
// delivered.
constexpr uint8_t kShortAnswerLength = 6;
constexpr uint8_t kCodeUnitCommand8 = 8;

// Pause after a broadcast, on top of the 50 ms before it: code 8 with a first parameter below 5
// waits 100 ms, code 8 otherwise 200 ms, any other code 50 ms. For the tests' frames, A6 FE 08 02
// takes 150 ms in all, A6 FE 08 05 250 ms and A4 FE 13 100 ms.
uint32_t pauseAfterBroadcast(const PanelFrame &command) {
    if (command.code() != kCodeUnitCommand8) return 50;
    return command.param(0) < 5 ? 100 : 200;
}

// Log prefix chosen by an error answer's first parameter; 2 and 3 share one text, and any code
// outside 1 to 4 gets the generic one.
const char *errorText(uint8_t errorCode) {
    switch (errorCode) {
        case 1: return "Ошибка связи ";
        case 2:
        case 3: return "Команда не поддерживается ";
        case 4: return "Невозможно выполнить в данный момент ";
        default: return "Ошибка связи неизвестная ";
    }
}

}  // namespace

TIntLCBMaster::TIntLCBMaster(int line, TLcbTransport &transport, TQueue<PanelFrame> &queue, tessel::Clock &clock,
                             const PolicySettings &policy, Hooks hooks)
    : TIntLcbMasterBase(line, queue, clock, policy, std::move(hooks)), transport_(transport) {}

void TIntLCBMaster::ServeContr() {
    if (!serving()) return;
    if (hooks_.serveMailbox) hooks_.serveMailbox();
    // At most one queued frame is handled per step, and a queued frame always takes the step
    // before any poll.
    if (const auto command = queue_.Get()) {
        // An internal frame is taken off the queue and dropped; the step ends without sending or
        // polling.
        if (command->isInternal()) return;
        if (command->address() == PanelFrame::kBroadcastAddress)
            broadcast(*command);
        else
            sendCommand(*command);
    } else if (polling()) {
        poll();
    }
}

void TIntLCBMaster::poll() {
    const auto unit = units_.ChooseUnit();
    if (!unit) {
        clock_.sleepMs(kNoUnitPauseMs);
        return;
    }
    // With the special policy, a unit that has missed at least once is asked to repeat its last
    // answer (0x12) instead of getting a plain poll (0x02).
    const bool repeat = policy_.special && units_.noAnswerCount(*unit) > 0;
    PanelFrame request = ShortFrame(*unit, repeat ? kCodeRepeatLast : kCodePoll);
    if (repeat) LogLine(line_, "Запрашиваем повторную отсылку", 7);
    logFrame("Опрос: ", request, 8);
    transport_.TransmitMsg(request);
    PanelFrame answer;
    const bool answered = transport_.GetAnswer(answer);
    // A silence or an error answer reuses the request: its code byte becomes 0x62 for no answer or
    // the error code, and CountUnit turns it into the record. In the tests, the poll A4 02 02
    // becomes A4 02 03 after an error.
    if (!answered || answer.code() == PanelFrame::kCodeErrorAnswer) {
        request.bytes[2] = answered ? PanelFrame::kCodeErrorAnswer : kCodeNoAnswer;
        CountUnit(request);
    } else if (answer.code() != 0) {
        takeAnswer(*unit, answer);
    } else {
        emptyQueueAnswer(*unit, answer);
    }
}

void TIntLCBMaster::takeAnswer(uint8_t unit, const PanelFrame &answer) {
    logFrame("From queue: ", answer, 7);
    // On a checksummed wire a bad answer is dropped without counting the unit either way, so its
    // no-answer count stays as it was.
    if (transport_.checksAnswers() && !IsValidFrame(answer)) return;
    // The controller reporting the unit silent counts it like a missed poll, but under the
    // SilentReport rule, and the report is still delivered below.
    if (answer.code() == kCodeNoAnswer) {
        units_.countMissing(unit);
        units_.ApplyExclusion(unit, TUnitTables::Caller::SilentReport);
    } else {
        // After misses, an answer equal to the stored last one is a repeat of something already
        // delivered: it is not delivered and does not clear the count. A new one is stored,
        // announced with a restore record first and then delivered.
        if (units_.noAnswerCount(unit) != 0) {
            if (units_.isLastAnswer(unit, answer)) {
                LogLine(line_, "Повтор ответа совпал с последним", 7);
                return;
            }
            units_.storeLastAnswer(unit, answer);
            deliverRestored(unit);
        }
        units_.resetMissing(unit);
    }
    if (answer.length() < kShortAnswerLength && policy_.shortTimeout != 0)
        clock_.sleepMs(static_cast<uint32_t>(policy_.shortTimeout));
    hooks_.deliver(answer);
}

void TIntLCBMaster::emptyQueueAnswer(uint8_t unit, const PanelFrame &answer) {
    logFrame("Controller queue is empty:", answer, 8);
    if (units_.noAnswerCount(unit) != 0) deliverRestored(unit);
    units_.resetMissing(unit);
    if (LineLogEnabled(line_, 8)) LogLine(line_, "1. Пропустим цикл опроса для контроллера " + Hex2(unit), 8);
    // A negative skipIfEmpty clamps to 0, and the unit is then not skipped.
    units_.setSkipCount(unit, static_cast<uint32_t>(std::max(policy_.skipIfEmpty, 0)));
}

void TIntLCBMaster::deliverRestored(uint8_t unit) { hooks_.deliver(ShortFrame(unit, kCodeUnitRestored)); }

void TIntLCBMaster::broadcast(const PanelFrame &command) {
    clock_.sleepMs(kBeforeBroadcastMs);
    logFrame("Команда: ", command, 7);
    transport_.TransmitMsg(command);
    clock_.sleepMs(pauseAfterBroadcast(command));
}

void TIntLCBMaster::sendCommand(const PanelFrame &command) {
    logFrame("Команда: ", command, 7);
    transport_.TransmitMsg(command);
    PanelFrame answer;
    // Only this first answer can be accepted at once as final (codes 2 and 3). Any other error or
    // a silence gets one repeat after 200 ms, and an error on the repeat is counted whatever its
    // code.
    bool answered = transport_.GetAnswer(answer);
    if (answered && answer.code() == PanelFrame::kCodeErrorAnswer && errorAcceptedAtOnce(command, answer)) return;
    if (!answered || answer.code() == PanelFrame::kCodeErrorAnswer) {
        clock_.sleepMs(kCommandRepeatPauseMs);
        logFrame("Повторная посылка команды: ", command, 6);
        transport_.TransmitMsg(command);
        // Cleared so nothing from the first answer survives into the second read.
        answer = PanelFrame{};
        answered = transport_.GetAnswer(answer);
        if (!answered || answer.code() == PanelFrame::kCodeErrorAnswer) {
            // The copy keeps the command's address, so the record counts the unit the command went
            // to.
            PanelFrame counted = command;
            counted.bytes[2] = answered ? PanelFrame::kCodeErrorAnswer : kCodeNoAnswer;
            CountUnit(counted);
            return;
        }
    }
    commandDone(command, answer);
}

// Error codes 2 and 3 (command not supported) are final: delivered at once, never repeated.
bool TIntLCBMaster::errorAcceptedAtOnce(const PanelFrame &command, const PanelFrame &answer) {
    const uint8_t errorCode = answer.param(0);
    // The error is logged for every code, before deciding whether it is final.
    if (LineLogEnabled(line_, 4)) logFrame(std::string(errorText(errorCode)) + Hex2(command.address()), answer, 4);
    if (errorCode != 2 && errorCode != 3) return false;
    // A final error still shows that the unit answered, so its no-answer count is cleared.
    units_.resetMissing(command.address());
    logFrame("Oтвет: ", answer, 7);
    hooks_.deliver(answer);
    return true;
}

void TIntLCBMaster::commandDone(const PanelFrame &command, const PanelFrame &answer) {
    const uint8_t unit = command.address();
    if (answer.code() != 0) {
        units_.resetMissing(unit);
        logFrame("Oтвет: ", answer, 7);
        hooks_.deliver(answer);
        return;
    }
    // A command done without data is reported to the internal address rather than the unit's: the
    // restore code if the unit had misses, the empty-answer code otherwise (A4 FB 64 in the
    // tests).
    const bool wasSilent = units_.noAnswerCount(unit) != 0;
    logFrame(wasSilent ? "Восстановлена связь: " : "Пустой ответ: ", command, 7);
    hooks_.deliver(ShortFrame(PanelFrame::kInternalAddress,
                              wasSilent ? kCodeUnitRestored : PanelFrame::kCodeEmptyAnswer));
    // Stored so that takeAnswer can recognise this answer if it comes back in reply to a later
    // repeat request.
    units_.storeLastAnswer(unit, answer);
    units_.resetMissing(unit);
}

// The frame is taken by value and rewritten with first byte 0xA4 and a fresh checksum, whatever
// its first byte was. countMissing returns the new count, which the log shows, and ApplyExclusion
// may then set the unit's skips or deadline.
void TIntLCBMaster::CountUnit(PanelFrame frame) {
    frame.bytes[0] = 0xA4;
    FrameChecksum(frame);
    const uint8_t unit = frame.address();
    const uint32_t count = units_.countMissing(unit);
    units_.ApplyExclusion(unit, TUnitTables::Caller::CountUnit);
    if (LineLogEnabled(line_, 6))
        LogLine(line_,
                "No answer event. Addr:" + Hex2(unit) + ", NoConn: " + std::to_string(count) +
                    ", TotalNoConn:" + std::to_string(units_.totalMissing()),
                6);
    hooks_.deliver(frame);
}

}  // namespace lintra
