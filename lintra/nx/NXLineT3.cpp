/*
 * Builds line type 5 on the base engine with type digit 3 and its own code table. The only added
 * behaviour is that a unit already marked lost on entry to UnitLost has a further break message
 * queued to receivers before the base handling.
 */
#include "lintra/nx/NXLineT3.h"

#include "lintra/nx/NXMsgCodec.h"

namespace lintra::nx {

namespace {

// Table handed to Become. Unlike the type-2 table, it has no kNoCode slots.
constexpr NXCodeTable kT3Codes = {{
    {'S', '3', '0', '1'}, {'S', '3', '0', '3'}, {'S', '3', '0', '4'}, {'S', '3', '0', '2'}, {'S', '3', '0', '6'},
    {'G', '3', '0', '3'}, {'S', '3', '0', '5'}, {'S', '3', '0', '7'}, {'A', '3', '0', '1'}, {'A', '3', '0', '2'},
    {'A', '3', '0', '7'}, {'A', '3', '0', '3'}, {'A', '3', '0', '4'}, {'A', '3', '0', '5'}, {'A', '3', '0', '1'},
    {'E', '3', '0', '1'}, {'E', '3', '0', '2'}, {'E', '3', '0', '3'}, {'E', '3', '0', '4'},
}};

}  // namespace

TNXLineT3::TNXLineT3(TCommDriver &driver) : TNXLineTx(driver) { Become(kT3Codes, 3, kType); }

int32_t TNXLineT3::Ev_ReadPkt(TCommBuff &buffer) {
    auto *packet = dynamic_cast<TNXCommBuff *>(&buffer);
    if (!packet || !PacketOfMine(*packet, "TNXLineT3")) return -1;
    return ReadLinePacket(*packet);
}

void TNXLineT3::UnitLost(int address) {
    // A unit lost for the first time goes through the base alone. Later losses also queue
    // kUnitBreak, waiting up to kRepeatLossWaitMs for room.
    if (Unit(address).lost) {
        const uint8_t byte = static_cast<uint8_t>(address);
        PutReceived(MakeNXMsg(kUnitBreak, LineNumber(), {&byte, 1}), kRepeatLossWaitMs);
    }
    TNXLineTx::UnitLost(address);
}

}  // namespace lintra::nx
