#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "byte_text.h"
#include "jconvert_unicode.h"
#include "piece_split.h"
#include "src/unicode_paths.h"

namespace {

const std::string Geta8 = "\xE3\x80\x93";

std::string ToUtf8(const std::string& text, TTextCode from) { return ConvertUnicode(text, from, tcUtf8); }
std::string FromUtf8(const std::string& text, TTextCode to) { return ConvertUnicode(text, tcUtf8, to); }

std::string Utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Every double-byte character of a code as its bytes with the row it is in (the 120 rows of the
// Shift_JIS lead bytes; JIS X 0212 rows as 100 + row in EUC-JP and JIS).
struct Cell {
    std::string bytes;
    int row;
};

std::vector<Cell> CellsOf(TTextCode code) {
    std::vector<Cell> cells;
    if (code == tcShiftJis) {
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead <= 0xDF) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const int row = (lead <= 0x9F ? (lead - 0x81) : (lead - 0xC1)) * 2 + 1 + (trail >= 0x9F ? 1 : 0);
                cells.push_back({std::string{static_cast<char>(lead), static_cast<char>(trail)}, row});
            }
        }
        return cells;
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int row = 1; row <= 94; ++row) {
            for (int cell = 1; cell <= 94; ++cell) {
                const char r = static_cast<char>(row + 0x20), c = static_cast<char>(cell + 0x20);
                std::string bytes;
                if (code == tcEuc) {
                    if (plane == 2) bytes += '\x8F';
                    bytes += static_cast<char>(r | 0x80);
                    bytes += static_cast<char>(c | 0x80);
                } else {
                    bytes = std::string(plane == 1 ? "\x1b$B" : "\x1b$(D") + r + c + "\x1b(B";
                }
                cells.push_back({bytes, plane == 1 ? row : 100 + row});
            }
        }
    }
    return cells;
}

