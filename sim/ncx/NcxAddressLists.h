#pragma once
// The two address lists a line of the controller keeps: the poll list (code digits x02) and the
// second address list (x06), which the simulated lines store and otherwise leave alone.
#include "sim/ncx/NcxLineData.h"
#include "sim/ncx/NcxReplies.h"

namespace sim {

struct NcxAddressLists {
    AddressSet poll;
    AddressSet second;

    // Stores the list of an S?02 or S?06 packet and answers A?02 / A?06; refuses bad data.
    // False when refused.
    bool load(const NcxPacket &packet, NcxReplies &out) {
        auto set = parseAddressSet(packet.data);
        if (!set) {
            out.refuse(packet.code);
            return false;
        }
        (packet.code[3] == '2' ? poll : second) = *set;
        out.add("A" + packet.code.substr(1));
        return true;
    }
};

}  // namespace sim
