#pragma once
// The packets a line model sends back for one received packet, all of its own kind and line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/ncx/NcxLineData.h"
#include "sim/ncx/NcxPacket.h"

namespace sim {

class NcxReplies {
public:
    NcxReplies(uint8_t kind, uint8_t line) : kind_(kind), line_(line) {}

    void add(const std::string &code, const Bytes &data = {}) { packets_.push_back({kind_, line_, code, hexData(data)}); }
    // An unknown code, or a known one with data it cannot take: "E" and its three digits.
    void refuse(const std::string &code) { add("E" + code.substr(1)); }
    std::vector<NcxPacket> take() { return std::exchange(packets_, {}); }

private:
    uint8_t kind_;
    uint8_t line_;
    std::vector<NcxPacket> packets_;
};

}  // namespace sim
