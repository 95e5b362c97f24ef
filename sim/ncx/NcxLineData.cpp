/*
 * Converts between bytes and the hex text of packet data, decodes address sets and poll counts,
 * and filters what a line sends back so a line model only sees a valid answer from the device it
 * asked.
 */
#include "sim/ncx/NcxLineData.h"

#include "sim/ncx/NcxPacket.h"
#include "sim/panel/TextFields.h"

namespace sim {

namespace {
constexpr size_t kAddressSetBytes = 32;
}  // namespace

std::string hexData(const Bytes &bytes) {
    std::string text;
    for (uint8_t b : bytes) text += hex(b, 2);
    return text;
}

std::optional<Bytes> parseHexData(std::string_view data) {
    if (data.size() % 2 != 0) return std::nullopt;
    Bytes bytes;
    for (size_t i = 0; i < data.size(); i += 2) {
        int high = hexDigit(data[i]), low = hexDigit(data[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "3F" gives 0x3F: the first digit is the high nibble.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<AddressSet> parseAddressSet(std::string_view data) {
    auto bytes = parseHexData(data);
    if (!bytes || bytes->size() != kAddressSetBytes) return std::nullopt;
    AddressSet set;
    // Data byte 1 equal to 0x04 sets address 10 alone.
    for (size_t n = 0; n < set.size(); ++n) set[n] = ((*bytes)[n / 8] >> (n % 8)) & 1;
    return set;
}

std::optional<unsigned> parsePollCount(std::string_view data) {
    int n = data.size() == 1 ? hexDigit(data[0]) : -1;
    if (n < 0) return std::nullopt;
    return static_cast<unsigned>(n);
}

std::optional<Bytes> askDevice(const Bytes &request,
                               const std::function<std::optional<Transmission>(const Bytes &)> &send) {
    if (request.size() < 2 || request[1] == kBroadcastAddress) return std::nullopt;
    std::optional<Transmission> sent = send(request);
    // An answer whose byte 1 is not the requested address, or whose checksum fails, counts as no
    // answer.
    if (!sent || sent->bytes.size() < 4 || !frameIsValid(sent->bytes) || sent->bytes[1] != request[1])
        return std::nullopt;
    return sent->bytes;
}

}  // namespace sim
