#pragma once

// The fast paths' block operations written once over a block type: Sse2Blocks here (16 bytes,
// part of every x86-64 processor), Avx2Blocks (32) and Avx512Blocks (64) in their own headers,
// included only by the translation units compiled for them. A block type V gives:
//   Size, Vec, Load, Store, Set8, Set16, And, Or, AndNot, Add16, Sub16, ShiftRight16<n>,
//   ShiftLeft16<n>, GreaterSigned8, GreaterSigned16 and Equal16 (lanes of all ones where it
//   holds), and the byte masks From0x80, Equal and Within (bit i for byte i).
// A block is loaded only where all its bytes lie inside the text.
//
// Everything here has internal linkage: a translation unit compiled for AVX2 must not hand its
// copy of a shared inline function to the others.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace jconvert::detail {
namespace {

using ByteMask = std::uint64_t;

// Bit i stands for byte i of a block; pairs start at the even bytes.
inline constexpr ByteMask EvenBytesOfAll = 0x5555555555555555ULL;

struct Sse2Blocks {
    static constexpr std::size_t Size = 16;
    using Vec = __m128i;

    static Vec Load(const unsigned char* at) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void Store(unsigned char* at, Vec block) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block); }
    static Vec Set8(unsigned char value) noexcept { return _mm_set1_epi8(static_cast<char>(value)); }
    static Vec Set16(short value) noexcept { return _mm_set1_epi16(value); }
    static Vec And(Vec a, Vec b) noexcept { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) noexcept { return _mm_or_si128(a, b); }
    static Vec AndNot(Vec notThis, Vec b) noexcept { return _mm_andnot_si128(notThis, b); }
    static Vec Add16(Vec a, Vec b) noexcept { return _mm_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) noexcept { return _mm_sub_epi16(a, b); }
    template <int n> static Vec ShiftRight16(Vec a) noexcept { return _mm_srli_epi16(a, n); }
    template <int n> static Vec ShiftLeft16(Vec a) noexcept { return _mm_slli_epi16(a, n); }
    static Vec GreaterSigned8(Vec a, Vec b) noexcept { return _mm_cmpgt_epi8(a, b); }
    static Vec GreaterSigned16(Vec a, Vec b) noexcept { return _mm_cmpgt_epi16(a, b); }
    static Vec Equal16(Vec a, Vec b) noexcept { return _mm_cmpeq_epi16(a, b); }

    static ByteMask Marked(Vec lanes) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }
    static ByteMask From0x80(Vec block) noexcept { return Marked(block); }
    static ByteMask Equal(Vec block, unsigned char value) noexcept
    {
        return Marked(_mm_cmpeq_epi8(block, Set8(value)));
    }
    // Bytes within low..high (unsigned): shifted down by low, they must not exceed high - low.
    static ByteMask Within(Vec block, unsigned char low, unsigned char high) noexcept
    {
        const Vec shifted = _mm_sub_epi8(block, Set8(low));
        return Marked(_mm_cmpeq_epi8(_mm_min_epu8(shifted, Set8(static_cast<unsigned char>(high - low))), shifted));
    }
};

template <class V>
constexpr ByteMask EvenBytesOf() noexcept
{
    return V::Size == 64 ? EvenBytesOfAll : EvenBytesOfAll & ((ByteMask{1} << V::Size) - 1);
}

// The number of bytes before the first marked one; the whole block when none is marked.
// That case is a branch to a constant rather than a count: the processor then knows where
// the next block starts without waiting for this one's bytes.
template <class V>
std::size_t BytesBefore(ByteMask marked) noexcept
{
    if (marked == 0) {
        return V::Size;
    }
    return static_cast<std::size_t>(__builtin_ctzll(marked));
}

