/*
 * Gives the fast paths a 32-byte block type built on AVX2 intrinsics. Each member wraps one
 * intrinsic or a short sequence of them. Byte comparisons come back as a 32-bit ByteMask in which
 * bit i stands for byte i.
 */
#pragma once

// 32-byte blocks for the fast paths (vector_blocks.h tells what a block type gives). Only for
// translation units compiled with -mavx2.

#include <immintrin.h>

#include "vector_blocks.h"

namespace jconvert::detail {
namespace {

struct Avx2Blocks {
    static constexpr std::size_t Size = 32;
    using Vec = __m256i;

    static Vec Load(const unsigned char* at) noexcept { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static void Store(unsigned char* at, Vec block) noexcept { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), block); }
    static Vec Set8(unsigned char value) noexcept { return _mm256_set1_epi8(static_cast<char>(value)); }
    static Vec Set16(short value) noexcept { return _mm256_set1_epi16(value); }
    static Vec And(Vec a, Vec b) noexcept { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) noexcept { return _mm256_or_si256(a, b); }
    static Vec AndNot(Vec notThis, Vec b) noexcept { return _mm256_andnot_si256(notThis, b); }
    static Vec Add16(Vec a, Vec b) noexcept { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) noexcept { return _mm256_sub_epi16(a, b); }
    template <int n> static Vec ShiftRight16(Vec a) noexcept { return _mm256_srli_epi16(a, n); }
    template <int n> static Vec ShiftLeft16(Vec a) noexcept { return _mm256_slli_epi16(a, n); }
    // These comparisons are signed, so bytes from 0x80 up count as negative.
    static Vec GreaterSigned8(Vec a, Vec b) noexcept { return _mm256_cmpgt_epi8(a, b); }
    static Vec GreaterSigned16(Vec a, Vec b) noexcept { return _mm256_cmpgt_epi16(a, b); }
    static Vec Equal16(Vec a, Vec b) noexcept { return _mm256_cmpeq_epi16(a, b); }

    // movemask takes the top bit of each byte, so a comparison lane of all ones sets its bit.
    // From0x80 reuses this on the raw block.
    static ByteMask Marked(Vec lanes) noexcept { return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes)); }
    static ByteMask From0x80(Vec block) noexcept { return Marked(block); }
    static ByteMask Equal(Vec block, unsigned char value) noexcept
    {
        return Marked(_mm256_cmpeq_epi8(block, Set8(value)));
    }
    static ByteMask Within(Vec block, unsigned char low, unsigned char high) noexcept
    {
        // Unsigned range test: subtract low, and keep bytes whose min with high - low is
        // unchanged. For low 0x81 and high 0xFE, byte 0x80 wraps to 0xFF, which exceeds 0x7D and
        // is not marked, while 0x81 becomes 0 and is marked.
        const Vec shifted = _mm256_sub_epi8(block, Set8(low));
        return Marked(_mm256_cmpeq_epi8(_mm256_min_epu8(shifted, Set8(static_cast<unsigned char>(high - low))), shifted));
    }
};

} // namespace
} // namespace jconvert::detail
