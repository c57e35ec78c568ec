/*
 * Builds one text holding each JIS X 0208 character in Shift_JIS, EUC-JP and JIS side by side. It
 * checks that converting between the codes and back reproduces that text, and how other
 * designations and half-width katakana come back. Each character is appended to all three strings
 * at once, so each string is the expected result of converting either of the others.
 */
#include "byte_text.h"
#include "jconvert.h"
#include "kana_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A well-formed text in all three codes: every JIS X 0208 code point (rows and cells
// 0x21-0x7E) in runs of 1 to 20, between runs of 1 to 30 ASCII characters and line ends.
struct ThreeCodes {
    std::string shiftJis;
    std::string euc;
    std::string jis; // as the converters into JIS write it: ESC $ B and ESC ( J only
};

ThreeCodes EveryJisX0208Character()
{
    ThreeCodes text;
    bool doubleByte = false;
    std::size_t runLength = 1;
    std::size_t inRun = 0;
    unsigned ascii = 0;
    // Leaves double-byte mode before the ASCII. Characters cycle through 0x20-0x7E, and each 17th
    // one (ascii 16, 33, ...) is a CR LF instead.
    const auto addAsciiRun = [&](std::size_t length) {
        if (doubleByte) text.jis += "\x1B(J";
        doubleByte = false;
        for (std::size_t i = 0; i < length; ++i) {
            const std::string character = ascii % 17 == 16 ? "\r\n" : std::string(1, char(0x20 + ascii % 0x5F));
            ++ascii;
            text.shiftJis += character;
            text.euc += character;
            text.jis += character;
        }
    };
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            // The escape is added only on a change of mode, the form the JIS string has to match.
            if (!doubleByte) text.jis += "\x1B$B";
            doubleByte = true;
            text.shiftJis += JisPairToShiftJis(row, cell);
            text.euc += {char(row | 0x80), char(cell | 0x80)};
            text.jis += {char(row), char(cell)};
            // Character runs grow 1, 2, ..., 20 and then restart. ASCII runs are 1 + (row * cell)
            // % 30 long; for row 0x21 and cell 0x21 that is 1 + 1089 % 30 = 10.
            if (++inRun == runLength) {
                addAsciiRun(1 + (row * cell) % 30);
                runLength = runLength % 20 + 1;
                inRun = 0;
            }
        }
    }
    return text;
}

TEST(RoundTrip, ShiftJisThroughEucAndBackIsTheIdentity)
{
    const ThreeCodes text = EveryJisX0208Character();
    const std::string euc = ShiftJisToEuc(text.shiftJis);
    EXPECT_EQ(euc, text.euc);
    EXPECT_EQ(EucToShiftJis(euc), text.shiftJis);
}

TEST(RoundTrip, ShiftJisThroughJisAndBackIsTheIdentity)
{
    const ThreeCodes text = EveryJisX0208Character();
    const std::string jis = ShiftJisToJis(text.shiftJis);
    EXPECT_EQ(jis, text.jis);
    EXPECT_EQ(JisToShiftJis(jis), text.shiftJis);
}

TEST(RoundTrip, JisThroughEucAndBackKeepsEveryCharacter)
{
    const ThreeCodes text = EveryJisX0208Character();
    const std::string euc = JisToEuc(text.jis);
    EXPECT_EQ(euc, text.euc);
    EXPECT_EQ(EucToJis(euc), text.jis);
}

TEST(RoundTrip, JisWithOtherDesignationsThroughEucAndBackKeepsEveryCharacter)
{
    // ESC $ @ and ESC ( B come back as ESC $ B and ESC ( J; the characters stay.
    const std::string jis = Bytes("1B 24 40 30 21 24 22 1B 28 42 61 62 0D 0A 1B 24 42 7E 7E 1B 28 4A 7A");
    const std::string back = EucToJis(JisToEuc(jis));
    EXPECT_EQ(Hex(back), "1B 24 42 30 21 24 22 1B 28 4A 61 62 0D 0A 1B 24 42 7E 7E 1B 28 4A 7A");
    // The escapes differ, so only the characters are compared, decoded through Shift_JIS.
    EXPECT_EQ(JisToShiftJis(back), JisToShiftJis(jis));
}

TEST(RoundTrip, HalfWidthKatakanaSurviveEucButBecomeFullWidthThroughJis)
{
    for (const KanaRow& row : KanaRows()) {
        if (row.byte == 0xA0) continue;
        const std::string kana(1, char(row.byte));
        EXPECT_EQ(EucToShiftJis(ShiftJisToEuc(kana)), kana);
        // Through JIS a half-width katakana comes back as the Shift_JIS of its full-width pair,
        // and a kana followed by 0xDE comes back as the single voiced pair.
        EXPECT_EQ(Hex(JisToShiftJis(ShiftJisToJis(kana))), Hex(JisPairToShiftJis(row.row, row.cell)));
        if (row.voicedCell != 0) {
            const std::string voiced = {char(row.byte), char(0xDE)};
            EXPECT_EQ(EucToShiftJis(ShiftJisToEuc(voiced)), voiced);
            EXPECT_EQ(Hex(JisToShiftJis(ShiftJisToJis(voiced))), Hex(JisPairToShiftJis(row.row, row.voicedCell)));
        }
    }
}

} // namespace
