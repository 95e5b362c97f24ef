#include "lintra/nx/NXPacketReader.h"

#include <cstring>

namespace lintra::nx {

void TNXPacketReader::Deliver(TNXCommBuff &packet) {
    packet.Clear();
    std::memcpy(packet.data, line_.data(), static_cast<size_t>(size_));
    packet.length = size_;
    size_ = 0;
}

bool TNXPacketReader::Take(std::span<const uint8_t> &input, TNXCommBuff &packet) {
    while (!input.empty()) {
        const uint8_t c = input.front();
        input = input.subspan(1);
        if (EndsLine(c)) {
            if (size_ == 0) continue;
            Deliver(packet);
            return true;
        }
        line_[static_cast<size_t>(size_++)] = c;
        // The buffer is full: what it holds is a packet, without waiting for a terminator.
        if (size_ == static_cast<int32_t>(line_.size())) {
            Deliver(packet);
            return true;
        }
    }
    return false;
}

void TNXPacketReader::Reset() { size_ = 0; }

}  // namespace lintra::nx
