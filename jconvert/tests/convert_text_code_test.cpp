/*
 * Checks that ConvertTextCode sends each detected kind of text to the right converter for every
 * target. One sample of each kind is converted to every target and must equal what the converter
 * named by the route table gives, or the text itself where no row matches. Each call is made once
 * with a named string and once with a temporary, so both the copying and the moving forms are
 * covered. Two more tests pin concrete lookup conversions and check that an unconverted moved text
 * keeps its buffer.
 */
#include "byte_text.h"
#include "jconvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Converter = std::string (*)(const std::string&);

struct Sample {
    TTextCode kind;
    std::string text;
};

// One text of each kind that the detection can give.
const std::vector<Sample>& Samples()
{
    // The binary sample has its 00 near the start, well inside the binary scan, and the JIS sample
    // has both ESC $ B and ESC ( B, so the escapes are exercised in both directions.
    static const std::vector<Sample> samples = {
        {tcAscii, "whois example.jp\r\n"},
        {tcBinary, Bytes("41 00 42 1B 24 42 24 22")},
        {tcJis, Bytes("61 1B 24 42 24 22 30 21 1B 28 42 7A")},
        {tcJisOld, Bytes("1B 24 40 24 22 1B 28 4A 7A")},
        {tcEuc, Bytes("61 A4 A2 A4 F3 8E B1 7A")},
        {tcShiftJis, Bytes("61 82 A0 88 9F B1 7A")},
        {tcEucOrShiftJis, Bytes("A4 A2 78")},
    };
    return samples;
}

// The converter for a detected kind and a target, or nullptr where the text comes back as it is.
Converter ExpectedRoute(TTextCode kind, int target)
{
    // Fields read target first, so each row says: to target, from kind. tcAscii, tcBinary and
    // tcEucOrShiftJis never appear as a kind, so texts of those kinds always come back unchanged.
    struct Route {
        int target;
        TTextCode kind;
        Converter converter;
    };
    static const Route routes[] = {
        {tcJis, tcEuc, EucToJis},
        {tcJis, tcShiftJis, ShiftJisToJis},
        {tcEuc, tcJis, JisToEuc},
        {tcEuc, tcJisOld, JisToEuc},
        {tcEuc, tcShiftJis, ShiftJisToEuc},
        {tcShiftJis, tcJis, JisToShiftJis},
        {tcShiftJis, tcJisOld, JisToShiftJis},
        {tcShiftJis, tcEuc, EucToShiftJis},
    };
    for (const Route& route : routes) {
        if (route.target == target && route.kind == kind) return route.converter;
    }
    return nullptr;
}

// Every named code is tried as a target, plus the plain ints 7 and -1; ExpectedRoute decides what
// each of them should give.
const int targets[] = {tcAscii, tcBinary, tcJis, tcJisOld, tcEuc, tcShiftJis, tcEucOrShiftJis, 7, -1};

TEST(ConvertTextCode, SamplesAreDetectedAsTheirKind)
{
    for (const Sample& sample : Samples()) {
        EXPECT_EQ(DetectTextCode(sample.text), sample.kind) << Hex(sample.text);
    }
}

TEST(ConvertTextCode, RoutesEveryKindAndTargetAsTheTableSays)
{
    for (const Sample& sample : Samples()) {
        for (const int target : targets) {
            const Converter converter = ExpectedRoute(sample.kind, target);
            // A null converter means the expected result is the untouched input.
            const std::string expected = converter ? converter(sample.text) : sample.text;
            EXPECT_EQ(Hex(ConvertTextCode(sample.text, target)), Hex(expected))
                << "kind " << sample.kind << ", target " << target;
            // The temporary makes the call take the moving form, which must give the same bytes.
            EXPECT_EQ(Hex(ConvertTextCode(std::string(sample.text), target)), Hex(expected))
                << "moved, kind " << sample.kind << ", target " << target;
        }
    }
}

TEST(ConvertTextCode, ConvertsJisAndEucIntoShiftJisForTheLookup)
{
    EXPECT_EQ(Hex(ConvertTextCode(Bytes("61 1B 24 42 24 22 30 21 1B 28 42 7A"), tcShiftJis)), "61 82 A0 88 9F 7A");
    // The target is given as a bare int here; the EUC-JP pairs A4 A2 and A4 F3 become 82 A0 and 82
    // F1, and SS2 kana 8E B1 becomes the single byte B1.
    EXPECT_EQ(Hex(ConvertTextCode(Bytes("61 A4 A2 A4 F3 8E B1 7A"), 5)), "61 82 A0 82 F1 B1 7A");
    // 8-bit bytes all within 0xA1-0xDF stay undecided, so this EUC-JP text is not converted.
    EXPECT_EQ(Hex(ConvertTextCode(Bytes("A4 A2 78"), tcShiftJis)), "A4 A2 78");
}

TEST(ConvertTextCode, MovesAnUnchangedTextOutWithoutCopyingIt)
{
    // The text is long enough to sit outside any small-string buffer, so its data pointer
    // identifies its heap storage.
    std::string text = "a reply long enough to live on the heap, not inline\r\n";
    const char* const bytes = text.data();
    const std::string result = ConvertTextCode(std::move(text), tcShiftJis);
    // An ASCII text has no route to Shift_JIS, so the same buffer must come back; an equal pointer
    // shows it was moved, not copied.
    EXPECT_EQ(result.data(), bytes);
    EXPECT_EQ(result, "a reply long enough to live on the heap, not inline\r\n");
}

} // namespace
