/*
 * Bridges the byte stream and the controller: received bytes are split into lines, each line goes
 * to the controller and is logged with its note, and a non-empty reply is queued with the count of
 * request bytes it answers.
 */
#include "sim/ncx/NcxStream.h"

namespace sim {

std::optional<Transmission> transmissionOf(const std::string &text) {
    // Empty text gives no transmission, so an empty reply sends nothing.
    if (text.empty()) return std::nullopt;
    Transmission tx;
    tx.bytes.assign(text.begin(), text.end());
    return tx;
}

StreamReader::Result NcxStream::receive(std::span<const uint8_t> bytes, uint64_t nowMs, int) {
    controller_.counters.bytes += bytes.size();
    Result result;
    for (const std::string &line : reader_.feed(bytes)) {
        NcxController::Outcome outcome = controller_.receive(line, nowMs);
        log_.bytes("rx", std::span(reinterpret_cast<const uint8_t *>(line.data()), line.size()), outcome.note);
        // The request's terminator is on the wire too.
        if (auto tx = transmissionOf(outcome.reply)) result.replies.push_back({std::move(*tx), line.size() + 1});
    }
    return result;
}

std::optional<Transmission> NcxStream::greeting() { return transmissionOf(controller_.connect()); }

}  // namespace sim
