#pragma once

// 64-byte blocks for the fast paths (vector_blocks.h tells what a block type gives); the byte
// comparisons give their masks directly. Only for translation units compiled with
// -mavx512bw -mavx512vbmi2.

#include <immintrin.h>

#include "vector_blocks.h"

namespace jconvert::detail {
namespace {

struct Avx512Blocks {
    static constexpr std::size_t Size = 64;
    using Vec = __m512i;

    static Vec Load(const unsigned char* at) noexcept { return _mm512_loadu_si512(at); }
    static void Store(unsigned char* at, Vec block) noexcept { _mm512_storeu_si512(at, block); }
    static Vec Set8(unsigned char value) noexcept { return _mm512_set1_epi8(static_cast<char>(value)); }
    static Vec Set16(short value) noexcept { return _mm512_set1_epi16(value); }
    static Vec And(Vec a, Vec b) noexcept { return _mm512_and_si512(a, b); }
    static Vec Or(Vec a, Vec b) noexcept { return _mm512_or_si512(a, b); }
    // Not _mm512_andnot_si512, whose undefined source draws a false warning from GCC 12.
    static Vec AndNot(Vec notThis, Vec b) noexcept
    {
        return _mm512_and_si512(_mm512_xor_si512(notThis, _mm512_set1_epi64(-1)), b);
    }
    static Vec Add16(Vec a, Vec b) noexcept { return _mm512_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) noexcept { return _mm512_sub_epi16(a, b); }
    template <int n> static Vec ShiftRight16(Vec a) noexcept { return _mm512_srli_epi16(a, n); }
    template <int n> static Vec ShiftLeft16(Vec a) noexcept { return _mm512_slli_epi16(a, n); }
    static Vec GreaterSigned8(Vec a, Vec b) noexcept { return _mm512_movm_epi8(_mm512_cmpgt_epi8_mask(a, b)); }
    static Vec GreaterSigned16(Vec a, Vec b) noexcept { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
    static Vec Equal16(Vec a, Vec b) noexcept { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }

    static ByteMask From0x80(Vec block) noexcept { return _mm512_movepi8_mask(block); }
    static ByteMask Equal(Vec block, unsigned char value) noexcept
    {
        return _mm512_cmpeq_epi8_mask(block, Set8(value));
    }
    static ByteMask Within(Vec block, unsigned char low, unsigned char high) noexcept
    {
        return _mm512_cmple_epu8_mask(_mm512_sub_epi8(block, Set8(low)), Set8(static_cast<unsigned char>(high - low)));
    }
};

} // namespace
} // namespace jconvert::detail
