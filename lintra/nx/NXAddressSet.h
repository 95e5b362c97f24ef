#pragma once
// A set of unit addresses 0..255 as the controller takes it: 32 bytes, address n is bit
// n mod 8 of byte n div 8.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace lintra::nx {

class TNXAddressSet {
public:
    static constexpr int kBytes = 32;

    bool Has(int address) const { return InRange(address) && (bytes_[Byte(address)] & Bit(address)); }
    void Add(int address) {
        if (InRange(address)) bytes_[Byte(address)] |= Bit(address);
    }
    void Remove(int address) {
        if (InRange(address)) bytes_[Byte(address)] &= static_cast<uint8_t>(~Bit(address));
    }
    int Count() const {
        int count = 0;
        for (uint8_t byte : bytes_) count += std::popcount(byte);
        return count;
    }
    void Assign(const uint8_t *bytes) { std::memcpy(bytes_.data(), bytes, kBytes); }
    const std::array<uint8_t, kBytes> &Bytes() const { return bytes_; }

private:
    static bool InRange(int address) { return address >= 0 && address < kBytes * 8; }
    static size_t Byte(int address) { return static_cast<size_t>(address / 8); }
    static uint8_t Bit(int address) { return static_cast<uint8_t>(1u << (address % 8)); }

    std::array<uint8_t, kBytes> bytes_{};
};

}  // namespace lintra::nx
