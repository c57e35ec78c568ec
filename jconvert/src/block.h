#pragma once

// 16-byte blocks for the fast paths. SSE2 is part of every x86-64 processor, so no check or
// fallback is needed. A block is loaded only where all its 16 bytes lie inside the text.

#include <emmintrin.h>

#include <bit>
#include <cstddef>

namespace jconvert::detail {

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

} // namespace jconvert::detail
