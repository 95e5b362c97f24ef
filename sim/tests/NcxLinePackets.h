#pragma once
// Packet lines of a controller's line as text, for tables of what goes in and what comes out.
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "sim/ncx/NcxLineData.h"
#include "sim/ncx/NcxLineModel.h"

namespace sim::test {

// A packet from the library to line 0.
inline std::string toLine(const std::string &code, const std::string &data = {}) {
    return formatPacket({0, 0, code, data});
}

// An address set of the given addresses, as packet data.
inline std::string addressSet(std::initializer_list<uint8_t> addresses) {
    Bytes set(32, 0);
    for (uint8_t a : addresses) set[a / 8] = static_cast<uint8_t>(set[a / 8] | 1 << (a % 8));
    return hexData(set);
}

// Every packet the model answers to the packet line `in`, as packet lines.
inline std::vector<std::string> answersTo(NcxLineModel &model, const std::string &in, uint64_t nowMs = 0) {
    auto packet = parsePacket(in);
    if (!packet) return {"not a packet: " + in};
    std::vector<std::string> out;
    for (const NcxPacket &p : model.receive(*packet, nowMs)) out.push_back(formatPacket(p));
    return out;
}

struct LineStep {
    std::string in;
    std::vector<std::string> out;
};

// A named table of steps after control commands that set the equipment up.
struct Script {
    std::string name;
    std::vector<std::string> setUp;
    std::vector<LineStep> steps;
};

inline void PrintTo(const Script &script, std::ostream *os) { *os << script.name; }

// A request frame as packet data.
inline std::string frameData(uint8_t address, uint8_t code, const Bytes &params = {}) {
    return hexData(makeFrame(address, code, params));
}

}  // namespace sim::test