// Per code: every mapped character comes back byte for byte, except where the same character has
// an earlier place (the duplicates of NEC's and IBM's rows); those come back as that place, which
// reads as the same character. The counts of characters pin the tables.
TEST(UnicodeRoundTrip, EveryMappedCharacterOfEachRowComesBack) {
    struct Case {
        TTextCode code;
        std::size_t jisX0208;    // mapped in rows 1-84
        std::size_t extensions;  // mapped elsewhere
        std::set<int> rowsWithDuplicates;
    };
    const std::vector<Case> cases = {
        {tcShiftJis, 6879, 83 + 374 + 388 + 1880, {13, 89, 90, 91, 92, 115, 116, 117, 118, 119}},
        {tcEuc, 6879, 83 + 374 + 6067, {13, 89, 90, 91, 92}},
        {tcJis, 6879, 83 + 374 + 6067, {13, 89, 90, 91, 92}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::size_t jisX0208 = 0, extensions = 0;
        std::map<int, std::size_t> duplicates;
        for (const Cell& cell : CellsOf(c.code)) {
            UnicodeStreamConverter converter(c.code, tcUtf8);
            std::string utf8;
            converter.Put(cell.bytes, utf8);
            converter.Finish(utf8);
            if (converter.Replacements() != 0) continue;
            ++(cell.row <= 84 && cell.row != 13 ? jisX0208 : extensions);
            const std::string back = FromUtf8(utf8, c.code);
            if (back != cell.bytes) {
                ++duplicates[cell.row];
                // The same character, or its spelling in JIS X 0208 (IBM's ￢ is row 2's ¬).
                EXPECT_EQ(FromUtf8(ToUtf8(back, c.code), c.code), back) << Hex(cell.bytes);
            }
        }
        EXPECT_EQ(jisX0208, c.jisX0208);
        EXPECT_EQ(extensions, c.extensions);
        for (const auto& [row, count] : duplicates)
            EXPECT_TRUE(c.rowsWithDuplicates.count(row)) << "row " << row << ": " << count;
    }
}

TEST(UnicodeRoundTrip, HalfWidthKatakanaInEachCode) {
    for (unsigned char b = 0xA1; b <= 0xDF; ++b) {
        const std::string utf8 = Utf8Of(0xFF61 + (b - 0xA1));
        const std::string sjis(1, static_cast<char>(b));
        const std::string euc = "\x8E" + sjis;
        const std::string jis = "\x1b(I" + std::string(1, static_cast<char>(b & 0x7F)) + "\x1b(B";
        EXPECT_EQ(ToUtf8(sjis, tcShiftJis), utf8);
        EXPECT_EQ(ToUtf8(euc, tcEuc), utf8);
        EXPECT_EQ(ToUtf8(jis, tcJis), utf8);
        EXPECT_EQ(FromUtf8(utf8, tcShiftJis), sjis);
        EXPECT_EQ(FromUtf8(utf8, tcEuc), euc);
        EXPECT_EQ(FromUtf8(utf8, tcJis), jis);
    }
}

// Places fixed by the mapping: where the codes and Windows disagree, and the extension rows.
TEST(UnicodeMapping, KnownPlaces) {
    struct Case {
        TTextCode code;
        std::string bytes;
        char32_t character;
        bool comesBack;
    };
    const std::vector<Case> cases = {
        {tcEuc, Bytes("A4 A2"), 0x3042, true},      // あ
        {tcEuc, Bytes("A1 C1"), 0x301C, true},      // wave dash as JIS X 0208 has it
        {tcEuc, Bytes("A1 DD"), 0x2212, true},      // minus
        {tcEuc, Bytes("8F B0 A1"), 0x4E02, true},   // JIS X 0212
        {tcEuc, Bytes("8F A2 B7"), 0xFF5E, true},   // JIS X 0212 tilde, not the wave dash
        {tcEuc, Bytes("AD A1"), 0x2460, true},      // NEC row 13 ①
        {tcShiftJis, Bytes("81 60"), 0xFF5E, true},  // as Windows reads Shift_JIS
        {tcShiftJis, Bytes("81 61"), 0x2225, true},
        {tcShiftJis, Bytes("81 7C"), 0xFF0D, true},
        {tcShiftJis, Bytes("81 91"), 0xFFE0, true},
        {tcShiftJis, Bytes("81 92"), 0xFFE1, true},
        {tcShiftJis, Bytes("81 CA"), 0xFFE2, true},
        {tcShiftJis, Bytes("81 5C"), 0x2015, true},
        {tcJis, "\x1b$B!A\x1b(B", 0x301C, true},
        {tcShiftJis, Bytes("87 40"), 0x2460, true},
        {tcShiftJis, Bytes("87 54"), 0x2160, true},  // Ⅰ in row 13, not IBM's FA 4A
        {tcShiftJis, Bytes("FA 4A"), 0x2160, false},
        {tcShiftJis, Bytes("FA 40"), 0x2170, true},  // ⅰ: IBM's, not NEC's selection EE EF
        {tcShiftJis, Bytes("EE EF"), 0x2170, false},
        {tcShiftJis, Bytes("FA 5C"), 0x7E8A, true},
        {tcShiftJis, Bytes("ED 40"), 0x7E8A, false},
        {tcShiftJis, Bytes("F0 40"), 0xE000, true},  // user area
        {tcShiftJis, Bytes("F9 FC"), 0xE757, true},
        {tcShiftJis, Bytes("88 9F"), 0x4E9C, true},  // 亜
        {tcShiftJis, Bytes("5C"), 0x5C, true},       // ASCII in every code
        {tcJis, "\x1b$B$\"\x1b(B", 0x3042, true},
        {tcJis, "\x1b$(D0!\x1b(B", 0x4E02, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(ToUtf8(c.bytes, c.code), Utf8Of(c.character));
        EXPECT_EQ(FromUtf8(Utf8Of(c.character), c.code) == c.bytes, c.comesBack);
    }
    // The Windows spellings of JIS X 0208 signs go to their cells.
    const std::vector<std::pair<char32_t, std::string>> windows = {
        {0xFF5E, Bytes("81 60")}, {0x2225, Bytes("81 61")}, {0xFF0D, Bytes("81 7C")},
        {0xFFE0, Bytes("81 91")}, {0xFFE1, Bytes("81 92")}, {0xFFE2, Bytes("81 CA")},
        {0x2015, Bytes("81 5C")}};
    for (const auto& [character, bytes] : windows) EXPECT_EQ(FromUtf8(Utf8Of(character), tcShiftJis), bytes);
    EXPECT_EQ(FromUtf8(Utf8Of(0x2225), tcEuc), Bytes("A1 C2"));
}

struct GetaCase {
    const char* name;
    TTextCode from, to;
    std::string input;
    std::string output;
    std::uint64_t count;
    std::uint64_t first;
};

const std::vector<GetaCase>& GetaCases() {
    static const std::vector<GetaCase> cases = {
        {"emoji into Shift_JIS", tcUtf8, tcShiftJis, "a\xF0\x9F\x98\x80" "b", "a\x81\xAC" "b", 1, 1},
        {"emoji into EUC-JP", tcUtf8, tcEuc, "\xF0\x9F\x98\x80", "\xA2\xAE", 1, 0},
        {"emoji into JIS", tcUtf8, tcJis, "x\xF0\x9F\x98\x80", "x\x1b$B\".\x1b(B", 1, 1},
        {"Latin into Shift_JIS", tcUtf8, tcShiftJis, "caf\xC3\xA9 \xC3\xA9", "caf\x81\xAC \x81\xAC", 2, 3},
        {"stray continuation bytes", tcUtf8, tcShiftJis, "\x80\x80" "a", "\x81\xAC\x81\xAC" "a", 2, 0},
        {"UTF-8 cut short, one maximal subpart", tcUtf8, tcShiftJis, "a\xE3\x81", "a\x81\xAC", 1, 1},
        {"overlong and surrogate", tcUtf8, tcShiftJis, "\xC0\xAF\xED\xA0\x80",
         "\x81\xAC\x81\xAC\x81\xAC\x81\xAC\x81\xAC", 5, 0},
        {"invalid UTF-8 into UTF-8", tcUtf8, tcUtf8, "ok\xFF", "ok" + Geta8, 1, 2},
        {"EUC-JP lead without trail keeps the ASCII", tcEuc, tcUtf8, "\xA4" "a", Geta8 + "a", 1, 0},
        {"EUC-JP unmapped cell", tcEuc, tcUtf8, "\xA9\xA1", Geta8, 1, 0},
        {"EUC-JP SS2 outside the katakana", tcEuc, tcUtf8, "\x8E\xE0", Geta8 + Geta8, 2, 0},
        {"EUC-JP cut at the end", tcEuc, tcUtf8, "x\x8F\xB0", "x" + Geta8, 1, 1},
        {"Shift_JIS bad trail", tcShiftJis, tcUtf8, "\x88\x0A", Geta8 + "\n", 1, 0},
        {"Shift_JIS bytes of no character", tcShiftJis, tcUtf8, "\x80\xA0\xFD", Geta8 + Geta8 + Geta8, 3, 0},
        {"JIS 8-bit byte", tcJis, tcUtf8, "a\xB1", "a" + Geta8, 1, 1},
        {"JIS unknown escape", tcJis, tcUtf8, "\x1b(Zx", Geta8 + "(Zx", 1, 0},
        {"JIS escape cut at the end", tcJis, tcUtf8, "a\x1b$", "a" + Geta8, 1, 1},
        {"JIS pair cut by a line end", tcJis, tcUtf8, "\x1b$B$\n", Geta8 + "\n", 1, 3},
    };
    return cases;
}

TEST(UnicodeGeta, WrittenAndCounted) {
    for (const GetaCase& c : GetaCases()) {
        SCOPED_TRACE(c.name);
        UnicodeStreamConverter converter(c.from, c.to);
        std::string out;
        converter.Put(c.input, out);
        converter.Finish(out);
        EXPECT_EQ(Hex(out), Hex(c.output));
        EXPECT_EQ(converter.Replacements(), c.count);
        EXPECT_EQ(converter.FirstReplacement(), c.first);
        EXPECT_FALSE(converter.Stopped());
    }
}

// With replacementCharacter the same replacements are U+FFFD into UTF-8, counted alike; out of
// UTF-8 they stay the geta mark, the only replacement a legacy code can hold.
TEST(UnicodeGeta, ReplacementCharacterWhenAsked) {
    const std::string fffd = "\xEF\xBF\xBD";
    for (const GetaCase& c : GetaCases()) {
        SCOPED_TRACE(c.name);
        UnicodeStreamConverter converter(c.from, c.to, {.replacementCharacter = true});
        std::string out;
        converter.Put(c.input, out);
        converter.Finish(out);
        std::string expected = c.output;
        if (c.to == tcUtf8)
            for (std::size_t at = expected.find(Geta8); at != std::string::npos; at = expected.find(Geta8, at + 3))
                expected.replace(at, 3, fffd);
        EXPECT_EQ(Hex(out), Hex(expected));
        EXPECT_EQ(converter.Replacements(), c.count);
    }
    // A geta mark the text holds stays one.
    EXPECT_EQ(ConvertUnicode("\x81\xAC", tcShiftJis, tcUtf8, {.replacementCharacter = true}), Geta8);
}

TEST(UnicodeGeta, StrictStopsBeforeTheFirst) {
    for (const GetaCase& c : GetaCases()) {
        SCOPED_TRACE(c.name);
        UnicodeStreamConverter converter(c.from, c.to, {.strict = true});
        std::string out;
        for (const char byte : c.input) converter.Put(std::string_view(&byte, 1), out);
        converter.Finish(out);
        EXPECT_TRUE(converter.Stopped());
        EXPECT_EQ(converter.Replacements(), 1u);
        EXPECT_EQ(converter.FirstReplacement(), c.first);
        // What came before the first is written, and nothing of it or after it.
        UnicodeStreamConverter prefix(c.from, c.to);
        std::string before;
        prefix.Put(std::string_view(c.input).substr(0, c.first), before);
        EXPECT_EQ(Hex(out), Hex(before));
    }
    UnicodeStreamConverter emoji(tcUtf8, tcShiftJis, {.strict = true});
    std::string out;
    emoji.Put("a\xF0\x9F\x98\x80", out);
    EXPECT_EQ(emoji.FirstReason(), "no Shift_JIS for U+1F600");
    UnicodeStreamConverter malformed(tcEuc, tcUtf8);
    malformed.Put("\xFF", out);
    EXPECT_EQ(malformed.FirstReason(), "malformed EUC-JP");
}

TEST(UnicodeBom, DroppedOnTheWayInWrittenOnlyWhenAsked) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(FromUtf8(bom + "\xE3\x81\x82", tcShiftJis), Bytes("82 A0"));
    EXPECT_EQ(FromUtf8(bom + "a", tcJis), "a");
    EXPECT_EQ(ConvertUnicode(bom + "a", tcUtf8, tcUtf8), "a");
    EXPECT_EQ(ConvertUnicode("a", tcUtf8, tcUtf8, {.bom = true}), bom + "a");
    EXPECT_EQ(ConvertUnicode(Bytes("82 A0"), tcShiftJis, tcUtf8, {.bom = true}), bom + "\xE3\x81\x82");
    EXPECT_EQ(ConvertUnicode("", tcEuc, tcUtf8, {.bom = true}), bom);
    // Only at the start: later it is a character Shift_JIS lacks.
    EXPECT_EQ(FromUtf8("a" + bom, tcShiftJis), "a\x81\xAC");
    // Cut into pieces of one byte, the mark is still known at the start.
    UnicodeStreamConverter converter(tcUtf8, tcEuc);
    std::string out;
    for (const char byte : bom + "\xE3\x81\x82") converter.Put(std::string_view(&byte, 1), out);
    converter.Finish(out);
    EXPECT_EQ(out, Bytes("A4 A2"));
}

TEST(Utf8Text, TheDecisionOnShortAndMixedTexts) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"plain ASCII", false},
        {"\xC3\xA9", true},                               // é alone
        {"\xE3\x81\x82", true},                           // あ alone
        {"Name: \xE5\xB1\xB1\xE7\x94\xB0\n", true},       // 山田 among ASCII
        {"\xEF\xBB\xBF", true},                           // the mark alone
        {"\xEF\xBB\xBF" "abc\xA4\xA2", true},             // the mark decides
        {"\xA4\xA2\xA4\xA4", false},                      // EUC-JP あい
        {"\x82\xA0\x82\xA2", false},                      // Shift_JIS あい
        {"\x93\xfa\x96\x7b", false},                      // Shift_JIS 日本
        {"\xE3\x81\x82\xE3\x81", false},                  // cut short at the end
        {"\xE3\x81\x82\xA4\xA2", false},                  // UTF-8, then EUC-JP
        {"\xED\xA0\x80", false},                          // a surrogate
        {"\xF4\x90\x80\x80", false},                      // past U+10FFFF
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},                              // overlong
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        EXPECT_EQ(IsUtf8Text(c.text), c.utf8);
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            Utf8TextDetector detector;
            detector.Put(std::string_view(c.text).substr(0, cut));
            detector.Put(std::string_view(c.text).substr(cut));
            EXPECT_EQ(detector.IsUtf8(), c.utf8);
        }
        // Cut short, the start of a longer text.
        if (c.text.ends_with("\xE3\x81")) {
            Utf8TextDetector detector;
            detector.Put(c.text);
            EXPECT_TRUE(detector.IsUtf8SoFar());
        }
    }
    EXPECT_EQ(WellFormedUtf8Length(reinterpret_cast<const unsigned char*>("\xE3\x81\x82"), 3), 3u);
    EXPECT_EQ(WellFormedUtf8Length(reinterpret_cast<const unsigned char*>("\xE3\x81"), 2), 0u);
    EXPECT_EQ(WellFormedUtf8Length(reinterpret_cast<const unsigned char*>("a"), 1), 0u);
}

