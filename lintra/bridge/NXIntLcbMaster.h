#pragma once
// TNXIntLCBMaster: the master of an intelligent line-controller line behind a network
// controller's T3 line. The NX line polls the units itself; a step sends one queued command as
// an "S301" message and waits for its reply, or takes one message the NX line has collected and
// turns it into the frame the serial master would have read, then into records for the client.
#include <cstdint>

#include "lintra/bridge/NXLineLink.h"
#include "lintra/ports/intlcb/AnswerCounter.h"
#include "lintra/ports/intlcb/IntLcbMasterBase.h"

namespace lintra::bridge {

class TNXIntLCBMaster final : public TIntLcbMasterBase {
public:
    TNXIntLCBMaster(int line, TNXLineLink &link, TQueue<PanelFrame> &queue, tessel::Clock &clock,
                    const PolicySettings &policy, Hooks hooks);

    void ServeContr() override;
    int32_t answerCounter() const override { return answers_.value(); }

    // Counts an event of unit `unit` with code `code`: address 0xFB is the NX line itself (0x65
    // lost, anything else back), 0x62 a silent unit, any other code an answer. A unit outside
    // the line's mask is only logged.
    void CountUnit(uint8_t unit, uint8_t code);
    // Sends the command and waits for its reply: 1 with the controller's answer in `answer`, 0
    // without one (a broadcast confirmed, a silent unit, an unknown reply), -1 when the NX line
    // refused (answer code 0x65).
    int SendCmdGetReplInt(const PanelFrame &command, PanelFrame &answer);
    // Takes one message of the NX line as a frame: the CD_GetMsg result (messages still queued,
    // this one included), 0 for an empty queue or a message that maps to nothing, -1 when the
    // NX line refused.
    int GetMsgInt(PanelFrame &frame);

private:
    void sendQueued(const PanelFrame &command);
    void takeMessage();
    void countLine(uint8_t code);

    TNXLineLink &link_;
    TAnswerCounter answers_;
    bool lineLost_ = false;  // the polling thread's alone
};

}  // namespace lintra::bridge
