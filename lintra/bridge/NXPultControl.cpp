/*
 * Drives one panel behind a T2-type NX line, where all panels on one line share a TNXPultsDriver.
 * InitCom resolves the port to a handle and, under joinMutex, either joins the driver already
 * serving that handle or checks the line, adds the unit and creates the driver; registerUnit then
 * sends the line number, message number and polling switch. SendComMsg checksums client commands
 * and queues them, and ServePult sends the head of the queue. ServeMsg turns the frames the driver
 * hands over into event records. Both track silent_, so a lost or restored connection is reported
 * once per change. SendCmdGetRepl is the synchronous path and returns one record.
 */
#include "lintra/bridge/NXPultControl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lintra/bridge/NXPultMessages.h"
#include "lintra/bridge/NXPultsDriver.h"
#include "lintra/nx/NXLineCodes.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/ports/FrameToRecord.h"
#include "lintra/ports/LocalTime.h"
#include "lintra/ports/intlcb/HexText.h"
#include "lintra/ports/lines/MessageNumbers.h"
#include "lintra/ports/lines/ReqstFile.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra::bridge {
namespace {

constexpr const char *kFrameCode = "S201";
constexpr int32_t kLineTypeT2 = 4;
constexpr uint8_t kCodeNoAnswer = 0x62;
// sends_ is shared with SendCmdInt and SendCmdGetRepl. For example, after 200 sends there, the
// 56th TransmitMsg reaches 256 and saves the line state.
constexpr int32_t kSaveEverySends = 256;

// Starts and joins of bridged panels one at a time, so that two panels opened at once on one
// NX line end up on one driver.
std::mutex joinMutex;

const char *flag(bool on) { return on ? "1" : "0"; }

// A frame leaves with the length marker 0xA in byte 0 and its checksum, whatever the caller set.
PanelFrame Signed(PanelFrame frame) {
    // For example, a five-byte frame gets the marker ORed with 5 in byte 0 before the checksum is
    // computed over it.
    frame.bytes[0] = static_cast<uint8_t>(PanelFrame::kLengthMarker | frame.length());
    FrameChecksum(frame);
    return frame;
}

}  // namespace

