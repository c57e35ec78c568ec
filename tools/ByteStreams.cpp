#include "ByteStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool WriteWhole(int fd, const std::string& bytes) { return WriteWhole(fd, bytes.data(), bytes.size()); }

bool WriteWhole(int fd, const char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

PieceReader::PieceReader(const std::string& path, std::size_t pieceSize)
    : pieceSize_(pieceSize), buffer_(std::make_unique<char[]>(pieceSize)) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        return;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) error_ = errno;
    ownsFd_ = fd_ >= 0;
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        sizeHint_ = static_cast<std::size_t>(info.st_size);
}

PieceReader::~PieceReader() {
    if (ownsFd_) ::close(fd_);
}

std::string_view PieceReader::Next() {
    if (error_ != 0 || ended_) return {};
    // One read: a pipe hands on what has come, so that a slow writer's text is not held back
    // until a piece fills; a regular file fills the piece but at its end.
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.get(), pieceSize_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error_ = errno;
            return {};
        }
        if (got == 0) ended_ = true;
        return {buffer_.get(), static_cast<std::size_t>(got)};
    }
}
