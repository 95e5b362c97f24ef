/*
 * Answers the packets of a type 3 controller line. receive dispatches each kind 0 packet by its
 * code to the address lists, to a poll cycle or to a unit command, and collects the replies in an
 * NcxReplies for the packet's line, which take hands back. A poll cycle walks the poll list in
 * ascending address order and asks each polled unit up to the requested count. Both polls and
 * commands reach the units through ask, which drives the UnitLine in kSpeedMode.
 */
#include "sim/ncx/NcxUnitLineModel.h"

namespace sim {

std::vector<NcxPacket> NcxUnitLineModel::receive(const NcxPacket &packet, uint64_t) {
    NcxReplies out(kKind, packet.line);
    const std::string &code = packet.code;
    // Only kind 0 packets are line requests; any other kind is refused before its code is looked
    // at.
    if (packet.kind != 0) {
        out.refuse(code);
    } else if (code == "S302" || code == "S306") {
        lists_.load(packet, out);
    } else if (code == "S303") {
        auto n = parsePollCount(packet.data);
        // Data that parsePollCount cannot read as a count is refused with the code's digits.
        if (!n) out.refuse(code);
        else pollCycle(*n, out);
    } else if (code == "S301" || code == "S307") {
        command(packet, out);
    } else if (code == "S305" && packet.data.empty()) {
        out.add("A301");
    } else {
        out.refuse(code);
    }
    return out.take();
}

void NcxUnitLineModel::pollCycle(unsigned perUnit, NcxReplies &out) {
    for (size_t address = 0; address < lists_.poll.size(); ++address)
        if (lists_.poll[address]) pollUnit(static_cast<uint8_t>(address), perUnit, out);
    out.add("A303");
}

void NcxUnitLineModel::pollUnit(uint8_t address, unsigned perUnit, NcxReplies &out) {
    for (unsigned i = 0; i < perUnit; ++i) {
        auto answer = ask(makeFrame(address, unitcode::kPoll));
        // A missing answer or a silent code ends this unit's polls with E302, and an empty code
        // ends them with no reply. With perUnit 3, a unit answering event, event, empty gives two
        // A303 replies.
        if (!answer || (*answer)[2] == unitcode::kSilent) return out.add("E302", {address});
        if ((*answer)[2] == unitcode::kEmpty) return;
        out.add("A303", *answer);
    }
}

void NcxUnitLineModel::command(const NcxPacket &packet, NcxReplies &out) {
    auto frame = parseHexData(packet.data);
    // The address is byte 1, so the size check guards it before broadcast is read.
    bool broadcast = frame && frame->size() >= 2 && (*frame)[1] == kBroadcastAddress;
    if (!frame || frame->size() < 2 || !frameIsValid(*frame) || (packet.code == "S307" && !broadcast))
        return out.add("E303", {0});
    if (broadcast) {
        // The units' answer to a broadcast is not used; the reply is always A307.
        units_.receive(*frame, kSpeedMode);
        return out.add("A307");
    }
    uint8_t address = (*frame)[1];
    auto answer = ask(*frame);
    if (!answer || (*answer)[2] == unitcode::kSilent) return out.add("E302", {address});
    out.add("A301", *answer);
}

std::optional<Bytes> NcxUnitLineModel::ask(const Bytes &request) {
    // Polls, commands and broadcasts all reach the units in the same speed mode.
    return askDevice(request, [this](const Bytes &frame) { return units_.receive(frame, kSpeedMode); });
}

}  // namespace sim
