/*
 * Pins the byte layout of the list file with hand-written hex. Checks the write-then-read round
 * trip, mode 0600 after a replacement, refusal of any malformed stream, and none for an unreadable
 * file.
 */
#include "zaltor/setup/ConnectionFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "testsupport/Hex.h"
#include "testsupport/TempDir.h"

namespace zaltor::setup {
namespace {

// Turns hex text into a byte string through hexBytes.
std::string bytesOf(std::string_view hex) {
    const std::vector<uint8_t> bytes = testsupport::hexBytes(hex);
    return {bytes.begin(), bytes.end()};
}

// "DArray", its two versions and the count 8.
const std::string kHeader = bytesOf("06 44 41 72 72 61 79  01 00 00 00  01 00 00 00  08 00 00 00");
// Kind 7, "TConnection", version 1, then the values of a new entry.
const std::string kNewEntry = bytesOf(
    "07 00  0B 54 43 6F 6E 6E 65 63 74 69 6F 6E  01 00 00 00"
    "  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  01  00 00 00 00  00 00 00 00");

// The header followed by eight new entries: what formatConnectionFile makes of
// defaultConnections().
std::string newListBytes() {
    std::string bytes = kHeader;
    for (size_t i = 0; i < 8; ++i) bytes += kNewEntry;
    return bytes;
}

mode_t modeOf(const std::filesystem::path &file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    // Only the permission bits are compared.
    return st.st_mode & 07777;
}

TEST(ConnectionFile, NewListIsEightEntriesThroughTheController) {
    const std::vector<TConnection> entries = defaultConnections();
    ASSERT_EQ(entries.size(), 8u);
    for (const TConnection &entry : entries) {
        EXPECT_EQ(entry.kindText(), "через NCX M50");
        EXPECT_EQ(entry.host, "");
        EXPECT_EQ(entry.address, 0);
        // Row 4 is the COM port row.
        EXPECT_EQ(entry.toEditor()[4].key, "порт COM");
        EXPECT_EQ(entry.toEditor()[4].value, "0");
        EXPECT_FALSE(entry.connected);
        EXPECT_EQ(entry.driverHandle, -1);
    }
    EXPECT_EQ(formatConnectionFile(entries), newListBytes());
}

TEST(ConnectionFile, WrittenByteForByteAndReadBack) {
    testsupport::TempDir dir;
    std::vector<TConnection> entries = defaultConnections();
    TConnection &first = entries[0];
    first.host = "h";
    first.networkPort = "10";
    first.address = 0x0102;
    first.line = 3;
    first.viaNcx = false;
    first.password = "pw";
    first.portNumber = -2;
    // What is not stored.
    first.connected = true;
    first.driverHandle = 4;
    first.lineId = 7;
    first.window = 77;

    std::string expected = kHeader;
    expected += bytesOf(
        "07 00  0B 54 43 6F 6E 6E 65 63 74 69 6F 6E  01 00 00 00"
        "  01 00 00 00 68  02 00 00 00 31 30  02 01 00 00  03 00 00 00  00  02 00 00 00 70 77  FE FF FF FF");
    for (size_t i = 1; i < 8; ++i) expected += kNewEntry;

    const std::filesystem::path file = dir / "zaltor.dat";
    ASSERT_TRUE(writeConnectionFile(file, entries));
    EXPECT_EQ(dir.read("zaltor.dat"), expected);
    EXPECT_EQ(modeOf(file), 0600);

    const auto read = readConnectionFile(file);
    ASSERT_TRUE(read);
    // Read entries come back with default runtime fields, so these are reset before comparing.
    first.connected = false;
    first.driverHandle = -1;
    first.lineId = -1;
    first.window = 0;
    EXPECT_EQ(*read, entries);
}

TEST(ConnectionFile, ReplacedWholeWithModeRestricted) {
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.write("zaltor.dat", "old");
    // Starting from 0644 makes the narrowing to 0600 visible.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A zero umask makes the resulting mode depend on the code alone, not on the process umask.
    const mode_t oldMask = ::umask(0);
    EXPECT_TRUE(writeConnectionFile(file, defaultConnections()));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(dir.read("zaltor.dat"), newListBytes());
    // No temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A missing directory makes the replacement fail, so the write returns false.
    EXPECT_FALSE(writeConnectionFile(dir / "missing" / "zaltor.dat", defaultConnections()));
}

TEST(ConnectionFile, AnythingButEightWholeEntriesIsRefused) {
    const std::string valid = newListBytes();
    // Every proper prefix of a valid stream is refused, from the empty one up to one byte short.
    for (size_t length = 0; length < valid.size(); ++length)
        EXPECT_EQ(parseConnectionFile(valid.substr(0, length)), std::nullopt) << "cut at " << length;

    const auto patched = [&](size_t offset, std::string_view bytes) {
        std::string text = valid;
        return text.replace(offset, bytes.size(), bytes);
    };
    // Header size: 1 + 6 for the class name, plus three 4-byte words, is 19. Within an entry the
    // host length is at +18, address at +26, line at +30 and via NCX at +34.
    constexpr size_t kFirstItem = 19;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"count 7", patched(15, bytesOf("07"))},
        {"count 9", patched(15, bytesOf("09"))},
        {"container class", patched(6, "x")},
        {"container class length", patched(0, bytesOf("05"))},
        {"container version", patched(7, bytesOf("02"))},
        {"sequence version", patched(11, bytesOf("00"))},
        {"item kind", patched(kFirstItem, bytesOf("06"))},
        {"entry class", patched(kFirstItem + 3, "t")},
        {"entry version", patched(kFirstItem + 14, bytesOf("02"))},
        {"host length 0x7FFFFFFF", patched(kFirstItem + 18, bytesOf("FF FF FF 7F"))},
        {"host length 0xFFFFFFFF", patched(kFirstItem + 18, bytesOf("FF FF FF FF"))},
        {"password length past the end", patched(valid.size() - 8, bytesOf("09 00 00 00"))},
        {"address wider than 16 bits", patched(kFirstItem + 26, bytesOf("00 00 01 00"))},
        {"line wider than 16 bits", patched(kFirstItem + 30, bytesOf("00 00 01 00"))},
        {"via NCX 2", patched(kFirstItem + 34, bytesOf("02"))},
        {"one byte more", valid + std::string(1, '\0')},
    };
    for (const auto &[name, bytes] : cases) EXPECT_EQ(parseConnectionFile(bytes), std::nullopt) << name;
    EXPECT_TRUE(parseConnectionFile(valid));
}

TEST(ConnectionFile, UnreadableFileGivesNone) {
    testsupport::TempDir dir;
    EXPECT_EQ(readConnectionFile(dir / "zaltor.dat"), std::nullopt);  // missing
    // A directory cannot be read whole as a file.
    EXPECT_EQ(readConnectionFile(dir.path()), std::nullopt);           // a directory
    // The first 100 bytes of a valid list stop in the middle of an entry.
    EXPECT_EQ(readConnectionFile(dir.write("short.dat", newListBytes().substr(0, 100))), std::nullopt);
    EXPECT_TRUE(readConnectionFile(dir.write("whole.dat", newListBytes())));
}

}  // namespace
}  // namespace zaltor::setup
