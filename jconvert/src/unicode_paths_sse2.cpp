// ASCII runs sixteen bytes at a time; every x86-64 has SSE2.

#include <emmintrin.h>

#include <bit>

#include "unicode_paths.h"

namespace jconvert::unicode {
namespace {

// Copies the run of bytes below 0x80 (with noEscape, also not 0x1B) from in to out and returns its
// length; a block holding a stop is still stored whole, so out gets bytes past the run that the
// caller writes over.
template <bool noEscape>
std::size_t Ascii(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    std::size_t i = 0;
    const __m128i escape = _mm_set1_epi8(0x1B);
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Bit j of the mask is set where byte j has its top bit, that is, is not ASCII.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block));
        // With noEscape, 0x1B bytes are marked too, so the run ends before an escape.
        if (noEscape) mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, escape)));
        if (mask != 0) {
            // A first stop at byte 5 of the block gives countr_zero 5, so i + 5 is returned.
            const std::size_t run = static_cast<std::size_t>(std::countr_zero(mask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);  // within the slack
            return i + run;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
    }
    // The tail under sixteen bytes, one byte at a time with the same stop test.
    while (i < n && in[i] < 0x80 && (!noEscape || in[i] != 0x1B)) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

}  // namespace

// Only the two ASCII entries are filled; the converter's loops test the null ones and take their
// scalar steps.
const FastPaths Sse2Paths = {Ascii<false>, Ascii<true>, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr,      nullptr,     nullptr, nullptr, nullptr, nullptr};

}  // namespace jconvert::unicode
