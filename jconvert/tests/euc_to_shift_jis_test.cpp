/*
 * Tests EucToShiftJis against ReferenceEucToShiftJis, which handles one character per step. Fixed
 * tables pin the edge cases and the lone first byte or SS2 kept at the end. Random texts must then
 * match the reference, once with the path chosen at start-up and once on each instruction set.
 */
#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps; a lone first byte or SS2 at the end is kept.
std::string ReferenceEucToShiftJis(const std::string& text)
{
    std::string result;
    std::size_t p = 0;
    while (p < text.size()) {
        const unsigned char c = text[p];
        // Bytes up to 80 and FF pass through, and so does any last byte, whatever it is.
        if (c <= 0x80 || c == 0xFF || p + 1 == text.size()) {
            result += static_cast<char>(c);
            p += 1;
        } else if (c == 0x8E) {
            // SS2 is dropped and the next byte kept as it is, so "8E 8E 41" gives "8E 41".
            result += text[p + 1];
            p += 2;
        } else {
            // Both bytes are masked to seven bits first, so "8F A1" becomes the JIS pair 0F 21 and
            // gives 78 40.
            result += JisPairToShiftJis(c & 0x7F, text[p + 1] & 0x7F);
            p += 2;
        }
    }
    return result;
}

TEST(EucToShiftJis, ConvertsEachEdgeCase)
{
    const ConversionCase cases[] = {
        {"61 A4 A2 8E B1 7A", "61 82 A0 B1 7A"},
        {"80 FF", "80 FF"},
        {"8E 41", "41"},
        {"8F A1 A1 A1", "78 40 81 40"},
        {"", ""},
        // The second byte of a pair is taken whatever it is, a line end included.
        {"A4 0A 41", "82 88 41"},
        {"8E 8E 41", "8E 41"},
    };
    ExpectConversions(EucToShiftJis, cases);
}

TEST(EucToShiftJis, KeepsALoneFirstByteOrSs2AtTheEnd)
{
    const ConversionCase cases[] = {
        {"A4", "A4"},
        {"61 A4 A2 B0", "61 82 A0 B0"},
        {"8E", "8E"},
        {"61 8E", "61 8E"},
        {"8E B1 8E", "B1 8E"},
        {"8F", "8F"},
    };
    ExpectConversions(EucToShiftJis, cases);
}

TEST(EucToShiftJis, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(EucToShiftJisInto, EucToShiftJisBound, EucToShiftJis, ReferenceEucToShiftJis);
}

class EucToShiftJisPaths : public EachVectorPath {};

TEST_P(EucToShiftJisPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(EucToShiftJisInto, EucToShiftJisBound, EucToShiftJis, ReferenceEucToShiftJis);
}
INSTANTIATE_EACH_VECTOR_PATH(EucToShiftJisPaths);

} // namespace
