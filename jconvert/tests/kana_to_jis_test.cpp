#include "conversion_case.h"
#include "jconvert.h"
#include "kana_table.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The C library's EUC-JP decoder, an oracle independent of this unit.
std::string Utf8OfEuc(const std::string& euc)
{
    const iconv_t converter = iconv_open("UTF-8", "EUC-JP");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no EUC-JP decoder in the C library";
        return {};
    }
    std::string in = euc;
    char out[64];
    char* inAt = in.data();
    char* outAt = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) {
        return "(not decoded)";
    }
    return std::string(out, outAt);
}

std::string EucOf(unsigned char row, unsigned char cell)
{
    return {char(row | 0x80), char(cell | 0x80)};
}

std::string PairOf(unsigned char row, unsigned char cell)
{
    return {char(row), char(cell)};
}

TEST(KanaToJisCell, HoldsTheCellOfEveryHalfWidthKatakana)
{
    for (const KanaRow& row : KanaRows()) {
        EXPECT_EQ(KanaToJisCell[row.byte - 0xA0], row.cell) << std::hex << int(row.byte);
    }
}

TEST(KanaToJisCell, NamesTheFullWidthCharacterOfEachKatakanaAndMergedForm)
{
    for (const KanaRow& row : KanaRows()) {
        if (row.byte == 0xA0) continue;
        EXPECT_EQ(Utf8OfEuc(EucOf(row.row, row.cell)), row.fullWidth) << std::hex << int(row.byte);
        if (row.voicedCell != 0) {
            EXPECT_EQ(Utf8OfEuc(EucOf(row.row, row.voicedCell)), row.voiced) << std::hex << int(row.byte);
        }
        if (row.semiVoicedCell != 0) {
            EXPECT_EQ(Utf8OfEuc(EucOf(row.row, row.semiVoicedCell)), row.semiVoiced) << std::hex << int(row.byte);
        }
    }
}

// Every katakana, alone and before each sound mark, in both source forms.
TEST(EucKanaToJis, ConvertsEveryKatakanaAndMergesTheMarksItTakes)
{
    for (const KanaRow& row : KanaRows()) {
        for (const unsigned char mark : {0xDE, 0xDF}) {
            const unsigned char mergedCell = mark == 0xDE ? row.voicedCell : row.semiVoicedCell;
            const std::string expected = PairOf(row.row, mergedCell != 0 ? mergedCell : row.cell);
            const std::size_t expectedMove = mergedCell != 0 ? 4 : 2;

            const std::string euc = {char(0x8E), char(row.byte), char(0x8E), char(mark)};
            std::size_t position = 0;
            EXPECT_EQ(Hex(EucKanaToJis(euc, position)), Hex(expected)) << Hex(euc);
            EXPECT_EQ(position, expectedMove) << Hex(euc);

            const std::string shiftJis = {char(row.byte), char(mark)};
            position = 0;
            EXPECT_EQ(Hex(ShiftJisKanaToJis(shiftJis, position)), Hex(expected)) << Hex(shiftJis);
            EXPECT_EQ(position, expectedMove / 2) << Hex(shiftJis);
        }
        const std::string alone = {char(0x8E), char(row.byte)};
        std::size_t position = 0;
        EXPECT_EQ(Hex(EucKanaToJis(alone, position)), Hex(PairOf(row.row, row.cell)));
        EXPECT_EQ(position, 2u);
    }
}

struct KanaCase {
    const char* text;
    std::size_t position;
    const char* pair;
    std::size_t movedTo;
};

TEST(EucKanaToJis, HandlesTheEdgesOfTheData)
{
    const KanaCase cases[] = {
        // The low seven bits index the table.
        {"8E 36", 0, "25 2B", 2},
        {"8E 36 8E DE", 0, "25 2C", 4},
        // Outside the table: row 25 and the low seven bits, no mark looked for.
        {"8E 01 8E DE", 0, "25 01", 2},
        {"8E 9F", 0, "25 1F", 2},
        {"8E E0 8E DE", 0, "25 60", 2},
        {"8E FF", 0, "25 7F", 2},
        // The mark must be SS2 and the mark, both within the text.
        {"8E B6 DE 41", 0, "25 2B", 2},
        {"8E B6 8E", 0, "25 2B", 2},
        {"8E B6 41 DE", 0, "25 2B", 2},
        // Signs take no mark.
        {"8E B0 8E DE", 0, "21 3C", 2},
        // A lone SS2 at the end is kept; at or past the end there is nothing to give.
        {"8E", 0, "8E", 1},
        {"41 8E", 1, "8E", 2},
        {"8E B1", 2, "", 2},
        {"8E B1", 7, "", 7},
        // The position need not be at the start.
        {"41 8E CA 8E DF 42", 1, "25 51", 5},
    };
    for (const KanaCase& test : cases) {
        std::size_t position = test.position;
        EXPECT_EQ(Hex(EucKanaToJis(Bytes(test.text), position)), test.pair) << test.text;
        EXPECT_EQ(position, test.movedTo) << test.text;
    }
}

TEST(ShiftJisKanaToJis, HandlesTheEdgesOfTheData)
{
    const KanaCase cases[] = {
        {"B6", 0, "25 2B", 1},
        {"B6 DE", 0, "25 2C", 2},
        {"CB DF DE", 0, "25 54", 2},
        {"CB DF DE", 2, "21 2B", 3},
        {"B3 DF", 0, "25 26", 1},
        {"DC DE", 0, "25 6F", 1},
        {"B0 DE", 0, "21 3C", 1},
        {"41 B6 DE", 1, "25 2C", 3},
        {"B6", 1, "", 1},
        // Any byte goes by its low seven bits.
        {"36 DE", 0, "25 2C", 2},
        {"E0 DE", 0, "25 60", 1},
    };
    for (const KanaCase& test : cases) {
        std::size_t position = test.position;
        EXPECT_EQ(Hex(ShiftJisKanaToJis(Bytes(test.text), position)), test.pair) << test.text;
        EXPECT_EQ(position, test.movedTo) << test.text;
    }
}

} // namespace
