#pragma once
// Strict parsing of the whitespace-separated fields of the simulator's text formats (the state
// file and the control commands): a field either is the number it claims or is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

std::vector<std::string> splitFields(std::string_view line);
// Decimal 0..max.
std::optional<uint32_t> parseDecimal(const std::string &field, uint32_t max);
// Exactly `digits` hex digits.
std::optional<uint32_t> parseHex(const std::string &field, size_t digits);
// A byte as decimal, or hex with a 0x prefix.
std::optional<uint8_t> parseByte(const std::string &field);
std::string hex(uint32_t value, int digits);
// An address list such as "0-9,12,200-250" (each address 0..max), in the order written.
std::optional<std::vector<uint8_t>> parseAddressList(const std::string &text, uint8_t max);
// Addresses as the shortest such list, "1-3,5" (ascending, no repeats).
std::string formatAddressList(const std::vector<uint8_t> &ascending);

}  // namespace sim
