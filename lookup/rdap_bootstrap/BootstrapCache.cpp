#include "BootstrapCache.h"

#include "BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "RdapBootstrapSource.h"

namespace {

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = 1; slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string Hex(std::uint64_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
    return text;
}

// FNV-1a: only tells sources apart, no secret to keep.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
    return hash;
}

}  // namespace

BootstrapCache::BootstrapCache(std::string folder) : folder_(std::move(folder)) {}

std::string BootstrapCache::DefaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tovrel-whois";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/tovrel-whois";
    return {};
}

std::string BootstrapCache::PathFor(std::string_view url) const {
    std::string_view file = url.substr(url.rfind('/') + 1);
    std::string name(file);
    if (std::string(DefaultBootstrapBase) + name != url) name = Hex(Fnv1a(url)) + "-" + name;
    return folder_ + "/" + name;
}

std::optional<BootstrapCache::Copy> BootstrapCache::Read(std::string_view url) const {
    if (folder_.empty()) return std::nullopt;
    std::string path = PathFor(url);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    Copy copy{{}, status.st_mtime};
    // A copy too large to be one (or one that is no regular file by now) reads as corrupt.
    std::string unread;
    copy.text = ReadBoundedFile(path, MaxCopySize, unread).value_or("");
    return copy;
}

bool BootstrapCache::Write(std::string_view url, std::string_view text) const {
    if (folder_.empty() || !MakeFolders(folder_)) return false;
    std::string path = PathFor(url);
    // A reader in another process sees the old copy or the new one, never half of one.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = true;
    for (std::size_t done = 0; done < text.size() && written;) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    written = close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
