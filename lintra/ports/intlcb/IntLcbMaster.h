#pragma once
// TIntLCBMaster: the polling master of an intelligent line-controller line, shared by the
// serial and the TCP kind. One ServeContr step sends a queued command or polls the next unit
// over the line's transport and turns what comes back into records for the line's client.
#include <cstdint>

#include "lintra/ports/PanelFrame.h"
#include "lintra/ports/intlcb/IntLcbMasterBase.h"
#include "lintra/ports/intlcb/LcbTransport.h"
#include "lintra/runtime/CommonProc.h"
#include "platform/Clock.h"

namespace lintra {

class TIntLCBMaster final : public TIntLcbMasterBase {
public:
    static constexpr uint8_t kCodePoll = 0x02;
    static constexpr uint8_t kCodeRepeatLast = 0x12;

    TIntLCBMaster(int line, TLcbTransport &transport, TQueue<PanelFrame> &queue, tessel::Clock &clock,
                  const PolicySettings &policy, Hooks hooks);

    void ServeContr() override;
    int32_t answerCounter() const override { return transport_.answerCounter(); }
    // A unit that did not answer (code 0x62) or answered an error (code 3): counted, maybe
    // excluded, reported.
    void CountUnit(PanelFrame frame);

private:
    void poll();
    void sendCommand(const PanelFrame &command);
    void broadcast(const PanelFrame &command);
    void takeAnswer(uint8_t unit, const PanelFrame &answer);
    void emptyQueueAnswer(uint8_t unit, const PanelFrame &answer);
    bool errorAcceptedAtOnce(const PanelFrame &command, const PanelFrame &answer);
    void commandDone(const PanelFrame &command, const PanelFrame &answer);
    void deliverRestored(uint8_t unit);

    TLcbTransport &transport_;
};

}  // namespace lintra
