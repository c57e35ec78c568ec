#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "reference_jis_mode.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps: three-byte escapes, the byte after one taken at once, pairs in
// double-byte mode whatever the bytes; a lone first byte at the end is kept.
std::string ReferenceJisToShiftJis(const std::string& text)
{
    std::string result;
    bool doubleByte = false;
    std::size_t p = 0;
    while (p < text.size()) {
        if (text[p] == 0x1B && !ReadReferenceEscape(text, p, doubleByte)) break;
        const unsigned char c = text[p];
        if (doubleByte && p + 1 < text.size()) {
            result += JisPairToShiftJis(c, text[p + 1]);
            p += 2;
        } else {
            result += static_cast<char>(c);
            p += 1;
        }
    }
    return result;
}

TEST(JisToShiftJis, ConvertsEachEdgeCase)
{
    const ConversionCase cases[] = {
        {"61 1B 24 42 24 22 30 21 1B 28 42 7A", "61 82 A0 88 9F 7A"},
        {"1B 24 40 24 22 1B 28 4A 7A", "82 A0 7A"},
        {"1B 28 42 1B 24 42 24 22", "1B 24 42 24 22"},
        {"1B 24 42 24 22 0D 0A", "82 A0 77 29"},
        {"1B 24 42 24 22 1B 4E 41 24 22", "82 A0 82 A0"},
        {"1B 28 49 31 1B 28 42 0A", "31 0A"},
        {"61 1B 28 42", "61"},
        {"61 1B 24", "61"},
        {"", ""},
        // A four-byte designation selects double-byte mode; its last byte starts a pair.
        {"1B 24 28 44 24 22", "92 A2 22"},
        // The byte after an escape is never an escape itself, even in double-byte mode.
        {"1B 24 42 1B 24 42 24", "7E 43 91 A2"},
        {"0E 31 0F", "0E 31 0F"},
    };
    ExpectConversions(JisToShiftJis, cases);
}

TEST(JisToShiftJis, KeepsALoneFirstByteAtTheEnd)
{
    const ConversionCase cases[] = {
        {"1B 24 42 24", "24"},
        {"1B 24 42 24 22 30", "82 A0 30"},
        {"1B 24 42 24 22 1B 24 42 30", "82 A0 30"},
        {"1B 24 42 24 22 A4", "82 A0 A4"},
    };
    ExpectConversions(JisToShiftJis, cases);
}

TEST(JisToShiftJis, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(JisToShiftJisInto, JisToShiftJisBound, JisToShiftJis, ReferenceJisToShiftJis);
}

class JisToShiftJisPaths : public EachVectorPath {};

TEST_P(JisToShiftJisPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(JisToShiftJisInto, JisToShiftJisBound, JisToShiftJis, ReferenceJisToShiftJis);
}
INSTANTIATE_EACH_VECTOR_PATH(JisToShiftJisPaths);

} // namespace
