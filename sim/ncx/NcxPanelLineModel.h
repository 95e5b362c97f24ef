#pragma once
// A T2 line of the controller: M50 panels in answer format 1, polled by the controller itself.
// The library loads a poll list and asks for poll cycles; the controller fetches each listed
// panel's messages by number with the panel's own requests, keeps the number of the last one
// it delivered per panel, and reports what went wrong on the way. Packets:
//   S202 / S206 SET   poll list / second address list (32 bytes): A202 / A206, then a cycle
//   S203 N            a cycle, up to N (one hex digit) messages per panel; each message A203
//                     with the panel's answer frame, E205 [unit, number] when the panel's
//                     numbers went back, E202 [unit] when it did not answer; then A203 alone
//   S205 UNIT NUMBER  the last number delivered of a panel: A205 [unit]. A panel is polled only
//                     once its number is known in the session, so a new connection never
//                     delivers again what the library already holds
//   G205 UNIT         the panel's newest message: A201 with its frame, or E202 [unit]
//   S201 FRAME        a request frame to a panel: A201 with the answer frame, A201 alone for a
//                     broadcast, E202 [address] unanswered, E203 [0] when it is not a frame
// Any other code, kind or data is refused with "E" and the code's digits.
#include <array>
#include <bitset>
#include <cstdint>

#include "sim/ncx/NcxAddressLists.h"
#include "sim/ncx/NcxLineModel.h"
#include "sim/panel/PanelLine.h"

namespace sim {

class NcxPanelLineModel : public NcxLineModel {
public:
    static constexpr uint8_t kKind = 2;
    // The controller drives its panel lines in speed mode 0, as the panels expect by default.
    static constexpr int kSpeedMode = 0;

    explicit NcxPanelLineModel(PanelLine &panels) : panels_(panels) {}
    std::vector<NcxPacket> receive(const NcxPacket &packet, uint64_t nowMs) override;

private:
    void pollCycle(NcxReplies &out, uint64_t nowMs);
    void pollPanel(uint8_t address, NcxReplies &out, uint64_t nowMs);
    void setNumber(const NcxPacket &packet, NcxReplies &out);
    void newest(const NcxPacket &packet, NcxReplies &out, uint64_t nowMs);
    void command(const NcxPacket &packet, NcxReplies &out, uint64_t nowMs);
    std::optional<Bytes> ask(const Bytes &request, uint64_t nowMs);

    PanelLine &panels_;
    NcxAddressLists lists_;
    std::array<uint16_t, 256> numbers_{};  // per address: the last message number delivered
    std::bitset<256> known_;               // numbers set by S205 in this session
    unsigned perPanel_ = 2;                // messages per panel of the last S203
};

}  // namespace sim
