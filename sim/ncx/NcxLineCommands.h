#pragma once
// The control commands of ncx-sim about its lines:
//   lines                  ok SLOT:t2:ADDRS SLOT:t3:ADDRS ...: the equipment of every slot
//   line SLOT restart      the controller's line module at SLOT restarts: a fresh model of the
//                          same type, the session's poll list and message numbers forgotten
//                          (the equipment keeps its state)
//   line SLOT COMMAND...   COMMAND for the slot's equipment: m50-sim's language for panels,
//                          units-sim's for units; commands about files, the wire or the
//                          simulator itself (save, load, pace, hangup, quit, header,
//                          greeting) are refused
// SLOT is decimal, 0..14.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/ncx/NcxController.h"
#include "sim/ncx/NcxEquipment.h"

namespace sim {

// The answer when f is one of these commands, else nullopt.
std::optional<std::string> executeLineCommand(const std::vector<std::string> &f, NcxController &controller,
                                              NcxEquipment &equipment, uint64_t nowMs);

}  // namespace sim
