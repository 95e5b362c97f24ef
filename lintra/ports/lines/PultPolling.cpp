// The polling of one panel: joining its port, the speed modes, and one polling step: a queued
// command with its answer, or a poll for the next stored message with the bookkeeping of
// message numbers, loss and restore of the connection.
#include <string>

#include "lintra/ports/lines/PultPolling.h"

#include "lintra/ports/FrameToRecord.h"
#include "lintra/ports/SpeedMode.h"
#include "lintra/ports/lines/MessageNumbers.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra {

namespace {

constexpr uint8_t kPollNext = 0x56;    // 'V'
constexpr uint8_t kPollNumber = 0x57;  // 'W'
// The number of counted missed polls after an answer before connection loss is reported.
constexpr int kRestoreCountdown = 5;
// Steps between speed-mode changes while a silent line hunts for the speed.
constexpr int kHuntSteps = 5;

bool isErrorAnswer(const PanelFrame &frame) { return frame.code() == PanelFrame::kCodeErrorAnswer; }
// An error answer with error code 2 or 3 still counts as an answer.
bool isAccepted(const PanelFrame &frame) {
    return !isErrorAnswer(frame) || frame.bytes[3] == 2 || frame.bytes[3] == 3;
}

}  // namespace

TPultPolling::TPultPolling(int line, uint8_t address, tessel::Clock &clock, PultPollRules rules)
    : TPortControl(line), clock_(clock), address_(address), rules_(rules),
      restoreCountdown_(rules.restoreCountdownStart) {}

// Terminating is raised first, so a step of this line blocked in delivery gives up. Otherwise
// LeavePort, which waits until no step serves the line, could wait forever.
TPultPolling::~TPultPolling() {
    markTerminating();
    LeavePort();
}

void TPultPolling::LeavePort() {
    // Clearing inPort_ keeps a second call from leaving the port again.
    if (inPort_) port_->leave(this);
    inPort_ = false;
}

std::unique_ptr<TPultLink> TPultPolling::MakeLink(Port &port) {
    return std::make_unique<TPultLink>(port, clock_, line(), address_);
}

bool TPultPolling::JoinPort(std::shared_ptr<TPanelPort> port, bool owner) {
    port_ = std::move(port);
    portOwner_ = owner;
    link_ = MakeLink(port_->port());
    // Only the line that opened the port sets the speed mode from the stored one, wrapped at
    // kSpeedModeCount, along with the link parameters and timeouts. A line joining later takes the
    // port as it is and counts as having answered, so it never hunts for the speed.
    if (owner) {
        port_->setMode(static_cast<uint8_t>(LineState::StoredSpeedMode(line()) % kSpeedModeCount));
        SetConnParam();
        port_->port().setTimeouts(TPultLink::kTimeouts);
    } else {
        answeredOnce_ = true;
    }
    // When the address slot is taken, the result is false, but port_ and link_ stay set.
    inPort_ = port_->enter(this, address_);
    return inPort_;
}

void TPultPolling::SetConnParam() { link_->SetConnParam(port_->mode()); }

void TPultPolling::followPortMode() {
    // Another line on the same port may have changed the mode, so the link follows it before each
    // step.
    if (link_->speedMode() != port_->mode()) SetConnParam();
}

void TPultPolling::ChangePultMode() {
    port_->port().purge();
    clock_.sleepMs(100);
    const uint8_t old = port_->mode();
    const uint8_t fixed = LineSpeedMode(line());
    // A nonzero fixed mode for the line is taken every time. Otherwise the mode steps to the next
    // one and wraps at kSpeedModeCount.
    const uint8_t next = static_cast<uint8_t>((fixed ? fixed : old + 1) % kSpeedModeCount);
    LineState::SetStoredSpeedMode(line(), next);
    port_->setMode(next);
    LogLine(line(), "TPultControl.ChangePultMode:: " + std::to_string(old) + "->" + std::to_string(next), 9);
    SetConnParam();
    clock_.sleepMs(100);
}

void TPultPolling::queueCommand(const PanelFrame &frame) {
    outQueue().Put(frame);
    // newCommand_ lets a silent line report the lost connection once for each new command.
    newCommand_ = true;
}

EventRecord TPultPolling::internalRecord(const PanelFrame &frame) const {
    EventRecord record = link_->InternalReply(frame);
    if (rules_.recordsFromPanel) record.address = address_;
    return record;
}

