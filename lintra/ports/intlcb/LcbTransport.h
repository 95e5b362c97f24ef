#pragma once
// The wire of an intelligent line-controller line as its polling master sees it: send one frame,
// wait for one answer. The serial and the TCP kind differ only in this transport.
#include <cstdint>

#include "lintra/ports/PanelFrame.h"
#include "lintra/ports/intlcb/AnswerCounter.h"

namespace lintra {

class TLcbTransport {
public:
    virtual ~TLcbTransport() = default;

    virtual void TransmitMsg(const PanelFrame &frame) = 0;
    // True with the answer in the buffer; false when none came whole.
    virtual bool GetAnswer(PanelFrame &answer) = 0;
    // The serial wire carries checksums the master checks; the TCP gateway's framing replaces them.
    virtual bool checksAnswers() const = 0;

    int32_t answerCounter() const { return answers_.value(); }

protected:
    void answerUp() { answers_.up(); }
    void answerDown() { answers_.down(); }

private:
    TAnswerCounter answers_;
};

}  // namespace lintra
