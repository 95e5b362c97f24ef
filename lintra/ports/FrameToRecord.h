#pragma once
// The two ways a received or internal frame becomes an EventRecord. Both read only the frame's
// bytes up to its length (the rest reads as 0), build every record afresh, and never put more
// than 10 data bytes into it.
#include "lintra/ports/EventRecord.h"
#include "lintra/ports/LocalTime.h"
#include "lintra/ports/PanelFrame.h"

namespace lintra {

// A message the panel or controller reports, or an internal frame: a fresh record with address,
// code, time (the frame's own for time-stamped codes, else now) and the code's data bytes.
// Line number 0; the caller sets it.
EventRecord EventFrameToRecord(const PanelFrame &frame, const LocalTime &now);

// An answer to a command or a poll as a fresh record from the given address, unless the answer
// names another source (a panel's own event, a block); line 0, the caller sets it. Answer codes
// without a row of their own fall back to EventFrameToRecord.
EventRecord AnswerFrameToRecord(const PanelFrame &frame, const LocalTime &now, uint16_t address);

// The record code of a frame's code byte: its low seven bits, or the whole byte from 0xF0 up.
uint16_t RecordCode(uint8_t frameCode);

}  // namespace lintra
