#pragma once
// The list file "zaltor.dat": the eight entries of the setup window without their connection
// state. An object stream of one "DArray" container holding "TConnection" objects; numbers
// little-endian, a string a 32-bit length and its bytes as they are.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaltor/setup/Connection.h"

namespace zaltor::setup {

inline constexpr std::size_t kConnectionCount = 8;
inline constexpr std::string_view kConnectionFileName = "zaltor.dat";

// The list of a first use or of a file that cannot be read.
std::vector<TConnection> defaultConnections();

// Host, network port, address, line, via NCX, password and port number of each entry.
std::string formatConnectionFile(const std::vector<TConnection> &entries);
// None unless the bytes are exactly what formatConnectionFile writes for eight entries: a
// stream cut short or running on, another class name or version, another count, a string
// longer than the rest, a value wider than its field.
std::optional<std::vector<TConnection>> parseConnectionFile(std::string_view bytes);

// None when the file is missing, unreadable or not a list of eight.
std::optional<std::vector<TConnection>> readConnectionFile(const std::filesystem::path &file);
// Replaces the file whole, with mode 0600 since it holds the controller passwords; false, the
// old file untouched, when that fails.
bool writeConnectionFile(const std::filesystem::path &file, const std::vector<TConnection> &entries);

}  // namespace zaltor::setup
