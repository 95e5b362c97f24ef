// Any bytes as a "zaltor.dat": reading never reads past the data, and a list it accepts is
// written back to exactly the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zaltor/setup/ConnectionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const auto entries = zaltor::setup::parseConnectionFile(bytes);
    if (!entries) return 0;
    if (entries->size() != zaltor::setup::kConnectionCount) std::abort();
    if (zaltor::setup::formatConnectionFile(*entries) != bytes) std::abort();
    return 0;
}
