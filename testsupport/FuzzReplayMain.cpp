// Replays a fuzz target's inputs without libFuzzer: every argument is a file or a directory
// of files, each fed once to LLVMFuzzerTestOneInput. An input that cannot be read (no
// permission, an I/O error, a directory that cannot be listed) is named on standard error and
// skipped. Exits non-zero when nothing was read.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/LockedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;

bool replayFile(const fs::path &file) {
    std::string bytes;
    if (tessel::readFile(file.string(), bytes) != tessel::FileRead::Read) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return true;
}

int replayDirectory(const fs::path &dir) {
    int replayed = 0;
    std::error_code listing;
    fs::recursive_directory_iterator entry(dir, fs::directory_options::skip_permission_denied, listing);
    for (; !listing && entry != fs::recursive_directory_iterator(); entry.increment(listing)) {
        std::error_code status;
        if (entry->is_regular_file(status) && replayFile(entry->path())) ++replayed;
    }
    if (listing) std::fprintf(stderr, "cannot list %s: %s\n", dir.c_str(), listing.message().c_str());
    return replayed;
}

}  // namespace

int main(int argc, char **argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code status;
        if (fs::is_directory(arg, status))
            replayed += replayDirectory(arg);
        else if (replayFile(arg))
            ++replayed;
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
