// The two exchanges of TNXIntLCBMaster with its NX line: a queued command as an "S301" message
// with its reply, and one collected message mapped to the frame the serial master would have
// read.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "lintra/bridge/NXIntLcbMaster.h"
#include "lintra/bridge/NXPultMessages.h"
#include "lintra/nx/NXMsgCodec.h"

namespace lintra::bridge {
namespace {

// The view spans the whole code array without stopping at a NUL, so it equals a literal such as
// "A301" only when the array's size matches the literal's length.
std::string_view CodeOf(const nx::TNXMsg &msg) { return {msg.code, sizeof msg.code}; }

// Linear search over the listed codes; an empty list matches nothing.
bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The frames the NX line's own reports map to: bytes 1 and 2 only, as no wire carried them.
PanelFrame ReportFrame(uint8_t address, uint8_t code) {
    PanelFrame frame;
    frame.bytes[1] = address;
    frame.bytes[2] = code;
    return frame;
}

}  // namespace

// The answer is cleared first, so every early return hands back an empty frame.
int TNXIntLCBMaster::SendCmdGetReplInt(const PanelFrame &command, PanelFrame &answer) {
    answer = PanelFrame{};
    // A frame shorter than two bytes has no address and code worth sending, so it returns 0
    // without touching the line.
    if (command.length() < 2) {
        logFrame("TNXIntLCBMaster.SendCmdGetReplInt:: левые данные >> ", command, 3);
        return 0;
    }
    logFrame("TNXIntLCBMaster.SendCmdGetReplInt >> ", command, 7);
    const nx::TNXMsg request = nx::MakeNXMsg("S301", 0, command.wire());
    nx::TNXMsg reply{};
    // Any nonzero command result counts as a refusal. The answer carries the lost-connection code,
    // sendQueued then marks the whole line lost, and the answer counter goes down.
    if (link_.SendMsg(nx::CD_SendCmdGetReply, request, &reply) != 0) {
        LogLine(line_, "TNXPultControl.GetMsgInt::Неответ драйвера", 7);
        answer.bytes[2] = PanelFrame::kCodeConnectionLost;
        answers_.down();
        return -1;
    }
    const std::string code(CodeOf(reply));
    // Both codes carry unit data to hand back. An oversized payload yields no frame, and the
    // counter goes down as for a silent unit.
    if (OneOf(code, {"A301", "A302"})) {
        const std::optional<PanelFrame> frame = FrameOfNXData(reply);
        if (!frame) {
            // Longer than any frame of a unit: no answer a client could be handed.
            LogLine(line_, "TNXIntLCBMaster.SendCmdGetReplInt::!!! data longer than a frame, dropped Msg=" + code, 7);
            answers_.down();
            return 0;
        }
        answer = *frame;
        logFrame("TNXIntLCBMaster.SendCmdGetReplInt:: Msg=" + code + " << ", answer, 7);
        answers_.up();
        return 1;
    }
    // A confirmation returns 0 with an empty answer and leaves the counter alone. sendQueued then
    // counts the line as up and the unit as silent, unless the command was a broadcast.
    if (code == "A307") {
        LogLine(line_, "TNXIntLCBMaster.SendCmdGetReplInt::Подтверждение общей команды Msg=" + code, 7);
    } else if (OneOf(code, {"E302", "E303", "E304"})) {
        LogLine(line_, "TNXIntLCBMaster.SendCmdGetReplInt::Неответ Msg=" + code, 7);
        answers_.down();
    } else {
        LogLine(line_, "TNXIntLCBMaster.SendCmdGetReplInt::!!! Неправильно Msg=" + code, 7);
    }
    return 0;
}

// Follows the CD_GetMsg result: negative is a refusal, zero an empty queue, and a positive count
// (this message included) is passed back so the caller knows a message was taken.
int TNXIntLCBMaster::GetMsgInt(PanelFrame &frame) {
    frame = PanelFrame{};
    nx::TNXMsg msg{};
    const int32_t result = link_.Command(nx::CD_GetMsg, reinterpret_cast<intptr_t>(&msg));
    if (result < 0) {
        LogLine(line_, "TNXIntLCBMaster.GetMsgInt::Отказ драйвера Res=" + std::to_string(result), 8);
        return -1;
    }
    if (result == 0) {
        LogLine(line_, "TNXIntLCBMaster.GetMsgInt::Очередь драйвера пуста", 8);
        return 0;
    }
    const std::string code(CodeOf(msg));
    // The log tag pairs the code with the queue count, e.g. "Msg[A301]=3" when three messages were
    // waiting.
    const std::string numbered = "Msg[" + code + "]=" + std::to_string(result);
    // Oversized data returns 0, so takeMessage pauses exactly as it would for an empty queue.
    if (OneOf(code, {"A301", "A302", "A303", "A304"})) {
        const std::optional<PanelFrame> data = FrameOfNXData(msg);
        if (!data) {
            LogLine(line_, "TNXIntLCBMaster.GetMsgInt::!!! data longer than a frame, dropped " + numbered, 7);
            return 0;
        }
        frame = *data;
        logFrame("TNXIntLCBMaster.GetMsgInt::" + numbered + " << ", frame, 7);
        answers_.up();
        return result;
    }
    // Silent-unit codes and the unit break/restore pair all become a short frame about one unit.
    // A002 gives code 0 and every other case gives kCodeNoAnswer; the counter is told whether the
    // unit came back.
    const bool unitSilent = OneOf(code, {"E302", "E303", "E304"});
    if (unitSilent || code == "A002" || code == "E002") {
        const bool back = code == "A002";
        if (unitSilent) LogLine(line_, "TNXIntLCBMaster.GetMsgInt::Неответ " + numbered, 7);
        else LogMain(back ? "NXIntLCBMaster.GetMsgInt::Воссановление связи NX_UnitRestore"
                          : "NXIntLCBMaster.GetMsgInt::Потеря связи NX_UnitBreak", 7);
        answers_.count(back);
        // The unit is data byte 0; a report without it names no unit.
        if (msg.count < 1) {
            LogLine(line_, "TNXIntLCBMaster.GetMsgInt::!!! Нет данных об адресе", 7);
            return 0;
        }
        // For example, A002 with data[0]=0x12 yields bytes[1]=0x12 and bytes[2]=0, which CountUnit
        // reads as an answer that clears the unit's missing count.
        frame = ReportFrame(msg.data[0], back ? 0 : kCodeNoAnswer);
        return result;
    }
    // Line-level reports go to kInternalAddress, which CountUnit treats as the NX line itself and
    // reports only on a change of state.
    if (code == "A001" || code == "E001") {
        const bool back = code == "A001";
        LogLine(line_, back ? "TNXIntLCBMaster.GetMsgInt::Воссановление связи" : "TNXIntLCBMaster.GetMsgInt::Потеря связи", 7);
        answers_.count(back);
        frame = ReportFrame(PanelFrame::kInternalAddress,
                            back ? PanelFrame::kCodeConnectionRestored : PanelFrame::kCodeConnectionLost);
        return result;
    }
    // Unknown codes return 0, so the caller idles as it would for an empty queue.
    LogLine(line_, "TNXIntLCBMaster.GetMsgInt::!!! Неправильно " + numbered, 7);
    return 0;
}

}  // namespace lintra::bridge
