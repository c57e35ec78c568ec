#pragma once

// The byte arithmetic between a JIS X 0208 pair (row, cell) and a Shift_JIS pair (lead,
// trail), one pair at a time and eight pairs of a 16-byte block at a time (vector_blocks.h has
// them for any block). Every byte is accepted; results wrap modulo 256.

#include "block.h"
#include "vector_blocks.h"

namespace jconvert::detail {
// Internal linkage: the translation units compiled for wider vectors keep their own copies.
namespace {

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

// ShiftJisOfJis for the eight pairs of a block.
inline __m128i ShiftJisOfJisPairs(__m128i pairs) noexcept
{
    return ShiftJisOfJisPairsOf<Sse2Blocks>(pairs);
}

// JisOfShiftJis for the eight pairs of a block.
inline __m128i JisOfShiftJisPairs(__m128i pairs) noexcept
{
    return JisOfShiftJisPairsOf<Sse2Blocks>(pairs);
}

} // namespace
} // namespace jconvert::detail