// Random texts of each source code: well-formed characters of all kinds, ASCII runs, line ends,
// and some malformed bytes.
std::string RandomText(TTextCode code, std::mt19937& random, std::size_t length, int malformedPercent) {
    static const std::vector<Cell> sjis = CellsOf(tcShiftJis), euc = CellsOf(tcEuc);
    std::string text;
    std::uniform_int_distribution<int> percent(0, 99);
    bool jisDouble = false;
    while (text.size() < length) {
        const int p = percent(random);
        if (p < malformedPercent) {
            text += static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(random));
        } else if (p < 30) {
            const int run = std::uniform_int_distribution<int>(1, 60)(random);
            if (code == tcJis && jisDouble) text += "\x1b(B";
            jisDouble = false;
            for (int i = 0; i < run; ++i) text += static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(random));
            if (p < 5) text += "\r\n";
        } else {
            const int run = std::uniform_int_distribution<int>(1, 40)(random);
            for (int i = 0; i < run; ++i) {
                if (code == tcShiftJis) {
                    text += sjis[std::uniform_int_distribution<std::size_t>(0, 4000)(random)].bytes;
                } else {
                    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, 94 * 47)(random);
                    const std::string& e = euc[pick].bytes;
                    if (code == tcEuc) {
                        text += e;
                    } else if (code == tcJis) {
                        if (!jisDouble) text += "\x1b$B";
                        jisDouble = true;
                        text += static_cast<char>(e[0] & 0x7F);
                        text += static_cast<char>(e[1] & 0x7F);
                    } else {
                        text += ToUtf8(e, tcEuc);
                        if (p % 7 == 0) text += "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBD\xB1";
                    }
                }
            }
        }
    }
    return text;
}

