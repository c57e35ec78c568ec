#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Texts in and out of files and standard streams, piece by piece in, whole out, a few large
// system calls each way. Every byte passes unchanged.

// Writes every byte; false with errno set when the system refuses.
bool WriteWhole(int fd, const std::string& bytes);
bool WriteWhole(int fd, const char* bytes, std::size_t size);

// A file, or standard input for "-", read piece by piece into one buffer reused for the whole
// run, so that a text of any size needs no more memory than the buffer.
class PieceReader {
public:
    PieceReader(const std::string& path, std::size_t pieceSize);
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // The next bytes, at most pieceSize: what one read gives (a full piece of a regular file but
    // at its end), where an empty piece means that all was read. Valid until the next call.
    // Empty too on an error.
    std::string_view Next();

    // errno of the failed open or read; 0 while all went well.
    int Error() const { return error_; }

    // The size of a regular file when opened, else 0: room to reserve for holding it whole.
    std::size_t SizeHint() const { return sizeHint_; }

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    bool ended_ = false;
    int error_ = 0;
    std::size_t sizeHint_ = 0;
    std::size_t pieceSize_;
    std::unique_ptr<char[]> buffer_;
};
