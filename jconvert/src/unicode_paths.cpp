// The plain paths (a byte at a time, no blocks) and the choice of the paths in use.

#include "unicode_paths.h"

#include "vector_path.h"

namespace jconvert::unicode {
namespace {

std::size_t PlainAscii(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    std::size_t i = 0;
    while (i < n && in[i] < 0x80) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

std::size_t PlainAsciiNoEscape(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    std::size_t i = 0;
    while (i < n && in[i] < 0x80 && in[i] != 0x1B) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

const FastPaths* PathsFor(Path path) noexcept {
    switch (path) {
    case Path::Avx2: return &Avx2Paths;
    case Path::Sse2: return &Sse2Paths;
    case Path::Plain: break;
    }
    return &PlainPaths;
}

const FastPaths* active = PathsFor(BestPath());

}  // namespace

const FastPaths PlainPaths = {PlainAscii, PlainAsciiNoEscape, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr,    nullptr,            nullptr, nullptr, nullptr, nullptr};

Path BestPath() noexcept {
    // AVX-512 machines take the AVX2 blocks: the gathers are no faster wider.
    return detail::Supports(detail::VectorPath::Avx2) ? Path::Avx2 : Path::Sse2;
}

const FastPaths& ActivePaths() noexcept { return *active; }

bool UsePath(Path path) noexcept {
    if (path == Path::Avx2 && !detail::Supports(detail::VectorPath::Avx2)) return false;
    active = PathsFor(path);
    return true;
}

}  // namespace jconvert::unicode
