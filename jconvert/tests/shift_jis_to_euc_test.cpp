/*
 * Tests ShiftJisToEuc on fixed cases, on a lone lead byte at the end, and on the doubling caused
 * by half-width katakana. It also compares it with a byte-by-byte reference on random texts and on
 * each vector path.
 */
#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps; a lone lead byte at the end is kept.
std::string ReferenceShiftJisToEuc(const std::string& text)
{
    std::string result;
    std::size_t p = 0;
    while (p < text.size()) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            result += static_cast<char>(c);
            p += 1;
        } else if (0xA1 <= c && c <= 0xDF) {
            result += {char(0x8E), char(c)};
            p += 1;
        } else if (p + 1 == text.size()) {
            result += static_cast<char>(c);
            p += 1;
        } else {
            // Any trail is taken, even ASCII: 82 0D gives JIS 23 EE, so 82 0D 0A becomes A3 EE 0A
            // and the CR is absorbed into the pair.
            const std::string pair = ShiftJisPairToJis(c, text[p + 1]);
            result += {char(pair[0] | 0x80), char(pair[1] | 0x80)};
            p += 2;
        }
    }
    return result;
}

TEST(ShiftJisToEuc, ConvertsEachEdgeCase)
{
    const ConversionCase cases[] = {
        {"41 82 A0 88 9F", "41 A4 A2 B0 A1"},
        {"81 40", "A1 A1"},
        {"9F FC", "DE FE"},
        {"E0 40", "DF A1"},
        {"EF FC", "FE FE"},
        {"B1 B6 DE", "8E B1 8E B6 8E DE"},
        {"88 7F", "AF E0"},
        {"88 80", "AF E0"},
        {"80 40", "9F A1"},
        {"A0 40", "DF A1"},
        {"F0 40", "FF A1"},
        {"FC FC", "98 FE"},
        {"82 0D 0A", "A3 EE 0A"},
        {"", ""},
    };
    ExpectConversions(ShiftJisToEuc, cases);
}

TEST(ShiftJisToEuc, KeepsALoneLeadByteAtTheEnd)
{
    const ConversionCase cases[] = {
        {"82", "82"},
        {"41 E0", "41 E0"},
        {"82 A0 B1 A0", "A4 A2 8E B1 A0"},
        {"FF", "FF"},
    };
    ExpectConversions(ShiftJisToEuc, cases);
}

TEST(ShiftJisToEuc, GrowsToTwiceItsLengthOnHalfWidthKatakana)
{
    // 100 katakana bytes become 200, twice the input, and this is checked in an output buffer of
    // exactly that size.
    const std::string kana(100, char(0xB1));
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += {char(0x8E), char(0xB1)};
    EXPECT_EQ(ConvertInExactBuffers(jconvert::detail::ShiftJisToEucInto, 200, kana), expected);
    EXPECT_EQ(ShiftJisToEuc(kana), expected);
}

TEST(ShiftJisToEuc, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(ShiftJisToEucInto, ShiftJisToEucBound, ShiftJisToEuc, ReferenceShiftJisToEuc);
}

class ShiftJisToEucPaths : public EachVectorPath {};

TEST_P(ShiftJisToEucPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(ShiftJisToEucInto, ShiftJisToEucBound, ShiftJisToEuc, ReferenceShiftJisToEuc);
}
INSTANTIATE_EACH_VECTOR_PATH(ShiftJisToEucPaths);

} // namespace
