#pragma once

// Every file the tools read whole goes through here: a regular file of at most its limit, or
// standard input up to its limit. A directory, a FIFO, a device such as /dev/zero (or a symlink
// to one) is refused before a byte is read, and a file larger than the limit, a sparse one
// included, by its size; standard input is read to one byte past the limit at most.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

// For the settings and caches a lookup reads: rdap-services.json, the bootstrap registries and
// the registrar IDs kept in the cache (IANA's largest is some 100 KiB).
inline constexpr std::size_t SettingsFileLimit = std::size_t{4} << 20;

// The file's bytes ("-": standard input's), or nullopt with error set to the system's reason
// (a file of /proc that refuses reading gives "Input/output error"), "a directory, not a
// regular file of at most 4 MiB" (a FIFO, a device, a socket), or "larger than 4 MiB, the most
// that is read".
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& error);

// "a directory", "a FIFO", "a device", "a socket", "a symbolic link" (from lstat), ...
const char* FileKindText(mode_t mode);

// "4 MiB", "512 KiB" or "1000 bytes": a limit as a message names it.
std::string LimitText(std::size_t bytes);
