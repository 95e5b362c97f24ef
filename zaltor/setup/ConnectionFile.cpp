/*
 * Encodes the connection list as a little-endian byte stream, decodes it again, and reads or
 * replaces it on disk. Writer appends fixed-width integers, a class name with a one-byte length,
 * and a string with a 32-bit length. Reader consumes the same shapes from a view and returns none
 * once the data runs short. formatConnectionFile writes the container header and then each entry
 * field by field; parseConnectionFile and readEntry walk the same order, so the two must change
 * together. writeConnectionFile narrows an existing file's mode before handing the new bytes to
 * replaceFile.
 */
#include "zaltor/setup/ConnectionFile.h"

#include <sys/stat.h>

#include <limits>

#include "platform/LockedFile.h"

namespace zaltor::setup {
namespace {

// Class names are written with a one-byte length, so each must stay under 256 bytes.
constexpr std::string_view kContainerClass = "DArray";
constexpr std::string_view kItemClass = "TConnection";
constexpr uint32_t kClassVersion = 1;  // the container, its sequence part and the entry alike
// This tag precedes every entry, and readEntry refuses any other value.
constexpr uint16_t kObjectItem = 7;
constexpr mode_t kFileMode = 0600;

class Writer {
public:
    void u8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    // The low byte goes first: 0x0102 is written as 02 01.
    void u16(uint16_t value) {
        u8(static_cast<uint8_t>(value));
        u8(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value) {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void className(std::string_view name) {
        // The length is cast to one byte, so any name of 256 bytes or more would be written with a
        // wrong length.
        u8(static_cast<uint8_t>(name.size()));
        bytes_ += name;
    }
    void string(std::string_view text) {
        // A string has no terminator: a two-byte string is written as 02 00 00 00 followed by its
        // two bytes.
        u32(static_cast<uint32_t>(text.size()));
        bytes_ += text;
    }
    // Moves the buffer out, which leaves the writer's own buffer moved-from, so call it once,
    // after the last write.
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Every read checks what is left first; after a failed read the reader stays failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    std::optional<uint8_t> u8() {
        if (rest_.empty()) return std::nullopt;
        const auto value = static_cast<uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    std::optional<uint16_t> u16() {
        const auto low = u8();
        // The high byte is read only if the low one was. With one byte left, that byte is consumed
        // and none is returned.
        const auto high = low ? u8() : std::nullopt;
        if (!high) return std::nullopt;
        // `*high` is promoted to int before the shift, so bytes 02 01 give 0x0102.
        return static_cast<uint16_t>(*low | *high << 8);
    }
    std::optional<uint32_t> u32() {
        const auto low = u16();
        const auto high = low ? u16() : std::nullopt;
        if (!high) return std::nullopt;
        // The cast to uint32_t comes before the shift so that the high half lands in bits 16..31
        // without int overflow.
        return *low | static_cast<uint32_t>(*high) << 16;
    }
    bool expectClass(std::string_view name) {
        const auto length = u8();
        // The lengths are compared first, so bytes() is reached only when the stored length equals
        // the name's. If fewer bytes remain, bytes() returns an empty view, which cannot equal a
        // non-empty name.
        return length && *length == name.size() && bytes(*length) == name;
    }
    bool expect32(uint32_t expected) {
        const auto value = u32();
        return value && *value == expected;
    }
    std::optional<std::string> string() {
        const auto length = u32();
        // Two limits apply: a length over INT32_MAX, and a length longer than what remains. A host
        // length of 0x7FFFFFFF fails the second; 0xFFFFFFFF fails both.
        if (!length || *length > std::numeric_limits<int32_t>::max() || *length > rest_.size()) return std::nullopt;
        return std::string(bytes(*length));
    }
    bool atEnd() const { return rest_.empty(); }

private:
    // Only called with a length checked against what is left.
    std::string_view bytes(std::size_t length) {
        // On a short remainder it returns an empty view and consumes nothing.
        if (length > rest_.size()) return {};
        const std::string_view taken = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return taken;
    }

    std::string_view rest_;
};

// Checks the kind, class name and version, then reads the seven stored fields in the order
// formatConnectionFile writes them. Each read runs only if the previous one succeeded, so the
// first failure stops all further reads. On none, the reader is left part-way through the entry.
std::optional<TConnection> readEntry(Reader &in) {
    const auto kind = in.u16();
    if (!kind || *kind != kObjectItem || !in.expectClass(kItemClass) || !in.expect32(kClassVersion)) return std::nullopt;
    TConnection entry;
    auto host = in.string();
    auto networkPort = host ? in.string() : std::nullopt;
    const auto address = networkPort ? in.u32() : std::nullopt;
    const auto line = address ? in.u32() : std::nullopt;
    const auto viaNcx = line ? in.u8() : std::nullopt;
    auto password = viaNcx ? in.string() : std::nullopt;
    const auto portNumber = password ? in.u32() : std::nullopt;
    // A value in portNumber implies every earlier optional holds one, so the dereferences below
    // are valid. Address and line must fit 16 bits and viaNcx must be 0 or 1, so that writing the
    // entry back gives the same bytes.
    if (!portNumber || *address > UINT16_MAX || *line > UINT16_MAX || *viaNcx > 1) return std::nullopt;
    entry.host = std::move(*host);
    entry.networkPort = std::move(*networkPort);
    entry.address = static_cast<uint16_t>(*address);
    entry.line = static_cast<uint16_t>(*line);
    entry.viaNcx = *viaNcx == 1;
    entry.password = std::move(*password);
    // The 32-bit pattern turns back into a signed value: FE FF FF FF reads back as -2.
    entry.portNumber = static_cast<int32_t>(*portNumber);
    return entry;
}

// An existing file keeps its mode through the replacement; one that holds passwords must not.
void restrictExisting(const std::filesystem::path &file) {
    struct stat old {};
    // The 07777 mask compares the permission bits together with the setuid, setgid and sticky
    // bits.
    if (::lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 07777) != kFileMode)
        ::chmod(file.c_str(), kFileMode);
}

}  // namespace

// Eight default-constructed entries; the count comes from kConnectionCount.
std::vector<TConnection> defaultConnections() { return std::vector<TConnection>(kConnectionCount); }

// The header is the class name, two version words and the entry count. The count is whatever
// entries.size() is, but parseConnectionFile accepts only kConnectionCount entries.
std::string formatConnectionFile(const std::vector<TConnection> &entries) {
    Writer out;
    out.className(kContainerClass);
    out.u32(kClassVersion);
    out.u32(kClassVersion);
    out.u32(static_cast<uint32_t>(entries.size()));
    for (const TConnection &entry : entries) {
        out.u16(kObjectItem);
        out.className(kItemClass);
        out.u32(kClassVersion);
        out.string(entry.host);
        out.string(entry.networkPort);
        // Address and line are widened to 32 bits on disk, and readEntry narrows them back.
        out.u32(entry.address);
        out.u32(entry.line);
        out.u8(entry.viaNcx ? 1 : 0);
        out.string(entry.password);
        out.u32(static_cast<uint32_t>(entry.portNumber));
    }
    return out.take();
}

std::optional<std::vector<TConnection>> parseConnectionFile(std::string_view bytes) {
    Reader in(bytes);
    // The count word must equal kConnectionCount exactly; the loop below relies on it.
    if (!in.expectClass(kContainerClass) || !in.expect32(kClassVersion) || !in.expect32(kClassVersion) ||
        !in.expect32(kConnectionCount))
        return std::nullopt;
    std::vector<TConnection> entries;
    for (std::size_t i = 0; i < kConnectionCount; ++i) {
        std::optional<TConnection> entry = readEntry(in);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    // Trailing bytes are refused, so any accepted input is exactly what formatConnectionFile
    // produces for the result.
    if (!in.atEnd()) return std::nullopt;
    return entries;
}

std::optional<std::vector<TConnection>> readConnectionFile(const std::filesystem::path &file) {
    std::string bytes;
    // A file that cannot be read whole gives none before any parsing.
    if (!tessel::readWholeFile(file.string(), bytes)) return std::nullopt;
    return parseConnectionFile(bytes);
}

bool writeConnectionFile(const std::filesystem::path &file, const std::vector<TConnection> &entries) {
    // The existing file's mode is narrowed first, then the new content is written with kFileMode.
    restrictExisting(file);
    return tessel::replaceFile(file.string(), formatConnectionFile(entries), kFileMode);
}

}  // namespace zaltor::setup
