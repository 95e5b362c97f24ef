/*
 * Builds the short frames and the level-gated frame logging that both masters use; the constructor
 * hands the unit tables the same line, clock and policy as the master.
 */
#include "lintra/ports/intlcb/IntLcbMasterBase.h"

namespace lintra {

TIntLcbMasterBase::TIntLcbMasterBase(int line, TQueue<PanelFrame> &queue, tessel::Clock &clock,
                                     const PolicySettings &policy, Hooks hooks)
    : line_(line), queue_(queue), clock_(clock), policy_(policy), hooks_(std::move(hooks)), units_(line, clock, policy) {}

PanelFrame TIntLcbMasterBase::ShortFrame(uint8_t address, uint8_t code) {
    PanelFrame frame;
    frame.bytes[0] = 0xA4;
    frame.bytes[1] = address;
    frame.bytes[2] = code;
    FrameChecksum(frame);
    return frame;
}

void TIntLcbMasterBase::logFrame(std::string_view text, const PanelFrame &frame, int level) const {
    // The level is checked first, so a disabled level costs no formatting.
    if (LineLogEnabled(line_, level)) LogLineBytes16(line_, text, frame.bytes, level);
}

}  // namespace lintra
