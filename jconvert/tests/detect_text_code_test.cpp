/*
 * Tests DetectTextCode against ReferenceDetect, a one-byte-per-step rewrite of the detection. A
 * table of edge cases pins both the real detection and the reference, so the reference can then be
 * trusted as the oracle. Random texts of many lengths and mixes are then compared through both the
 * string form and the raw-buffer DetectTextCodeOf. A last test slides decisive byte groups across
 * every offset of a long ASCII run, on both sides of the binary-scan limit.
 */
#include "byte_text.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "src/converters.h"

#include <gtest/gtest.h>

namespace {

bool In(unsigned char byte, int low, int high) { return low <= byte && byte <= high; }

// The detection as its two phases and its step table read, one byte at a time.
TTextCode ReferenceDetect(const std::string& text)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t n = text.size();
    // Phase one looks only at indexes below BinaryScanLimit and never at the last byte, because i
    // + 1 < n must hold; so "FF" alone or "41 FF" stays tcAscii.
    for (std::size_t i = 0; i + 1 < n && i < BinaryScanLimit; ++i) {
        if (at(i) <= 0x07 || at(i) == 0xFF) return tcBinary;
    }
    TTextCode result = tcAscii;
    std::size_t p = 0;
    // A step needs two bytes, so a lone last byte never decides ("61 62 81" is tcAscii). Any
    // decisive finding returns at once, while tcEucOrShiftJis only keeps the loop going.
    while ((result == tcAscii || result == tcEucOrShiftJis) && p + 1 < n) {
        const unsigned char c = at(p);
        const unsigned char d = at(p + 1);
        if (c == 0x1B) {
            // ESC not followed by $ skips both bytes: in "1B 1B 24 42 78" the second ESC is eaten,
            // and the rest reads as ASCII.
            if (d != 0x24) { p += 2; continue; }
            if (p + 2 < n && at(p + 2) == 0x42) return tcJis;
            if (p + 2 < n && at(p + 2) == 0x40) return tcJisOld;
            // ESC $ followed by anything else, or by nothing, skips three bytes; "1B 24 28 44 61
            // 62" resumes at 44 and ends tcAscii.
            p += 3;
        } else if (c <= 0x07 || c == 0xFF) {
            return tcBinary;
        } else if (c <= 0x7F || c == 0x80 || c == 0xA0) {
            p += 1;
        } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
            return tcShiftJis;
        } else if (In(c, 0xF0, 0xFE)) {
            return tcEuc;
        } else if (c == 0x8E) {
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) return tcShiftJis;
            if (In(d, 0xA1, 0xDF)) result = tcEucOrShiftJis;
            p += 2;
        } else if (In(c, 0xA1, 0xDF)) {
            if (d <= 0x9F) return tcShiftJis;
            if (In(d, 0xF0, 0xFE)) return tcEuc;
            if (In(d, 0xA1, 0xDF)) { result = tcEucOrShiftJis; p += 2; continue; }
            if (d == 0xA0 || d == 0xFF) { p += 2; continue; }
            result = tcEucOrShiftJis;
            // The look-ahead scans from after the pair through bytes of 0x40 and above.
            // Shift_JIS-only leads decide Shift_JIS, FD or FE decides EUC-JP, and reaching the end
            // returns the provisional result.
            std::size_t q = p + 2;
            while (true) {
                if (q >= n) return result;
                const unsigned char b = at(q);
                if (b < 0x40) break;
                if (In(b, 0x81, 0x8D) || In(b, 0x8F, 0x9C)) return tcShiftJis;
                if (b == 0xFD || b == 0xFE) return tcEuc;
                ++q;
            }
            // The byte below 0x40 that ends the look-ahead is also skipped, even an ESC: "B1 E0 1B
            // 24 42 78" stays tcEucOrShiftJis.
            p = q + 1;
        } else {
            if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) return tcShiftJis;
            if (In(d, 0xA1, 0xFC)) { result = tcEucOrShiftJis; p += 2; continue; }
            if (d == 0xFD || d == 0xFE) return tcEuc;
            p += 2;
        }
    }
    return result;
}

struct DetectionCase {
    std::string text;
    TTextCode expected;
};

const std::string a = "a";

