#include "StoreFiles.h"

#include <sys/stat.h>

#include "BoundedFile.h"

std::optional<std::string> StoreFilesProblem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return std::string(FileKindText(status.st_mode)) + ", not a regular file; it is left as it is";
    // SQLite opens these beside the store by name: each must be a file of its own.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string beside = path + suffix;
        if (::lstat(beside.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return "its SQLite file " + beside + " is " + FileKindText(status.st_mode) +
                   ", not a regular file; it is left as it is";
    }
    return std::nullopt;
}
