/*
 * Implements the lock file and whole-file replacement over raw POSIX descriptors. Fd closes a
 * descriptor on every early return. FileLock::open hands its descriptor to FileLock through
 * release, so the flock lasts as long as that object. readFile tells a missing file from one that
 * fails to open or read. replaceFile writes a temporary beside the target, fsyncs and renames it,
 * then fsyncs the directory.
 */
#include "platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace tessel {
namespace {

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileLock FileLock::open(const std::string &file, int flags, mode_t mode, int operation) {
    Fd fd(::open((file + ".lock").c_str(), flags | O_CLOEXEC, mode));
    if (!fd.ok()) return FileLock(-1);
    // flock is retried when a signal interrupts it. Any other error closes the lock file through
    // Fd and returns an unheld FileLock.
    while (::flock(fd.get(), operation) != 0)
        if (errno != EINTR) return FileLock(-1);
    return FileLock(fd.release());
}

FileLock FileLock::exclusive(const std::string &file, mode_t mode) {
    return open(file, O_RDWR | O_CREAT, mode, LOCK_EX);
}

FileLock FileLock::shared(const std::string &file) {
    return open(file, O_RDONLY, 0, LOCK_SH);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

FileRead readFile(const std::string &file, std::string &text) {
    text.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // Only ENOENT counts as Missing. EACCES, EISDIR and the like are Unreadable.
    if (!fd.ok()) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) return FileRead::Read;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Text read before the error is dropped, so callers never get part of a file.
            text.clear();
            return FileRead::Unreadable;
        }
        text.append(buf, static_cast<size_t>(n));
    }
}

bool readWholeFile(const std::string &file, std::string &text) { return readFile(file, text) != FileRead::Unreadable; }

bool replaceFile(const std::string &file, std::string_view text, mode_t newMode) {
    struct stat st {};
    // Keeps all permission bits, including setuid, setgid and sticky. A file that cannot be
    // stat'ed, such as one not yet there, gets newMode.
    const mode_t mode = ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : newMode;
    std::filesystem::path dir = std::filesystem::path(file).parent_path();
    if (dir.empty()) dir = ".";
    std::string temp =
        (dir / ("." + std::filesystem::path(file).filename().string() + ".XXXXXX")).string();
    // mkostemp fills in XXXXXX and creates the file with mode 0600, which is why fchmod follows.
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.ok()) return false;
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    // close is checked because it can report a write error that was deferred.
    ok = ::close(fd.release()) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.ok()) ::fsync(dirFd.get());
    return true;
}

}  // namespace tessel