// Each row is checked against both detections, so a change in either that moves an edge shows up
// here.
const DetectionCase detectionCases[] = {
    {"", tcAscii},
    {Bytes("00"), tcAscii},
    {Bytes("FF"), tcAscii},
    {Bytes("82"), tcAscii},
    {Bytes("1B"), tcAscii},
    {Bytes("41 FF"), tcAscii},
    {Bytes("FF 41"), tcBinary},
    {Bytes("61 62 81"), tcAscii},
    {Bytes("40 81"), tcAscii},
    {Bytes("1B 24 42"), tcJis},
    {Bytes("61 1B 24 42"), tcJis},
    {Bytes("61 62 1B 24"), tcAscii},
    {Bytes("1B 24 42 30 21 07 41"), tcBinary},
    {Bytes("1B 24 42 30 21") + Repeated('a', 595) + Bytes("07 41"), tcJis},
    {Repeated('a', 512) + Bytes("8E 00 78"), tcAscii},
    {Bytes("1B 28 42"), tcAscii},
    {Bytes("1B 24 28 44 61 62"), tcAscii},
    {Bytes("1B 1B 24 42 78"), tcAscii},
    {Bytes("82 A0"), tcShiftJis},
    {Bytes("9D 40"), tcShiftJis},
    {Bytes("A4 A2 78"), tcEucOrShiftJis},
    {Bytes("A4 A2 A4 F3 78"), tcEuc},
    {Bytes("A4 A2 82 A0"), tcShiftJis},
    {Bytes("B1 41 78"), tcShiftJis},
    {Bytes("8E B1 78"), tcEucOrShiftJis},
    {Bytes("8E 41 78"), tcShiftJis},
    {Bytes("8E FD 78"), tcAscii},
    {Bytes("E0 40 78"), tcShiftJis},
    {Bytes("E0 A1 78"), tcEucOrShiftJis},
    {Bytes("E0 FD 78"), tcEuc},
    {Bytes("F0 78"), tcEuc},
    {Bytes("80 78"), tcAscii},
    {Bytes("A0 78"), tcAscii},
    {Bytes("B1 E0 41 42 81 40"), tcShiftJis},
    {Bytes("B1 E0 9D 40 20 78"), tcEucOrShiftJis},
    {Bytes("B1 E0 FD"), tcEuc},
    {Bytes("B1 E0 1B 24 42 78"), tcEucOrShiftJis},
    {Bytes("1B 24 40 24 22"), tcJisOld},
    // The edges of the binary scan: position 512 is scanned, 513 is not, nor is the last byte.
    {Repeated('a', 510) + Bytes("8E 00 78"), tcBinary},
    {Repeated('a', 511) + Bytes("8E 00 78"), tcAscii},
    {Repeated('a', 511) + Bytes("07"), tcAscii},
    {Repeated('a', 511) + Bytes("07 61"), tcBinary},
    // Beyond the scan a binary byte still decides at the start of a step, ahead of later finds.
    {Repeated('a', 600) + Bytes("07 1B 24 42"), tcBinary},
    {Repeated('a', 600) + Bytes("1B 24 42 07"), tcJis},
    // A provisional finding never returns to tcAscii and yields to a later decisive one.
    {Bytes("A4 A2") + Repeated('a', 100) + Bytes("80 78"), tcEucOrShiftJis},
    {Bytes("A4 A2") + Repeated('a', 100) + Bytes("1B 24 42"), tcJis},
    // The look-ahead ends at the end of the text.
    {Bytes("B1 E0 41 42"), tcEucOrShiftJis},
    {Bytes("B1 E0 41 20 81 40"), tcShiftJis},
};

TEST(DetectTextCode, GivesTheCodeOfEachEdgeCase)
{
    for (const DetectionCase& test : detectionCases) {
        EXPECT_EQ(DetectTextCode(test.text), test.expected) << Hex(test.text.substr(0, 40));
        // Only the first 40 bytes are printed, which keeps the messages short for the 600-byte
        // texts.
        EXPECT_EQ(ReferenceDetect(test.text), test.expected) << Hex(test.text.substr(0, 40));
    }
}

TEST(DetectTextCode, MatchesTheByteByByteDetectionOnRandomTexts)
{
    // Lengths 490-540 straddle the binary-scan limit, and 1000-1010 reach well past it.
    auto texts = RandomTexts(0, 300);
    for (std::string& text : RandomTexts(490, 540, 1)) texts.push_back(std::move(text));
    for (std::string& text : RandomTexts(1000, 1010, 1)) texts.push_back(std::move(text));
    for (const std::string& text : texts) {
        const TTextCode expected = ReferenceDetect(text);
        ASSERT_EQ(DetectTextCode(text), expected) << Hex(text);
        // An input buffer of exactly the text's size lets AddressSanitizer catch any read past the
        // end by DetectTextCodeOf.
        const auto input = std::make_unique<unsigned char[]>(text.size());
        std::memcpy(input.get(), text.data(), text.size());
        ASSERT_EQ(jconvert::detail::DetectTextCodeOf(input.get(), text.size()), expected) << Hex(text);
    }
}

TEST(DetectTextCode, FindsTheFirstNonAsciiByteAtEveryOffsetOfALongRun)
{
    // Each finding must be seen wherever it falls in the blocks of a long plain run, on both
    // sides of the binary scan's limit; the 00 after ESC is found only by the binary scan.
    for (const std::string& decisive :
         {Bytes("1B 24 42"), Bytes("82 A0"), Bytes("F0 78"), Bytes("07 41"), Bytes("1B 00 41")}) {
        for (std::size_t offset = 0; offset < 660; ++offset) {
            // Three trailing 'a' bytes keep the decisive group off the last byte, which a step
            // cannot start on.
            const std::string text = Repeated('a', offset) + decisive + Repeated('a', 3);
            ASSERT_EQ(DetectTextCode(text), ReferenceDetect(text)) << offset << " " << Hex(decisive);
        }
    }
}

} // namespace