// The panel's address unless the answer names another source: a message decoded into one of
// the library's own events (address 0xFB) or into a block of the panel keeps its address.
EventRecord TPultPolling::answerRecord(const PanelFrame &frame) {
    // The record is written into the link's lastRecord and returned by value.
    EventRecord &record = link_->lastRecord();
    record = AnswerFrameToRecord(frame, LocalTimeOf(clock_), address_);
    record.line = static_cast<uint16_t>(line());
    return record;
}

void TPultPolling::stepLog(const char *event, int level) const {
    if (rules_.stepLog) LogLine(line(), std::string("TPultControl.ServePult::") + event, level);
}
void TPultPolling::stepLogFrame(const char *event, const PanelFrame &frame, int level) const {
    if (rules_.stepLog) LogLineBytes16(line(), std::string("TPultControl.ServePult::") + event, frame.bytes, level);
}
void TPultPolling::resyncAfterFailure() {
    if (rules_.resyncAfterFailure) ResyncLine();
}

TPultPolling::StepRecords TPultPolling::ServePult() {
    StepRecords out;
    followPortMode();
    const std::optional<PanelFrame> command = outQueue().Peek();
    if (rules_.stepLog && LineLogEnabled(line(), 9))
        LogLine(line(),
                "TPultControl.ServePult:: silent=" + std::to_string(silent_ ? 1 : 0) +
                    " noconnskip=" + std::to_string(noconnskip_) + " havecmd=" + std::to_string(command ? 1 : 0) +
                    " reqenbld=" + std::to_string(reqenbld_ ? 1 : 0) + " auto_cnt=" + std::to_string(autoCnt_),
                9);
    // With no command and polling disabled, nothing goes on the wire and the step counts as idle.
    if (!command && !reqenbld_) {
        out.idle = true;
        return out;
    }
    huntSpeed();
    // A true result ends the step. A false one lets the same step go on to a message poll.
    if (command && serveCommand(*command, out)) return out;
    pollMessage(out);
    return out;
}

void TPultPolling::huntSpeed() {
    if (!rules_.huntSpeed || !silent_ || answeredOnce_) return;
    if (!portOwner_) {
        autoCnt_ = kHuntSteps;
        return;
    }
    if (--autoCnt_ > 0) return;
    ChangePultMode();
    autoCnt_ = kHuntSteps;
}

bool TPultPolling::serveCommand(const PanelFrame &command, StepRecords &out) {
    // While silent, a new command is answered with connection-lost instead of being sent. The
    // command stays queued and the step goes on to poll.
    if (silent_ && newCommand_) {
        out.add(internalRecord(PanelFrame::connectionLost()));
        stepLog("Повторная выдача потери связи", 7);
        newCommand_ = false;
        return false;
    }
    newCommand_ = false;
    // An internal frame in the queue is dropped without being sent.
    if (command.isInternal()) {
        outQueue().Get();
        return true;
    }
    stepLogFrame("Посылка команды", command, 8);
    TransmitMsg(command);
    PanelFrame answer;
    bool came = GetAnswer(answer);
    // With repeatOnAnyErrorAnswer, any error answer to the first send causes a repeat. Otherwise
    // error codes 2 and 3 pass. The repeat is always judged by isAccepted.
    const bool firstAccepted = rules_.repeatOnAnyErrorAnswer ? !isErrorAnswer(answer) : isAccepted(answer);
    if (!(came && firstAccepted)) {
        stepLog(
            came ? "Ответ с сообщением об ошибке, повторная посылка" : "Неответ, повторная посылка", 8);
        resyncAfterFailure();
        TransmitMsg(command);
        came = GetAnswer(answer);
        // An answer to the repeat is taken like one to the first send: dropping it and
        // sending the command a third time would run it twice on the panel.
        if (!(came && isAccepted(answer))) {
            stepLog("Повторный неответ или ошибка", 8);
            const bool error = came && isErrorAnswer(answer);
            error ? link_->countErrorAnswer() : link_->countNoAnswer();
            resyncAfterFailure();
            // A line already silent, or not polling, keeps the command queued and tries it again
            // on the next step.
            if (silent_ || !reqenbld_) return true;
            // The line goes silent. An error answer yields an error record and drops the command.
            // No answer yields connection-lost and keeps the command, which is sent again on a
            // later step since newCommand_ is now false.
            silent_ = true;
            out.add(internalRecord(error ? PanelFrame::internal(4, PanelFrame::kCodeErrorAnswer)
                                         : PanelFrame::connectionLost()));
            stepLog("Выдача потери связи", 7);
            if (error) outQueue().Get();
            return false;
        }
    }
    answeredOnce_ = true;
    // A code-0 answer is an empty acknowledgement and becomes the internal empty-answer record.
    if (answer.code() != 0) {
        stepLog(isErrorAnswer(answer) ? "Выдача ответа об ошибке в команде" : "Выдача ответа", 8);
        out.add(answerRecord(answer));
    } else {
        stepLog("Выдача подтверждения(ответ пустой)", 8);
        out.add(internalRecord(PanelFrame::emptyAnswer()));
    }
    noconnskip_ = 0;
    // The command leaves the queue only once its answer is accepted.
    outQueue().Get();
    return true;
}