struct Direction {
    TTextCode from, to;
};
const Direction Directions[] = {{tcEuc, tcUtf8},     {tcShiftJis, tcUtf8}, {tcJis, tcUtf8}, {tcUtf8, tcUtf8},
                                {tcUtf8, tcShiftJis}, {tcUtf8, tcEuc},      {tcUtf8, tcJis}};

TEST(UnicodeStream, AnySplitGivesTheWholeTextConversion) {
    std::mt19937 random(33);
    for (const Direction& d : Directions) {
        SCOPED_TRACE(std::to_string(d.from) + "->" + std::to_string(d.to));
        for (int round = 0; round < 30; ++round) {
            const std::string text = RandomText(d.from, random, 600, round % 3 * 3);
            const std::string whole = ConvertUnicode(text, d.from, d.to);
            UnicodeStreamConverter converter(d.from, d.to);
            std::string out;
            for (const std::string_view piece : PiecesAt(text, RandomCuts(text.size(), random))) converter.Put(piece, out);
            converter.Finish(out);
            ASSERT_EQ(Hex(out), Hex(whole));
            // Out of UTF-8 and back, the text is stable.
            if (d.from == tcUtf8 && d.to != tcUtf8) {
                const std::string again = ConvertUnicode(ToUtf8(whole, d.to), tcUtf8, d.to);
                EXPECT_EQ(Hex(again), Hex(whole));
            }
        }
    }
}

