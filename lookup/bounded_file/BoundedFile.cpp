#include "BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string NotRegular(mode_t mode, std::size_t maxBytes) {
    return std::string(FileKindText(mode)) + ", not a regular file of at most " + LimitText(maxBytes);
}

std::string TooLarge(std::size_t maxBytes) { return "larger than " + LimitText(maxBytes) + ", the most that is read"; }

// Reads fd to its end or to one byte past the limit, whichever comes first.
std::optional<std::string> ReadUpTo(int fd, std::size_t maxBytes, std::string& error) {
    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        // Grown as the bytes come, so that a short file costs no buffer of the limit's size.
        if (used == bytes.size()) bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(used * 2, 1 << 16)));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        used += static_cast<std::size_t>(n);
        if (used > maxBytes) {
            error = TooLarge(maxBytes);
            return std::nullopt;
        }
        if (n == 0) {
            bytes.resize(used);
            return bytes;
        }
    }
}

}  // namespace

std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& error) {
    if (path == "-") return ReadUpTo(STDIN_FILENO, maxBytes, error);
    // Without blocking: a FIFO opens at once, and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        error = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        error = NotRegular(status.st_mode, maxBytes);
    else if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        error = TooLarge(maxBytes);
    else
        text = ReadUpTo(fd, maxBytes, error);  // the limit holds if it grows meanwhile
    ::close(fd);
    return text;
}

const char* FileKindText(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

std::string LimitText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
