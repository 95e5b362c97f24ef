/*
 * Carries out the library's T2 packets on one slot by talking to its panels: receive dispatches on
 * the code, and list loads and S203 run pollCycle, which asks each listed panel with a known
 * number for the messages after it. numbers_ and known_ carry each panel's progress from cycle to
 * cycle and are set by S205; every panel request goes through ask, which keeps only a valid answer
 * from the addressed panel.
 */
#include "sim/ncx/NcxPanelLineModel.h"

#include "sim/panel/Panel.h"

namespace sim {

namespace {

constexpr size_t kMessageAnswer = 13;  // answer format 1

// A format-1 message answer is 13 bytes with the message code at index 2.
bool isMessage(const Bytes &frame) { return frame.size() == kMessageAnswer && frame[2] == kMessageCode; }
// The number sits big-endian in bytes 10 and 11: 0x01, 0x2C gives 300.
uint16_t numberOf(const Bytes &message) { return static_cast<uint16_t>(message[10] << 8 | message[11]); }
uint8_t high(uint16_t n) { return static_cast<uint8_t>(n >> 8); }
uint8_t low(uint16_t n) { return static_cast<uint8_t>(n); }

}  // namespace

std::vector<NcxPacket> NcxPanelLineModel::receive(const NcxPacket &packet, uint64_t nowMs) {
    NcxReplies out(kKind, packet.line);
    const std::string &code = packet.code;
    // Only kind 0 requests are handled; any other kind is refused whatever its code.
    if (packet.kind != 0) {
        out.refuse(code);
    } else if (code == "S202" || code == "S206") {
        // The library waits for the end of the cycle that follows a list load.
        if (lists_.load(packet, out)) pollCycle(out, nowMs);
    } else if (code == "S203") {
        auto n = parsePollCount(packet.data);
        if (!n) {
            out.refuse(code);
        } else {
            perPanel_ = *n;
            pollCycle(out, nowMs);
        }
    } else if (code == "S205") {
        setNumber(packet, out);
    } else if (code == "G205") {
        newest(packet, out, nowMs);
    } else if (code == "S201") {
        command(packet, out, nowMs);
    } else {
        out.refuse(code);
    }
    return out.take();
}

void NcxPanelLineModel::pollCycle(NcxReplies &out, uint64_t nowMs) {
    for (size_t address = 0; address < lists_.poll.size(); ++address)
        if (lists_.poll[address] && known_[address]) pollPanel(static_cast<uint8_t>(address), out, nowMs);
    out.add("A203");
}

void NcxPanelLineModel::pollPanel(uint8_t address, NcxReplies &out, uint64_t nowMs) {
    // A reference, so each delivered message advances the stored number for the next cycle.
    uint16_t &last = numbers_[address];
    for (unsigned i = 0; i < perPanel_; ++i) {
        // The wanted number wraps: after 0xFFFF comes 0.
        uint16_t wanted = static_cast<uint16_t>(last + 1);
        auto answer = ask(makeFrame(address, code::kPollNumber, Bytes{high(wanted), low(wanted)}), nowMs);
        // A silent panel ends its share of the cycle with E202; later addresses are still polled.
        if (!answer) return out.add("E202", {address});
        if (isMessage(*answer) && numberOf(*answer) == wanted) {
            out.add("A203", *answer);
            last = numberOf(*answer);
            continue;
        }
        // The wanted number is not stored (the panel may have answered with its newest
        // instead): the newest message tells why.
        auto newest = ask(makeFrame(address, code::kPollNewest), nowMs);
        if (!newest || !isMessage(*newest)) return out.add("E202", {address});
        uint16_t number = numberOf(*newest);
        // Newest below last means the panel's numbering went back: last 300 and newest 5 give E205
        // with the address, 0x00, 0x05. Newest equal to last means nothing new, and nothing is
        // sent.
        if (number < last) {
            out.add("E205", {address, high(number), low(number)});
        } else if (number > last) {  // the wanted one already left the ring
            out.add("A203", *newest);
            last = number;
        }
        return;
    }
}

void NcxPanelLineModel::setNumber(const NcxPacket &packet, NcxReplies &out) {
    auto data = parseHexData(packet.data);
    if (!data || data->size() != 3) return out.refuse(packet.code);
    uint8_t address = (*data)[0];
    // Data 0A 01 2C sets panel 10's last number to 300 and marks it known.
    numbers_[address] = static_cast<uint16_t>((*data)[1] << 8 | (*data)[2]);
    known_.set(address);
    out.add("A205", {address});
}

void NcxPanelLineModel::newest(const NcxPacket &packet, NcxReplies &out, uint64_t nowMs) {
    auto data = parseHexData(packet.data);
    if (!data || data->size() != 1) return out.refuse(packet.code);
    uint8_t address = (*data)[0];
    auto answer = ask(makeFrame(address, code::kPollNewest), nowMs);
    if (!answer) return out.add("E202", {address});
    out.add("A201", *answer);
}

void NcxPanelLineModel::command(const NcxPacket &packet, NcxReplies &out, uint64_t nowMs) {
    auto frame = parseHexData(packet.data);
    if (!frame || frame->size() < 2 || !frameIsValid(*frame)) return out.add("E203", {0});
    uint8_t address = (*frame)[1];
    // A broadcast goes to the panels without askDevice, since nobody answers it; only A201 comes
    // back.
    if (address == kBroadcastAddress) {
        panels_.receive(*frame, nowMs, kSpeedMode);
        return out.add("A201");
    }
    auto answer = ask(*frame, nowMs);
    if (!answer) return out.add("E202", {address});
    out.add("A201", *answer);
}

std::optional<Bytes> NcxPanelLineModel::ask(const Bytes &request, uint64_t nowMs) {
    return askDevice(request, [&](const Bytes &frame) { return panels_.receive(frame, nowMs, kSpeedMode); });
}

}  // namespace sim