MessageNumbering TPultPolling::numbering() const {
    // Format-0 numbers wrap at 2050 unless plainNumberWrap is set. Format 1 uses the full 16-bit
    // cycle.
    const bool format0 = answerFormat_ == 0 && !rules_.plainNumberWrap;
    return {format0 ? MessageNumbering::kFormat0Limit : MessageNumbering::kFullLimit};
}

// For example, current 2049 gives 0 in format 0, and 2050 in the full cycle.
uint16_t TPultPolling::numberToRequest() const { return numbering().after(currentNumber_); }

void TPultPolling::pollMessage(StepRecords &out) {
    if (!reqenbld_) return;
    std::optional<uint16_t> requested;
    // A running gap search asks for its probe first. Otherwise, with a number request on, the poll
    // asks for the number after the current one. With neither, it sends a plain 'V' poll.
    if (search_)
        requested = search_->probe();
    else if (numberRequest_)
        requested = numberToRequest();
    PanelFrame poll;
    if (requested) {
        // The number goes high byte first: 0x0102 is sent as 01 02.
        const uint8_t params[] = {static_cast<uint8_t>(*requested >> 8), static_cast<uint8_t>(*requested)};
        poll = PanelFrame::command(address_, kPollNumber, params);
    } else {
        poll = PanelFrame::command(address_, kPollNext, {});
    }
    FrameChecksum(poll);
    stepLogFrame("Опрос пульта", poll, 8);
    TransmitMsg(poll);
    PanelFrame answer;
    if (GetAnswer(answer))
        pollAnswered(answer, requested, out);
    else
        pollMissed(out);
}

void TPultPolling::applyResetRequest() {
    // Set by RequestReset: the requested number becomes current, and any number request, missing
    // number or search is dropped.
    if (!link_->resetRequest()) return;
    currentNumber_ = requestedNumber_;
    numberRequest_ = false;
    missingNumber_.reset();
    search_.reset();
    link_->setResetRequest(false);
}

void TPultPolling::pollAnswered(const PanelFrame &answer, std::optional<uint16_t> requested, StepRecords &out) {
    stepLogFrame("Ответ пульта", answer, 8);
    restoreCountdown_ = kRestoreCountdown;  // every answered poll, whatever the line started with
    // Any answer after silence reports the restored connection, even one that then fails
    // IsValidFrame.
    if (silent_) {
        silent_ = false;
        out.add(internalRecord(PanelFrame::connectionRestored()));
        stepLog("Выдача восстановления связи", 7);
    }
    if (!IsValidFrame(answer)) return;
    answeredOnce_ = true;
    const uint8_t n = answer.length();
    const uint16_t number = MessageNumberOf(answer);
    // Only the 11- and 13-byte lengths set the format; other answers keep it.
    if (n == 11) answerFormat_ = 0;
    else if (n == 13) answerFormat_ = 1;

    if (search_) {
        // During a search, a probe counts as held only when the answer is a stored message with
        // exactly the probed number.
        probeAnswered((n == 11 || n == 13) && number == *requested);
        return;
    }
    // A status answer to a numbered poll that is an error means the number is missing. Any other
    // status answer is delivered.
    if (n < 11 && answer.code() != 0) {  // a status answer
        if (requested && isErrorAnswer(answer)) return numberMissing(*requested, answer, out);
        out.add(answerRecord(answer));
        noconnskip_ = 0;
        applyResetRequest();
        return;
    }
    const uint16_t current = currentNumber_;
    if (number == current) {  // nothing newer than what was delivered
        numberRequest_ = false;
        missingNumber_.reset();
        return;
    }
    // Taking another message for the one asked for would skip or repeat messages.
    if (requested && number != *requested) return numberMissing(*requested, answer, out);
    // A jump of two or more, in either direction, with no request running, is not delivered. The
    // number is kept in requestedNumber_, and the next polls ask by number. For example, current
    // 10 and an answer of 13 lead to a poll for 11.
    if (MessagesMissed(current, number) && !numberRequest_) {
        numberRequest_ = true;
        requestedNumber_ = number;
        return;
    }
    out.add(answerRecord(answer));
    errorReported_ = false;
    missingNumber_.reset();
    // In format 0, the request ends when the requested number itself is delivered. In format 1, it
    // ends when the number went back below the current one.
    if (answerFormat_ == 0 ? requestedNumber_ == number : current > number) numberRequest_ = false;
    currentNumber_ = number;
    applyResetRequest();
}

