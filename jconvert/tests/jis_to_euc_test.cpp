/*
 * Checks JisToEuc on fixed byte cases and against a byte-by-byte reference on random texts, once
 * plainly and once per instantiated vector path. The reference keeps the mode in doubleByte, and
 * ReadReferenceEscape leaves p on the byte right after a three-byte escape, so that byte is
 * converted without an ESC test.
 */
#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "reference_jis_mode.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps: three-byte escapes, the byte after one taken at once, each byte
// converted by itself.
std::string ReferenceJisToEuc(const std::string& text)
{
    std::string result;
    bool doubleByte = false;
    std::size_t p = 0;
    while (p < text.size()) {
        // An escape with no byte after it ends the text, so "41 1B 28 42" gives "41".
        if (text[p] == 0x1B && !ReadReferenceEscape(text, p, doubleByte)) break;
        unsigned char c = text[p];
        // Only 0x21-0x7E gain the high bit: 30 21 becomes B0 A1, while 20 and 7F pass unchanged.
        if (doubleByte && 0x21 <= c && c <= 0x7E) c += 0x80;
        result += static_cast<char>(c);
        p += 1;
    }
    return result;
}

TEST(JisToEuc, ConvertsEachEdgeCase)
{
    // In "1B 24 42 1B 28 42 41" the second ESC is the byte taken at once, so it is copied and the
    // bytes after it stay in double-byte mode.
    const ConversionCase cases[] = {
        {"1B 24 42 30 21 1B 28 42 41", "B0 A1 41"},
        {"1B 24 40 30 21 1B 28 4A 41", "B0 A1 41"},
        {"1B 24 42 30 21 0D 0A 30 21", "B0 A1 0D 0A B0 A1"},
        {"1B 24 42 20 30 21 B0 7F", "20 B0 A1 B0 7F"},
        {"1B 28 42 1B 24 42 30 21", "1B 24 42 30 21"},
        {"1B 24 42 1B 28 42 41", "1B A8 C2 C1"},
        {"1B 28 49 31 36", "31 36"},
        {"1B 2E 41 30 21", "30 21"},
        {"1B 24 28 44 30 21", "C4 B0 A1"},
        {"41 1B 28 42", "41"},
        {"41 1B 24", "41"},
        {"0E 31 0F", "0E 31 0F"},
        {"", ""},
        // A character cut in half is not noticed: each byte stands alone.
        {"1B 24 42 30", "B0"},
    };
    ExpectConversions(JisToEuc, cases);
}

TEST(JisToEuc, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(JisToEucInto, JisToEucBound, JisToEuc, ReferenceJisToEuc);
}

class JisToEucPaths : public EachVectorPath {};

TEST_P(JisToEucPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(JisToEucInto, JisToEucBound, JisToEuc, ReferenceJisToEuc);
}
INSTANTIATE_EACH_VECTOR_PATH(JisToEucPaths);

} // namespace
