#pragma once

#include <string>

// Whole texts in and out of files and standard streams, a few large system calls each way.
// Every byte passes unchanged.

struct ReadResult {
    std::string bytes;
    int error = 0;  // errno of the failed read, 0 when the whole text was read
};

// The whole content of the file at path, or of standard input when path is "-".
ReadResult ReadWholeFile(const std::string& path);
ReadResult ReadWholeDescriptor(int fd);

// Writes every byte; false with errno set when the system refuses.
bool WriteWhole(int fd, const std::string& bytes);