void TPultPolling::numberMissing(uint16_t requested, const PanelFrame &answer, StepRecords &out) {
    // An error answer is delivered once, until the next delivered message clears errorReported_.
    if (isErrorAnswer(answer) && !errorReported_) {
        out.add(answerRecord(answer));
        errorReported_ = true;
    }
    noconnskip_ = 0;
    // The first miss only drops back to 'V'. If that poll shows the jump again, the request
    // resumes, and a second miss of the same number starts the search below.
    if (missingNumber_ != requested || !numberRequest_) {
        // Perhaps not stored yet: 'V' tells whether the panel has anything newer.
        stepLog(("Нет сообщения " + std::to_string(requested) + ", опрос последнего").c_str(), 7);
        missingNumber_ = requested;
        numberRequest_ = false;
        return;
    }
    const MessageNumbering cycle = numbering();
    // When requestedNumber_ is out of the cycle or equals the missing number, nothing newer can be
    // fetched.
    if (!cycle.contains(requestedNumber_) || cycle.distance(requested, requestedNumber_) == 0) {
        // The newest number the panel named is no later than the one it lacks: nothing to fetch.
        LogLine(line(), "TPultControl.ServePult::Пульт не выдал сообщение " + std::to_string(requested) +
                            ", продолжаем с " + std::to_string(requestedNumber_), 2);
        currentNumber_ = requestedNumber_;
        numberRequest_ = false;
        missingNumber_.reset();
        return;
    }
    // The search halves the range from the missing number to the newest one. With missing 100 and
    // newest 200, the first probe is 150. Adjacent numbers finish it at once.
    search_.emplace(cycle, requested, requestedNumber_);
    if (search_->done()) probeAnswered(true);
}

void TPultPolling::probeAnswered(bool held) {
    if (!search_->done()) search_->answer(held);
    if (!search_->done()) return;
    const MessageNumbering cycle = numbering();
    // For example, current 99 and oldest 120 log 100..119 as missing, 20 lost.
    const uint16_t first = cycle.after(currentNumber_), oldest = search_->oldest();
    LogLine(line(), "TPultControl.ServePult::Сообщений " + std::to_string(first) + ".." +
                        std::to_string(cycle.before(oldest)) + " нет в пульте, потеряно " +
                        std::to_string(cycle.distance(first, oldest)),
            2);
    // Current is set just before the oldest held number, so the number request resumes there and
    // runs up to the newest.
    currentNumber_ = cycle.before(oldest);
    requestedNumber_ = search_->newest();
    numberRequest_ = true;
    missingNumber_.reset();
    search_.reset();
    applyResetRequest();
}

void TPultPolling::pollMissed(StepRecords &out) {
    stepLog("Неответ пульта", 8);
    link_->countNoAnswer();
    resyncAfterFailure();
    // Only every other missed poll counts, so connection loss comes at the fifth counted miss
    // after an answer, about ten misses in a row.
    const bool counts = alternation_;
    alternation_ = !alternation_;
    if (!counts || silent_) return;
    if (restoreCountdown_ > 0) --restoreCountdown_;
    if (restoreCountdown_ != 0) return;
    out.add(internalRecord(PanelFrame::connectionLost(6)));
    stepLog("Выдача потери связи", 7);
    // Once silent, misses stop counting until an answered poll restores the line.
    silent_ = true;
}

}  // namespace lintra
