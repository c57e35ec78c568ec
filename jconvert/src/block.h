#pragma once

// 16-byte blocks for the fast paths. SSE2 is part of every x86-64 processor, so no check or
// fallback is needed. A block is loaded only where all its 16 bytes lie inside the text.

#include <emmintrin.h>

#include <bit>
#include <cstddef>

namespace jconvert::detail {
// Internal linkage: the translation units compiled for wider vectors keep their own copies.
namespace {

inline constexpr std::size_t BlockSize = 16;

// Bit i stands for byte i of a block; pairs start at the even bytes.
inline constexpr unsigned EvenBytes = 0x5555;
inline constexpr unsigned AllBytes = 0xFFFF;

inline __m128i LoadBlock(const unsigned char* at) noexcept
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline void StoreBlock(unsigned char* at, __m128i block) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block);
}

inline __m128i Splat(unsigned char value) noexcept
{
    return _mm_set1_epi8(static_cast<char>(value));
}

// The bytes whose lane of a comparison result is set.
inline unsigned Marked(__m128i lanes) noexcept
{
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

inline unsigned BytesFrom0x80(__m128i block) noexcept
{
    return Marked(block);
}

inline unsigned BytesEqual(__m128i block, unsigned char value) noexcept
{
    return Marked(_mm_cmpeq_epi8(block, Splat(value)));
}

// Bytes within low..high (unsigned): shifted down by low, they must not exceed high - low.
inline unsigned BytesWithin(__m128i block, unsigned char low, unsigned char high) noexcept
{
    const __m128i shifted = _mm_sub_epi8(block, Splat(low));
    return Marked(_mm_cmpeq_epi8(_mm_min_epu8(shifted, Splat(static_cast<unsigned char>(high - low))), shifted));
}

// The number of bytes before the first marked one; the whole block when none is marked.
// That case is a branch to a constant rather than a count: the processor then knows where
// the next block starts without waiting for this one's bytes.
inline std::size_t BytesBefore(unsigned marked) noexcept
{
    if (marked == 0) {
        return BlockSize;
    }
    return static_cast<std::size_t>(std::countr_zero(marked));
}

// Copies the run of bytes below 0x80 at the start of from, of at most available bytes, and
// returns its length. Where a whole block fits it is written entire, bytes past the run
// included: the converter writes over them next.
inline std::size_t CopyAsciiRun(const unsigned char* from, std::size_t available, unsigned char* to) noexcept
{
    std::size_t n = 0;
    while (n + BlockSize <= available) {
        const __m128i block = LoadBlock(from + n);
        StoreBlock(to + n, block);
        const std::size_t taken = BytesBefore(BytesFrom0x80(block));
        n += taken;
        if (taken < BlockSize) {
            return n;
        }
    }
    while (n < available && from[n] < 0x80) {
        to[n] = from[n];
        n += 1;
    }
    return n;
}

} // namespace
} // namespace jconvert::detail
