/*
 * Tests ShiftJisToJis on fixed cases, on a lone lead byte at the end, and on its largest growth
 * against the bound. It also compares it with a byte-by-byte reference on random texts and on each
 * vector path. The reference changes mode before every byte: it enters double-byte mode with ESC $
 * B for bytes from 0x80 and leaves it with ESC ( J for bytes below. It never closes a text, so "82
 * A0" ends in double-byte mode.
 */
#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "kana_table.h"
#include "reference_jis_mode.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps, with the katakana from the table of full-width forms; a lone lead
// byte at the end is kept.
std::string ReferenceShiftJisToJis(const std::string& text)
{
    std::string result;
    bool doubleByte = false;
    std::size_t p = 0;
    while (p < text.size()) {
        const unsigned char c = text[p];
        // A lone lead byte at the end is also preceded by ESC $ B, so "82" gives "1B 24 42 82".
        SwitchReferenceMode(result, doubleByte, c >= 0x80);
        if (c < 0x80) {
            result += static_cast<char>(c);
            p += 1;
        } else if (0xA1 <= c && c <= 0xDF) {
            bool merged = false;
            // The next byte, or -1 at the end, goes in as a possible sound mark, and merged tells
            // whether it was taken. So B6 DE is one pair 25 2C, while B6 DF gives 25 2B and then
            // 21 2C for the mark.
            result += ReferenceKanaPair(c & 0x7F, p + 1 < text.size() ? static_cast<unsigned char>(text[p + 1]) : -1, merged);
            p += merged ? 2 : 1;
        } else if (p + 1 == text.size()) {
            result += static_cast<char>(c);
            p += 1;
        } else {
            result += ShiftJisPairToJis(c, text[p + 1]);
            p += 2;
        }
    }
    return result;
}

TEST(ShiftJisToJis, ConvertsEachEdgeCase)
{
    const ConversionCase cases[] = {
        {"41 82 A0 42", "41 1B 24 42 24 22 1B 28 4A 42"},
        {"82 A0", "1B 24 42 24 22"},
        {"B6 DE", "1B 24 42 25 2C"},
        {"CA DF", "1B 24 42 25 51"},
        {"B3 DE", "1B 24 42 25 74"},
        {"B6 DF", "1B 24 42 25 2B 21 2C"},
        {"DC DE", "1B 24 42 25 6F 21 2B"},
        {"B0 DE", "1B 24 42 21 3C 21 2B"},
        {"CB DF DE", "1B 24 42 25 54 21 2B"},
        {"DF", "1B 24 42 21 2C"},
        {"B6", "1B 24 42 25 2B"},
        {"82 A0 B1 0D 0A", "1B 24 42 24 22 25 22 1B 28 4A 0D 0A"},
        {"A0 40", "1B 24 42 DF 21"},
        {"82 0D 0A", "1B 24 42 23 EE 1B 28 4A 0A"},
        {"1B 24 42", "1B 24 42"},
        {"", ""},
    };
    ExpectConversions(ShiftJisToJis, cases);
}

TEST(ShiftJisToJis, KeepsALoneLeadByteAtTheEnd)
{
    const ConversionCase cases[] = {
        {"82", "1B 24 42 82"},
        {"41 E0", "41 1B 24 42 E0"},
        {"82 A0 88", "1B 24 42 24 22 88"},
        {"B1 FF", "1B 24 42 25 22 FF"},
    };
    ExpectConversions(ShiftJisToJis, cases);
}

TEST(ShiftJisToJis, GrowsAtMostToItsBoundWhenEveryCharacterSwitchesTheMode)
{
    // Katakana, ASCII, katakana, ...: one byte each, and every switch costs an escape sequence.
    std::string text;
    // Every byte of B1 41 B1 ... switches mode, so each one costs a three-byte escape on top of
    // its own output.
    for (int i = 0; i < 40; ++i) text += Bytes("B1 41");
    text += Bytes("B1");
    using namespace jconvert::detail;
    ExpectToFillItsBound(ShiftJisToJisInto, ShiftJisToJisBound, ShiftJisToJis, text);
}

TEST(ShiftJisToJis, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(ShiftJisToJisInto, ShiftJisToJisBound, ShiftJisToJis, ReferenceShiftJisToJis);
}

class ShiftJisToJisPaths : public EachVectorPath {};

TEST_P(ShiftJisToJisPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(ShiftJisToJisInto, ShiftJisToJisBound, ShiftJisToJis, ReferenceShiftJisToJis);
}
INSTANTIATE_EACH_VECTOR_PATH(ShiftJisToJisPaths);

} // namespace
