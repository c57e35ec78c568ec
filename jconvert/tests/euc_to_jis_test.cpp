/*
 * Tests EucToJis against ReferenceEucToJis, which works one character at a time. It calls
 * SwitchReferenceMode before every byte and takes SS2 katakana, with a possible following
 * sound-mark pair, through ReferenceKanaPair. Fixed tables pin the edge cases and the lone bytes
 * kept at the end. A mode-switching text must fill EucToJisBound exactly. Random texts must match
 * the reference through exact buffers and strings, once with the start-up path and once on each
 * instruction set.
 */
#include "conversion_case.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "kana_table.h"
#include "reference_jis_mode.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

// Straight from the steps, with the katakana from the table of full-width forms; a lone first
// byte or SS2 at the end is kept.
std::string ReferenceEucToJis(const std::string& text)
{
    std::string result;
    bool doubleByte = false;
    std::size_t p = 0;
    while (p < text.size()) {
        const unsigned char c = text[p];
        // The mode follows only whether the byte is 8-bit, so even a lone last A4 gets ESC $ B
        // before it, as in the "A4" case.
        SwitchReferenceMode(result, doubleByte, c >= 0x80);
        // A last 8-bit byte has no partner and is copied unmasked.
        if (c < 0x80 || p + 1 == text.size()) {
            result += static_cast<char>(c);
            p += 1;
        } else if (c == 0x8E) {
            // The sound mark is looked at only when a whole second SS2 pair follows; otherwise -1
            // is passed, and merged tells whether four bytes were consumed or two.
            const bool markFollows = p + 3 < text.size() && static_cast<unsigned char>(text[p + 2]) == 0x8E;
            bool merged = false;
            result += ReferenceKanaPair(text[p + 1] & 0x7F, markFollows ? static_cast<unsigned char>(text[p + 3]) : -1, merged);
            p += merged ? 4 : 2;
        } else {
            // Both bytes lose their top bit whatever the trail is, so "A4 0A" gives 24 0A.
            result += {char(c & 0x7F), char(text[p + 1] & 0x7F)};
            p += 2;
        }
    }
    return result;
}

TEST(EucToJis, ConvertsEachEdgeCase)
{
    const ConversionCase cases[] = {
        {"41 A4 A2 42", "41 1B 24 42 24 22 1B 28 4A 42"},
        {"A4 A2", "1B 24 42 24 22"},
        {"A4 A2 0D 0A", "1B 24 42 24 22 1B 28 4A 0D 0A"},
        {"A4 A2 B0 A1", "1B 24 42 24 22 30 21"},
        {"8E B1", "1B 24 42 25 22"},
        {"8E B6 8E DE", "1B 24 42 25 2C"},
        {"8E B3 8E DE", "1B 24 42 25 74"},
        {"8E CA 8E DF", "1B 24 42 25 51"},
        {"8E B6 8E DF", "1B 24 42 25 2B 21 2C"},
        {"8E B3 8E DF", "1B 24 42 25 26 21 2C"},
        {"8E DC 8E DE", "1B 24 42 25 6F 21 2B"},
        {"8E CA 8E DE 8E DF", "1B 24 42 25 50 21 2C"},
        {"8E DE", "1B 24 42 21 2B"},
        {"8E B0 8E A1", "1B 24 42 21 3C 21 23"},
        {"8E B6 41", "1B 24 42 25 2B 1B 28 4A 41"},
        {"8E 36", "1B 24 42 25 2B"},
        {"8E B6 DE 41", "1B 24 42 25 2B 5E 41"},
        {"8F B0 A1 A4 A2 A4", "1B 24 42 0F 30 21 24 22 24"},
        {"A4 0A 41", "1B 24 42 24 0A 1B 28 4A 41"},
        {"80 80 FF FF", "1B 24 42 00 00 7F 7F"},
        {"1B 24 42 41", "1B 24 42 41"},
        {"", ""},
    };
    ExpectConversions(EucToJis, cases);
}

TEST(EucToJis, KeepsALoneFirstByteOrSs2AtTheEnd)
{
    const ConversionCase cases[] = {
        {"A4", "1B 24 42 A4"},
        {"41 A4", "41 1B 24 42 A4"},
        {"A4 A2 B0", "1B 24 42 24 22 B0"},
        {"8E", "1B 24 42 8E"},
        {"A4 A2 8E", "1B 24 42 24 22 8E"},
        {"8E B6 8E", "1B 24 42 25 2B 8E"},
        // An SS2 before a byte outside the katakana table keeps that byte's low seven bits.
        {"8E 41 8E 05", "1B 24 42 25 41 25 05"},
        {"8E 7F 8E DE", "1B 24 42 25 7F 21 2B"},
    };
    ExpectConversions(EucToJis, cases);
}

TEST(EucToJis, GrowsAtMostToItsBoundWhenEveryCharacterSwitchesTheMode)
{
    // Pair, ASCII, pair, ... and a lone byte: every switch costs an escape sequence.
    std::string text;
    // Each of the 40 repeats forces ESC $ B before the pair and ESC ( J before the 41, and the
    // final A4 switches once more.
    for (int i = 0; i < 40; ++i) text += Bytes("A4 A2 41");
    text += Bytes("A4");
    using namespace jconvert::detail;
    // The text must convert to exactly EucToJisBound bytes, no fewer, and must fit a buffer of
    // that size.
    ExpectToFillItsBound(EucToJisInto, EucToJisBound, EucToJis, text);
}

TEST(EucToJis, MatchesTheByteByByteConversionOnRandomTexts)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(EucToJisInto, EucToJisBound, EucToJis, ReferenceEucToJis);
}

// Each instantiation selects one instruction set in SetUp and restores the start-up choice in
// TearDown.
class EucToJisPaths : public EachVectorPath {};

TEST_P(EucToJisPaths, MatchesThePlainLoop)
{
    using namespace jconvert::detail;
    ExpectReferenceResults(EucToJisInto, EucToJisBound, EucToJis, ReferenceEucToJis);
}
INSTANTIATE_EACH_VECTOR_PATH(EucToJisPaths);

} // namespace