// Each fast path gives what the plain loop gives, on the same bytes.
TEST(UnicodeFastPaths, MatchThePlainPath) {
    using jconvert::unicode::Path;
    std::mt19937 random(3313);
    std::vector<std::pair<Direction, std::string>> texts;
    for (const Direction& d : Directions)
        for (int round = 0; round < 20; ++round)
            texts.push_back({d, RandomText(d.from, random, 3000, round % 4 == 0 ? 2 : 0)});
    ASSERT_TRUE(jconvert::unicode::UsePath(Path::Plain));
    std::vector<std::string> plain;
    for (const auto& [d, text] : texts) plain.push_back(ConvertUnicode(text, d.from, d.to));
    for (const Path path : {Path::Sse2, Path::Avx2}) {
        if (!jconvert::unicode::UsePath(path)) continue;
        SCOPED_TRACE(static_cast<int>(path));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [d, text] = texts[i];
            ASSERT_EQ(Hex(ConvertUnicode(text, d.from, d.to)), Hex(plain[i])) << d.from << "->" << d.to;
        }
    }
    jconvert::unicode::UsePath(jconvert::unicode::BestPath());
}

// The conversion in pieces, each written into a buffer of exactly the bound promised for it, so
// that a block stored past the bound is an overrun the address sanitizer sees.
std::string ConvertIntoExactBuffers(const std::string& text, Direction d, const std::vector<std::size_t>& cuts) {
    UnicodeStreamConverter converter(d.from, d.to);
    std::string out;
    for (const std::string_view piece : PiecesAt(text, cuts)) {
        const std::size_t bound = converter.PutBound(piece.size());
        const auto buffer = std::make_unique<char[]>(bound);
        const std::size_t written = converter.Put(piece.data(), piece.size(), buffer.get());
        EXPECT_LE(written, bound);
        out.append(buffer.get(), written);
    }
    converter.Finish(out);
    return out;
}

