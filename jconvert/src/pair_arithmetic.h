#pragma once

// The byte arithmetic between a JIS X 0208 pair (row, cell) and a Shift_JIS pair (lead,
// trail), one pair at a time and eight pairs of a block at a time. Every byte is accepted;
// results wrap modulo 256.

#include "block.h"

namespace jconvert::detail {

struct BytePair {
    unsigned char first;
    unsigned char second;
};

constexpr BytePair ShiftJisOfJis(unsigned char row, unsigned char cell) noexcept
{
    const unsigned char lead = static_cast<unsigned char>(
        static_cast<unsigned char>(row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0));
    int cellShift = 0x7E;
    if (row % 2 == 1) {
        cellShift = cell <= 0x5F ? 0x1F : 0x20;
    }
    return {lead, static_cast<unsigned char>(cell + cellShift)};
}

constexpr BytePair JisOfShiftJis(unsigned char lead, unsigned char trail) noexcept
{
    const int offset = lead < 0xA0 ? 0x70 : 0xB0;
    int row = 2 * (lead - offset);
    int cell = 0;
    if (trail >= 0x9F) {
        cell = trail - 0x7E;
    } else {
        row -= 1;
        cell = trail - (trail > 0x7F ? 0x20 : 0x1F);
    }
    return {static_cast<unsigned char>(row), static_cast<unsigned char>(cell)};
}

// The pair helpers work on 16-bit lanes: the first byte of a pair is the low byte of its lane.
inline __m128i FirstBytesOfPairs(__m128i pairs) noexcept
{
    return _mm_and_si128(pairs, _mm_set1_epi16(0x00FF));
}

inline __m128i SecondBytesOfPairs(__m128i pairs) noexcept
{
    return _mm_srli_epi16(pairs, 8);
}

inline __m128i JoinPairs(__m128i firsts, __m128i seconds) noexcept
{
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    return _mm_or_si128(_mm_and_si128(firsts, lowByte),
                        _mm_slli_epi16(_mm_and_si128(seconds, lowByte), 8));
}

// chosen where the lane of mask is set, otherwise other.
inline __m128i Select(__m128i mask, __m128i chosen, __m128i other) noexcept
{
    return _mm_or_si128(_mm_and_si128(mask, chosen), _mm_andnot_si128(mask, other));
}

// ShiftJisOfJis for the eight pairs of a block.
inline __m128i ShiftJisOfJisPairs(__m128i pairs) noexcept
{
    const __m128i rows = FirstBytesOfPairs(pairs);
    const __m128i cells = SecondBytesOfPairs(pairs);
    const __m128i halfRows =
        _mm_srli_epi16(_mm_and_si128(_mm_add_epi16(rows, _mm_set1_epi16(1)), _mm_set1_epi16(0x00FF)), 1);
    const __m128i upperRows = _mm_cmpgt_epi16(rows, _mm_set1_epi16(0x5E));
    const __m128i leads = _mm_add_epi16(
        halfRows, _mm_add_epi16(_mm_set1_epi16(0x70), _mm_and_si128(upperRows, _mm_set1_epi16(0x40))));
    const __m128i oddRows = _mm_cmpeq_epi16(_mm_and_si128(rows, _mm_set1_epi16(1)), _mm_set1_epi16(1));
    const __m128i upperCells = _mm_cmpgt_epi16(cells, _mm_set1_epi16(0x5F));
    const __m128i oddShift = _mm_sub_epi16(_mm_set1_epi16(0x1F), upperCells);
    const __m128i trails = _mm_add_epi16(cells, Select(oddRows, oddShift, _mm_set1_epi16(0x7E)));
    return JoinPairs(leads, trails);
}

// JisOfShiftJis for the eight pairs of a block.
inline __m128i JisOfShiftJisPairs(__m128i pairs) noexcept
{
    const __m128i leads = FirstBytesOfPairs(pairs);
    const __m128i trails = SecondBytesOfPairs(pairs);
    const __m128i upperLeads = _mm_cmpgt_epi16(leads, _mm_set1_epi16(0x9F));
    const __m128i offsets = _mm_add_epi16(_mm_set1_epi16(0x70), _mm_and_si128(upperLeads, _mm_set1_epi16(0x40)));
    const __m128i doubled = _mm_slli_epi16(_mm_sub_epi16(leads, offsets), 1);
    const __m128i upperTrails = _mm_cmpgt_epi16(trails, _mm_set1_epi16(0x9E));
    // A lane of a comparison is -1 where it holds, so adding it lowers the row by one.
    const __m128i rows = _mm_add_epi16(doubled, _mm_andnot_si128(upperTrails, _mm_set1_epi16(-1)));
    const __m128i middleShift = _mm_sub_epi16(_mm_set1_epi16(0x1F), _mm_cmpgt_epi16(trails, _mm_set1_epi16(0x7F)));
    const __m128i cells = _mm_sub_epi16(trails, Select(upperTrails, _mm_set1_epi16(0x7E), middleShift));
    return JoinPairs(rows, cells);
}

} // namespace jconvert::detail
