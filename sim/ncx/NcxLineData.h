#pragma once
// The data of the packets between the library and a line: every byte as two capital hex
// digits; an address set as 32 such bytes, address n being bit n mod 8 of byte n div 8; a
// count of polls per unit as one hex digit. And what the controller takes from its line as an
// answer.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/panel/AnswerFaults.h"
#include "sim/panel/Frame.h"

namespace sim {

using AddressSet = std::bitset<256>;

std::string hexData(const Bytes &bytes);
// The bytes of packet data; nullopt for an odd length or anything but capital hex digits.
std::optional<Bytes> parseHexData(std::string_view data);
// Exactly 32 bytes of data.
std::optional<AddressSet> parseAddressSet(std::string_view data);
// One hex digit, 0..15.
std::optional<unsigned> parsePollCount(std::string_view data);

// Hands a request frame to the line with `send` and takes the answer the addressed device
// sent back: a whole frame with a valid checksum, from that address, carrying a code. A
// garbled answer is as good as none, and the broadcast address is never asked, as nobody
// answers it.
std::optional<Bytes> askDevice(const Bytes &request,
                               const std::function<std::optional<Transmission>(const Bytes &)> &send);

}  // namespace sim