// Copies the run of bytes below 0x80 at the start of from, of at most available bytes, and
// returns its length. Where a whole block fits it is written entire, bytes past the run
// included: the converter writes over them next.
template <class V>
std::size_t CopyAsciiRunOf(const unsigned char* from, std::size_t available, unsigned char* to) noexcept
{
    std::size_t n = 0;
    while (n + V::Size <= available) {
        const typename V::Vec block = V::Load(from + n);
        V::Store(to + n, block);
        const std::size_t taken = BytesBefore<V>(V::From0x80(block));
        n += taken;
        if (taken < V::Size) {
            return n;
        }
    }
    while (n < available && from[n] < 0x80) {
        to[n] = from[n];
        n += 1;
    }
    return n;
}

// chosen where the lane of mask is set, otherwise other.
template <class V>
typename V::Vec Select(typename V::Vec mask, typename V::Vec chosen, typename V::Vec other) noexcept
{
    return V::Or(V::And(mask, chosen), V::AndNot(mask, other));
}

// The pair helpers work on 16-bit lanes: the first byte of a pair is the low byte of its lane.
template <class V>
typename V::Vec JoinPairs(typename V::Vec firsts, typename V::Vec seconds) noexcept
{
    const typename V::Vec lowByte = V::Set16(0x00FF);
    return V::Or(V::And(firsts, lowByte), V::template ShiftLeft16<8>(V::And(seconds, lowByte)));
}

// The Shift_JIS pair of each JIS X 0208 pair of a block (row, cell), modulo 256.
template <class V>
typename V::Vec ShiftJisOfJisPairsOf(typename V::Vec pairs) noexcept
{
    using Vec = typename V::Vec;
    const Vec rows = V::And(pairs, V::Set16(0x00FF));
    const Vec cells = V::template ShiftRight16<8>(pairs);
    const Vec halfRows = V::template ShiftRight16<1>(V::And(V::Add16(rows, V::Set16(1)), V::Set16(0x00FF)));
    const Vec upperRows = V::GreaterSigned16(rows, V::Set16(0x5E));
    const Vec leads = V::Add16(halfRows, V::Add16(V::Set16(0x70), V::And(upperRows, V::Set16(0x40))));
    const Vec oddRows = V::Equal16(V::And(rows, V::Set16(1)), V::Set16(1));
    const Vec upperCells = V::GreaterSigned16(cells, V::Set16(0x5F));
    const Vec oddShift = V::Sub16(V::Set16(0x1F), upperCells);
    const Vec trails = V::Add16(cells, Select<V>(oddRows, oddShift, V::Set16(0x7E)));
    return JoinPairs<V>(leads, trails);
}

// The JIS X 0208 pair (row, cell) of each Shift_JIS pair of a block, modulo 256.
template <class V>
typename V::Vec JisOfShiftJisPairsOf(typename V::Vec pairs) noexcept
{
    using Vec = typename V::Vec;
    const Vec leads = V::And(pairs, V::Set16(0x00FF));
    const Vec trails = V::template ShiftRight16<8>(pairs);
    const Vec upperLeads = V::GreaterSigned16(leads, V::Set16(0x9F));
    const Vec offsets = V::Add16(V::Set16(0x70), V::And(upperLeads, V::Set16(0x40)));
    const Vec doubled = V::template ShiftLeft16<1>(V::Sub16(leads, offsets));
    const Vec upperTrails = V::GreaterSigned16(trails, V::Set16(0x9E));
    // A lane of a comparison is -1 where it holds, so adding it lowers the row by one.
    const Vec rows = V::Add16(doubled, V::AndNot(upperTrails, V::Set16(-1)));
    const Vec middleShift = V::Sub16(V::Set16(0x1F), V::GreaterSigned16(trails, V::Set16(0x7F)));
    const Vec cells = V::Sub16(trails, Select<V>(upperTrails, V::Set16(0x7E), middleShift));
    return JoinPairs<V>(rows, cells);
}

// The EUC-JP byte of each byte of a JIS double-byte block: 0x21-0x7E get the high bit.
template <class V>
typename V::Vec EucOfJisBytesOf(typename V::Vec block) noexcept
{
    const typename V::Vec graphic =
        V::And(V::GreaterSigned8(block, V::Set8(0x20)), V::GreaterSigned8(V::Set8(0x7F), block));
    return V::Or(block, V::And(graphic, V::Set8(0x80)));
}

} // namespace
} // namespace jconvert::detail