// The mixed block loops (ASCII runs, blocks of pairs and, in JIS, the escape sequences in turn)
// against the plain loop: texts of short runs of each kind, and the steps they leave to the plain
// loop (katakana, JIS X 0212, other escape sequences, line ends inside double-byte JIS, four-byte
// and two-byte UTF-8, the byte order mark), at every offset of the 32 bytes a block needs.
TEST(UnicodeFastPaths, MixedBlocksMatchThePlainPathInExactBuffers) {
    using jconvert::unicode::Path;
    struct Mixed {
        TTextCode from, to;
        std::vector<std::string> parts;  // drawn from at random
    };
    const std::string kanji = "\xB4\xC1\xBB\xFA", kana = "\xA4\xAB\xA4\xCA";  // EUC-JP
    const std::vector<std::string> ascii = {"a", "Domain Name:   ", "\r\n", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    std::vector<std::string> euc = ascii, sjis = ascii, jis = ascii, utf8 = ascii;
    for (const std::string& e : {kanji, kana, kanji + kana + kanji + kana + kanji, std::string("\xA1\xA1")}) {
        euc.push_back(e);
        sjis.push_back(ConvertUnicode(ToUtf8(e, tcEuc), tcUtf8, tcShiftJis));
        jis.push_back(ConvertUnicode(ToUtf8(e, tcEuc), tcUtf8, tcJis));
        utf8.push_back(ToUtf8(e, tcEuc));
    }
    for (const char* e : {"\x8E\xB1", "\x8F\xB0\xA1", "\xA9\xA1", "\xFF", "\xA4"}) euc.push_back(e);
    for (const char* s : {"\xB1", "\x87\x40", "\xF0\x40", "\x81", "\xA0"}) sjis.push_back(s);
    for (const char* j : {"\x1b$B\x30\x21\r\n\x30\x21", "\x1b$@\x30\x21", "\x1b(J~", "\x1b(I\x31",
                          "\x1b$(D\x30\x21", "\x1b$B", "\x1b(B", "\x1b", "\x1b$B\x30", "\x80"})
        jis.push_back(j);
    for (const char* u : {"\xEF\xBB\xBF", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBD\xB1", "\xE3\x81", "\xED\xA0\x80",
                          "\xE0\x80\x80", "\xEE\x80\x80"})
        utf8.push_back(u);
    // Into JIS an ESC in the text is replaced, and text that looks like an escape sequence is not one.
    std::vector<std::string> utf8Jis = utf8;
    for (const char* u : {"\x1b", "\x1b$B", "\x1b(B"}) utf8Jis.push_back(u);
    const Mixed cases[] = {{tcEuc, tcUtf8, euc},        {tcShiftJis, tcUtf8, sjis}, {tcJis, tcUtf8, jis},
                           {tcUtf8, tcShiftJis, utf8}, {tcUtf8, tcEuc, utf8},     {tcUtf8, tcJis, utf8Jis}};
    std::mt19937 random(3314);
    std::vector<std::pair<Direction, std::string>> texts;
    for (const Mixed& m : cases) {
        for (int round = 0; round < 40; ++round) {
            // Mostly the fitting parts, with fewer of the others as the rounds go on.
            std::string text = round % 5 == 0 && m.from == tcUtf8 ? "\xEF\xBB\xBF" : "";
            const std::size_t fitting = ascii.size() + 4;
            while (text.size() < 400) {
                const bool other = std::uniform_int_distribution<int>(0, 39)(random) < 40 / (round + 1) + 1;
                const std::size_t pick = other ? std::uniform_int_distribution<std::size_t>(0, m.parts.size() - 1)(random)
                                               : std::uniform_int_distribution<std::size_t>(0, fitting - 1)(random);
                text += m.parts[pick];
            }
            texts.push_back({{m.from, m.to}, text});
        }
    }
    ASSERT_TRUE(jconvert::unicode::UsePath(Path::Plain));
    std::vector<std::string> plain;
    for (const auto& [d, text] : texts) plain.push_back(ConvertUnicode(text, d.from, d.to));
    for (const Path path : {Path::Sse2, Path::Avx2}) {
        if (!jconvert::unicode::UsePath(path)) continue;
        SCOPED_TRACE(static_cast<int>(path));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [d, text] = texts[i];
            SCOPED_TRACE(std::to_string(d.from) + "->" + std::to_string(d.to) + " " + Hex(text));
            ASSERT_EQ(Hex(ConvertIntoExactBuffers(text, d, {})), Hex(plain[i]));
            // Every start within a block's reach, and pieces ending anywhere.
            for (std::size_t start = 1; start <= 32; ++start)
                ASSERT_EQ(Hex(ConvertIntoExactBuffers(text, d, {start})), Hex(plain[i])) << start;
            ASSERT_EQ(Hex(ConvertIntoExactBuffers(text, d, RandomCuts(text.size(), random))), Hex(plain[i]));
        }
    }
    jconvert::unicode::UsePath(jconvert::unicode::BestPath());
}

}  // namespace
