/*
 * Checks the pair conversions between JIS and Shift_JIS in four ways: on fixed tables, against the
 * formulas restated with each step reduced modulo 256 for all 65536 byte pairs, through the
 * eight-pair block forms for those same pairs, and as inverses over rows and cells 0x21-0x7E. The
 * modulo gives out-of-range input a defined expected value, so FF FF expects B0 1F.
 */
#include "byte_text.h"
#include "jconvert.h"
#include "src/pair_arithmetic.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two pair formulas as written, on bytes modulo 256.
std::string ReferenceJisPairToShiftJis(unsigned j1, unsigned j2)
{
    // Two JIS rows share one lead: 0x30 gives 0x31/2 + 0x70 = 0x88, and 0xFF wraps to 0 + 0xB0 =
    // 0xB0.
    const unsigned s1 = (((j1 + 1) % 256) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0)) % 256;
    unsigned s2 = 0;
    // Even rows take trails from 0x9F, so 22 21 gives 9F. Odd rows add 0x1F, or 0x20 from 0x60 on,
    // which skips 0x7F, so 21 60 gives 80.
    if (j1 % 2 == 0) {
        s2 = (j2 + 0x7E) % 256;
    } else {
        s2 = (j2 <= 0x5F ? j2 + 0x1F : j2 + 0x20) % 256;
    }
    return {char(s1), char(s2)};
}

std::string ReferenceShiftJisPairToJis(unsigned lead, unsigned trail)
{
    const unsigned offset = lead < 0xA0 ? 0x70 : 0xB0;
    // Leads below the offset make the subtraction wrap, and the modulo keeps the low byte: A0 with
    // offset B0 gives 2 * -0x10 = 0xE0.
    unsigned row = (2 * (lead - offset)) % 256;
    unsigned cell = 0;
    if (trail >= 0x9F) {
        cell = (trail - 0x7E) % 256;
    } else {
        // A trail below 0x9F means the odd row, one less; adding 255 subtracts one modulo 256.
        // Trails 7F and 80 both land on cell 0x60, as the cases 88 7F and 88 80 show.
        row = (row + 255) % 256;
        cell = (trail > 0x7F ? trail - 0x20 : trail + 256 - 0x1F) % 256;
    }
    return {char(row), char(cell)};
}

struct PairCase {
    const char* from;
    const char* to;
};

TEST(JisPairToShiftJis, GivesTheTableOfPairs)
{
    const PairCase cases[] = {
        {"21 21", "81 40"}, {"21 5F", "81 7E"}, {"21 60", "81 80"}, {"21 7E", "81 9E"},
        {"22 21", "81 9F"}, {"24 22", "82 A0"}, {"30 21", "88 9F"}, {"5E 7E", "9F FC"},
        {"5F 21", "E0 40"}, {"7E 7E", "EF FC"}, {"0D 0A", "77 29"}, {"FF FF", "B0 1F"},
    };
    for (const PairCase& test : cases) {
        const std::string from = Bytes(test.from);
        EXPECT_EQ(Hex(JisPairToShiftJis(from[0], from[1])), test.to) << test.from;
    }
}

TEST(ShiftJisPairToJis, GivesTheTableOfPairs)
{
    const PairCase cases[] = {
        {"88 9F", "30 21"}, {"82 A0", "24 22"}, {"EA A4", "74 26"},
        {"A0 40", "DF 21"}, {"80 40", "1F 21"}, {"A0 A1", "E0 23"},
        {"81 40", "21 21"}, {"9F FC", "5E 7E"}, {"E0 40", "5F 21"}, {"EF FC", "7E 7E"},
        {"88 7F", "2F 60"}, {"88 80", "2F 60"},
    };
    for (const PairCase& test : cases) {
        const std::string from = Bytes(test.from);
        EXPECT_EQ(Hex(ShiftJisPairToJis(from[0], from[1])), test.to) << test.from;
    }
}

TEST(PairArithmetic, FollowsTheFormulasForEveryTwoBytes)
{
    // All 65536 pairs are tried; ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            ASSERT_EQ(JisPairToShiftJis(first, second), ReferenceJisPairToShiftJis(first, second)) << first << " " << second;
            ASSERT_EQ(ShiftJisPairToJis(first, second), ReferenceShiftJisPairToJis(first, second)) << first << " " << second;
        }
    }
}

// The block forms take eight pairs at once; every pair of bytes goes through them.
TEST(PairArithmetic, BlockFormsMatchThePairFormsForEveryTwoBytes)
{
    using namespace jconvert::detail;
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned start = 0; start < 256; start += 8) {
            // Eight pairs with one first byte and consecutive second bytes fill one 16-byte block,
            // so 32 blocks per first byte cover every pair.
            unsigned char pairs[16];
            for (unsigned i = 0; i < 8; ++i) {
                pairs[2 * i] = static_cast<unsigned char>(first);
                pairs[2 * i + 1] = static_cast<unsigned char>(start + i);
            }
            unsigned char shiftJis[16];
            unsigned char jis[16];
            StoreBlock(shiftJis, ShiftJisOfJisPairs(LoadBlock(pairs)));
            StoreBlock(jis, JisOfShiftJisPairs(LoadBlock(pairs)));
            for (unsigned i = 0; i < 8; ++i) {
                const unsigned second = start + i;
                ASSERT_EQ(std::string({char(shiftJis[2 * i]), char(shiftJis[2 * i + 1])}),
                          ReferenceJisPairToShiftJis(first, second)) << first << " " << second;
                ASSERT_EQ(std::string({char(jis[2 * i]), char(jis[2 * i + 1])}),
                          ReferenceShiftJisPairToJis(first, second)) << first << " " << second;
            }
        }
    }
}

TEST(PairArithmetic, TheTwoDirectionsAreInverseOnEveryJisX0208CodePoint)
{
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            const std::string shiftJis = JisPairToShiftJis(row, cell);
            const unsigned char lead = shiftJis[0];
            const unsigned char trail = shiftJis[1];
            // The lead must fall in 0x81-0x9F or 0xE0-0xEF and the trail in 0x40-0x7E or 0x80-0xFC
            // before the way back is checked.
            ASSERT_TRUE((0x81 <= lead && lead <= 0x9F) || (0xE0 <= lead && lead <= 0xEF)) << row << " " << cell;
            ASSERT_TRUE((0x40 <= trail && trail <= 0x7E) || (0x80 <= trail && trail <= 0xFC)) << row << " " << cell;
            ASSERT_EQ(ShiftJisPairToJis(lead, trail), std::string({char(row), char(cell)}));
        }
    }
}

} // namespace