// Unresolved strings are keyed by their uppercase form, e.g. "linX" becomes "LINX"; resolved ones
// are keyed by handle.
std::string TNXPultControl::WireKeyOf(const std::string &port) {
    if (const std::optional<int32_t> handle = ResolveNXLine(port)) return NXLineWireKey(*handle);
    std::string upper = port;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

TNXPultControl::TNXPultControl(int line, uint8_t address, TNXLineOpener opener, tessel::Clock &clock)
    : TPortControl(line, kQueueCapacity), address_(address), opener_(std::move(opener)), clock_(clock) {}

TNXPultControl::~TNXPultControl() {
    markTerminating();
    // Only a panel that joined a driver leaves it; a failed InitCom leaves driver_ empty.
    if (driver_) driver_->leave(this);
}

bool TNXPultControl::InitCom(const std::string &port, int line) {
    LogMain("TNXPultControl.InitCom(" + port + "," + std::to_string(line) + "), N=" +
                std::to_string(LineState::MsgNumber(line)),
            6);
    setPortName(port);
    // Two port strings (an alias, "lin3", "LIN0003") may name one NX line: its handle is the key.
    const std::optional<int32_t> handle = ResolveNXLine(port);
    if (!handle) {
        LogLine(line, "TNXPultControl.InitCom::Неправильная линия, порт " + port, 5);
        return false;
    }
    // The lock is held through both the lookup and the creation, so two panels opening on one
    // handle at once cannot each find no driver and create two.
    std::lock_guard join(joinMutex);
    if (const auto driver = TNXPultsDriver::OfLine(*handle)) {
        link_ = opener_(*handle);
        // A joining panel opens its own link, but the line type is not checked again.
        if (!joinDriver(driver)) return false;
        // The line was checked when its first panel came; this answer is not judged.
        link_->Command(nx::CD_AddUnit, address_);
        registerUnit(line);
        LogLine(line, "TNXPultControl.InitCom::Линия инициализирована 2, порт " + port + "/", 5);
        return true;
    }
    if (!startDriver(*handle, port)) return false;
    registerUnit(line);
    LogLine(line, "TNXPultControl.InitCom::Линия инициализирована, порт " + port + "/", 5);
    return true;
}

bool TNXPultControl::joinDriver(const std::shared_ptr<TNXPultsDriver> &driver) {
    // Both paths take the message number here, before registerUnit sends it to the NX line.
    currentNumber_ = LineState::MsgNumber(line());
    if (!driver->enter(this, address_)) return false;
    driver_ = driver;
    return true;
}

bool TNXPultControl::startDriver(int32_t handle, const std::string &port) {
    link_ = opener_(handle);
    // Only the first panel on a handle checks the line type.
    const int32_t type = link_->Command(nx::CD_GetLineType);
    if (type != kLineTypeT2) {
        LogLine(line(),
                "TNXPultControl.InitCom::Неправильный тип или отсутствие линии, порт " + port + " тип " +
                    std::to_string(type),
                5);
        return false;
    }
    // For the first panel the unit must be accepted (result 0); for later panels the answer is
    // ignored.
    if (link_->Command(nx::CD_AddUnit, address_) != 0) {
        LogLine(line(), "TNXPultControl.InitCom::Драйвер отказал принять адрес", 5);
        return false;
    }
    // A driver paced by real time runs its own thread; on any other clock the clock's owner
    // runs the passes.
    const bool threaded = &clock_ == &tessel::SteadyClock::instance();
    // The driver gets its own link from a second opener call, separate from this panel's link_.
    return joinDriver(TNXPultsDriver::Create(opener_(handle), threaded));
}

// The unit's line number and message number go to the NX line, and its polling is switched on.
void TNXPultControl::registerUnit(int line) {
    link_->Command(nx::CD_SetUnitValue, address_, line);
    link_->Command(nx::CD_SetMsgNumber, address_, currentNumber_.load());
    link_->Command(nx::CD_SetUnitQuery, address_, 1);
}

int TNXPultControl::SendComMsg(const PanelFrame &frame, int /*priority: one queue*/) {
    LogLineBytes16(line(), "TNXPultControl.SendComMsg ", frame.bytes, 8);
    // Internal frames never reach the queue. Lost and restored switch polling of the whole NX line
    // and set reqenbld_; other internal codes are ignored, and every case returns 0.
    if (frame.isInternal()) {
        LogLine(line(), "TNXPultControl.SendComMsg - команда NCX", 9);
        if (frame.code() == PanelFrame::kCodeConnectionLost) {
            link_->Command(nx::CD_StopQuery);
            reqenbld_ = false;
        } else if (frame.code() == PanelFrame::kCodeConnectionRestored) {
            link_->Command(nx::CD_StartQuery);
            reqenbld_ = true;
        }
        return 0;
    }
    PanelFrame queued = frame;
    FrameChecksum(queued);
    outQueue().Put(queued);
    // newCommand_ lets ServePult repeat the loss report once for a command that arrives while the
    // connection is silent.
    newCommand_ = true;
    return 0;
}

void TNXPultControl::StopLine() {
    if (!markClosed()) return;
    // Reached once, because markClosed refuses a second call.
    link_->Command(nx::CD_StopQuery);
    link_->Command(nx::CD_Shutdown);
    reqenbld_ = false;
}

int32_t TNXPultControl::sendFrame(int32_t cmd, const PanelFrame &frame, nx::TNXMsg *reply) {
    return link_->SendMsg(cmd, nx::MakeNXMsg(kFrameCode, 0, frame.wire()), reply);
}

int32_t TNXPultControl::SendCmdInt(PanelFrame frame) {
    frame = Signed(frame);
    // Every attempt is counted, failed ones included.
    ++sends_;
    const int32_t result = sendFrame(nx::CD_SendCmd, frame);
    LogLineBytes16(line(), "TNXPultControl.SendCmdInt Res=" + std::to_string(result) + " >> ", frame.bytes, 7);
    return result;
}

void TNXPultControl::TransmitMsg(const PanelFrame &frame) {
    if (frame.length() < 2) {
        LogLineBytes16(line(), "Отсылка: левые данные", frame.bytes, 3);
        return;
    }
    if (++sends_ % kSaveEverySends == 0) {
        LineState::SetMsgNumber(line(), currentNumber_);
        if (SaveLineState())
            LogLine(line(), "Состояние записано", 5);
        else
            LogLine(line(), "Ошибка при записи состояния", 2);
    }
    LogLineBytes16(line(), "Отсылка: ", frame.bytes, 7);
    // The send result is ignored here, unlike in SendCmdInt.
    sendFrame(nx::CD_SendCmd, frame);
}

EventRecord TNXPultControl::internalRecord(const PanelFrame &frame) const {
    EventRecord record = EventFrameToRecord(frame, LocalTimeOf(clock_));
    record.line = static_cast<uint16_t>(line());
    return record;
}

EventRecord TNXPultControl::answerRecord(const PanelFrame &frame) {
    std::lock_guard lock(recordMutex_);
    lastRecord_ = AnswerFrameToRecord(frame, LocalTimeOf(clock_), address_);
    lastRecord_.line = static_cast<uint16_t>(line());
    return lastRecord_;
}

std::vector<EventRecord> TNXPultControl::ServePult() {
    std::vector<EventRecord> out;
    // Peek, not Get: the command leaves the queue only after a successful send, so a failed send
    // is retried on the next pass.
    const std::optional<PanelFrame> command = outQueue().Peek();
    if (LineLogEnabled(line(), 9))
        LogLine(line(),
                std::string("TNXPultControl.ServePult:: have_cmd=") + flag(command.has_value()) +
                    " silent=" + flag(silent_) + " new_cmd=" + flag(newCommand_) +
                    " noconnskip=" + std::to_string(noconnskip_) + " reqenbld=" + flag(reqenbld_),
                9);
    if (!command) return out;
    // While silent, a newly queued command is not tried. This pass repeats the loss report, and
    // the next pass sends the command.
    if (silent_ && newCommand_) {
        LogLine(line(), "TNXPultControl.ServePult:: Повторная выдача потери связи", 8);
        out.push_back(internalRecord(PanelFrame::connectionLost()));
        newCommand_ = false;
        return out;
    }
    LogLine(line(), "TNXPultControl.ServePult:: если связь есть или команда уже не новая", 9);
    newCommand_ = false;
    if (command->isInternal()) {
        outQueue().Get();
        LogLine(line(), "TNXPultControl.ServePult:: Команду NCX в мусор", 5);
        return out;
    }
    LogLineBytes16(line(), "TNXPultControl.ServePult::Посылка команды", command->bytes, 8);
    if (SendCmdInt(*command) >= 0) {
        noconnskip_ = 0;
        outQueue().Get();
        LogLine(line(), "TNXPultControl.ServePult:: Отправили успешно, забрали из очереди", 9);
        return out;
    }
    // The command stays queued for the next pass; the loss is reported once.
    LogLine(line(), "TNXPultControl.ServePult:: Отправили неуспешно", 9);
    // The loss is reported once, and only while polling is enabled; after a client's stop command,
    // failed sends stay quiet.
    if (!silent_ && reqenbld_) {
        silent_ = true;
        out.push_back(internalRecord(PanelFrame::connectionLost()));
    }
    return out;
}

void TNXPultControl::loseConnection(std::vector<EventRecord> &out) {
    if (silent_) return;
    LogLine(line(), "TNXPultControl.ServeMsg:: Выдача потери связи", 7);
    silent_ = true;
    out.push_back(internalRecord(PanelFrame::connectionLost()));
}

std::vector<EventRecord> TNXPultControl::ServeMsg(const PanelFrame &frame) {
    std::vector<EventRecord> out;
    LogLineBytes16(line(), "TNXPultControl.ServeMsg:: Получили от NXPultsDriver << ", frame.bytes, 8);
    const uint8_t address = frame.address();
    const uint8_t code = frame.code();
    const bool mine = address == address_;
    // A lost report counts if it concerns the line (internal) or this panel; a no-answer report
    // counts only for this panel's address.
    if ((code == PanelFrame::kCodeConnectionLost && (frame.isInternal() || mine)) || (code == kCodeNoAnswer && mine)) {
        answers_.down();
        LogLine(line(),
                code == kCodeNoAnswer ? "TNXPultControl.ServeMsg::Неответ от Addr=" + Hex2(address)
                                      : std::string("TNXPultControl.ServeMsg:: Потеря связи с адаптером"),
                7);
        loseConnection(out);
        return out;
    }
    if (frame.isInternal()) {
        // Internal codes other than restored are ignored. Restored raises the counter every time
        // but produces a record only while silent.
        if (code != PanelFrame::kCodeConnectionRestored) return out;
        answers_.up();
        if (silent_) {
            LogLine(line(), "TNXPultControl.ServeMsg:: Выдача восстановления связи", 7);
            silent_ = false;
            out.push_back(internalRecord(PanelFrame::connectionRestored(4)));
        }
        return out;
    }
    if (!IsValidFrame(frame)) {
        LogLineBytes16(line(), "TNXPultControl.ServeMsg::!!! Неправильное сообщение из очереди << ", frame.bytes, 7);
        return out;
    }
    answers_.up();
    LogLineBytes16(line(), "TNXPultControl.ServeMsg::Нормальное сообщение из очереди << ", frame.bytes, 7);
    // Any valid frame also ends silence, with a restored record placed before its own record.
    if (silent_) {
        LogLine(line(), "TNXPultControl.ServeMsg:: Сообщение о восстановлении", 9);
        silent_ = false;
        out.push_back(internalRecord(PanelFrame::connectionRestored()));
    }
    const uint8_t n = frame.length();
    // Only 13-byte frames carry a message number; 11-byte frames are only logged.
    if (n == 11) {
        LogLine(line(), "TNXPultControl.ServeMsg::!! Чума - панель M40", 2);
    } else if (n == 13) {
        const uint16_t current = currentNumber_;
        const uint16_t number = MessageNumberOf(frame);
        // If MessagesMissed judges a gap between, say, 100 and 103, the log shows "100->103".
        // Either way the frame's number becomes current and is written to the line state.
        if (NumberingWrapped(frame, current))
            LogLineBytes16(line(), "TNXPultControl.ServeMsg::!! Некорректная работа адаптера", frame.bytes, 2);
        // The NX line fetches the panel's messages; a gap is only reported here.
        if (MessagesMissed(current, number))
            LogLine(line(),
                    "TNXPultControl.ServeMsg::!! Надо выкачивать " + std::to_string(current) + "->" +
                        std::to_string(number),
                    2);
        currentNumber_ = number;
        LineState::SetMsgNumber(line(), number);
    }
    // Code 0 gives an empty-answer record instead of an answer record.
    if (code == 0) {
        LogLine(line(), "TPultControl.ServePult::Выдача подтверждения(ответ пустой)", 8);
        noconnskip_ = 0;
        out.push_back(internalRecord(PanelFrame::emptyAnswer()));
        return out;
    }
    // answerRecord also keeps a copy in lastRecord_ under recordMutex_.
    out.push_back(answerRecord(frame));
    // noconnskip_ is reset only for frames shorter than 11 bytes.
    if (n < 11) noconnskip_ = 0;
    return out;
}

void TNXPultControl::SendCmdGetRepl(const PanelFrame &command, EventRecord &reply) {
    const PanelFrame frame = Signed(command);
    LogLineBytes16(line(), "TNXPultControl.SendCmdGetReplInt>> ", frame.bytes, 7);
    ++sends_;
    nx::TNXMsg answerMsg{};
    const int32_t result = sendFrame(nx::CD_SendCmdGetReply, frame, &answerMsg);
    // Reply data too long for a frame is no answer of a panel: it is judged as a failed reply.
    const std::optional<PanelFrame> data = result == 0 ? FrameOfNXData(answerMsg) : PanelFrame{};
    const PanelFrame answer = data.value_or(PanelFrame{});
    const bool noAnswer = nx::CodeIs(answerMsg, "A202");
    // An A202 reply still gives a usable record from its data, but it also counts as a no-answer.
    if (result == 0 && data && (noAnswer || nx::CodeIs(answerMsg, "A201"))) {
        LogLineBytes16(line(), "TNXPultControl.SendCmdGetReplInt<<", answer.bytes, 7);
        if (noAnswer) ++noAnswers_;
        LogLineBytes16(line(), "TNXPultControl.SendCmdGetRepl:: ", answer.bytes, 7);
        reply = answer.code() != 0 ? answerRecord(answer) : internalRecord(PanelFrame::emptyAnswer());
        return;
    }
    if (result != 0) {
        ++errorAnswers_;
        LogLine(line(), "TNXPultControl.SendCmdGetReplInt::Отказ драйвера", 6);
    } else {
        int32_t codeNumber = 0;
        // The four code bytes are logged as one integer in host byte order.
        std::memcpy(&codeNumber, answerMsg.code, sizeof codeNumber);
        LogLine(line(), "TNXPultControl.SendCmdGetRepl::Ошибка связи " + std::to_string(codeNumber), 6);
        // E202 counts as a no-answer; any other code counts as an error.
        if (nx::CodeIs(answerMsg, "E202"))
            ++noAnswers_;
        else
            ++errorAnswers_;
    }
    LogLineBytes16(line(), "TNXPultControl.SendCmdGetRepl:: ", answer.bytes, 7);
    // Every failed path returns a lost-connection record, without touching silent_.
    reply = internalRecord(PanelFrame::connectionLost());
}

}  // namespace lintra::bridge
