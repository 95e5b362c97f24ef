/*
 * Maps a message fetched from the NX line to what the panels see, gathering log lines instead of
 * writing them. The answer and message codes A201 to A204 carry their data as a panel frame. Unit
 * error, break and restore codes become a frame of a library code for the unit named by data byte
 * 0. Line break and restore become an internal-address frame. A result of 0 marks a message that
 * gives the panels nothing, and that is how the caller tells it to drop the message.
 */
#include "lintra/bridge/NXPultMessages.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "lintra/nx/NXLineCodes.h"

namespace lintra::bridge {
namespace {

constexpr uint8_t kCodeNoAnswer = 0x62;
constexpr std::string_view kOp = "TNXPultControl.GetMsgInt::";

// True when the message's code matches any listed code; an empty list gives false.
bool CodeIn(const nx::TNXMsg &msg, std::initializer_list<std::string_view> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](std::string_view code) { return nx::CodeIs(msg, code); });
}

// Builds the prefix, the event text, "Msg[", the message code and "]=" with the result; an empty
// event and result 3 end in "Msg[<code>]=3".
std::string Named(std::string_view event, const nx::TNXMsg &msg, int32_t result) {
    return std::string(kOp) + std::string(event) + "Msg[" + std::string(nx::CodeText(msg)) +
           "]=" + std::to_string(result);
}

// A frame of the library's own code about the unit named by data byte 0; nothing without data.
TNXPultMessage UnitEvent(const nx::TNXMsg &msg, int32_t result, uint8_t code, std::string first) {
    TNXPultMessage out;
    out.log.push_back(std::move(first));
    // A count of zero or below leaves no data byte 0 to name the unit, so result stays 0 and only
    // the log says why.
    if (msg.count < 1) {
        out.log.push_back(std::string(kOp) + "!!! Нет данных об адресе");
        return out;
    }
    out.result = result;
    // Byte 1 is the address the driver routes by; byte 0 stays 0.
    out.frame.bytes[1] = msg.data[0];
    out.frame.bytes[2] = code;
    return out;
}

TNXPultMessage LineEvent(int32_t result, uint8_t code, std::string text) {
    TNXPultMessage out;
    out.result = result;
    // The internal address makes the driver hand the frame to every panel on the line.
    out.frame.bytes[1] = PanelFrame::kInternalAddress;
    out.frame.bytes[2] = code;
    out.log.push_back(std::move(text));
    return out;
}

}  // namespace

std::optional<PanelFrame> FrameOfNXData(const nx::TNXMsg &msg) {
    // With a 15-byte frame, count 16 gives nothing, and count 0 gives an all-zero frame.
    if (msg.count < 0 || msg.count > PanelFrame::kMaxLength) return std::nullopt;
    PanelFrame frame;
    // memcpy is skipped for count 0, so no data byte is read.
    if (msg.count > 0) std::memcpy(frame.bytes.data(), msg.data, static_cast<size_t>(msg.count));
    return frame;
}

TNXPultMessage MapPultMessage(const nx::TNXMsg &msg, int32_t result) {
    if (CodeIn(msg, {"A201", "A202", "A203", "A204"})) {
        TNXPultMessage out;
        const std::optional<PanelFrame> frame = FrameOfNXData(msg);
        if (!frame) {
            out.log.push_back(Named("!!! data longer than a frame, dropped ", msg, result) +
                              " count=" + std::to_string(msg.count));
            return out;
        }
        out.result = result;
        out.frame = *frame;
        out.log.push_back(Named("", msg, result) + " << ");
        out.dumpFrame = true;
        return out;
    }
    // Each of E202 to E204 reports the unit as not answering, with code 0x62.
    if (CodeIn(msg, {"E202", "E203", "E204"}))
        return UnitEvent(msg, result, kCodeNoAnswer, Named("Ошибка связи ", msg, result));
    if (nx::CodeIs(msg, nx::kUnitRestore))
        return UnitEvent(msg, result, PanelFrame::kCodeConnectionRestored,
                         std::string(kOp) + "Воссановление связи NX_UnitRestore");
    if (nx::CodeIs(msg, nx::kUnitBreak))
        return UnitEvent(msg, result, PanelFrame::kCodeConnectionLost,
                         std::string(kOp) + "Потеря связи NX_UnitBreak");
    if (nx::CodeIs(msg, nx::kLineRestore))
        return LineEvent(result, PanelFrame::kCodeConnectionRestored,
                         std::string(kOp) + "Воссановление связи NX_LineRestore");
    if (nx::CodeIs(msg, nx::kLineBreak))
        return LineEvent(result, PanelFrame::kCodeConnectionLost, std::string(kOp) + "Потеря связи NX_LineBreak");
    // Unknown codes keep result 0 and are dropped.
    TNXPultMessage out;
    out.log.push_back(Named("!!! Неправильно ", msg, result));
    return out;
}

}  // namespace lintra::bridge
