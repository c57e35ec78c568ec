#include "TextOps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

struct Case {
    std::string input;
    std::string expected;
};

// Shift_JIS texts used below, named by what they spell.
const std::string Nihongo = "\x93\xfa\x96\x7b\x8c\xea";         // 日本語
const std::string FullWidthSpace = "\x81\x40";                  // U+3000
const std::string FullWidthJp = "\x82\x8a\x82\x90";             // ｊｐ
// 文字列の大きさがメモの制限を越えました
const std::string MemoLimitMessage =
    "\x95\xb6\x8e\x9a\x97\xf1\x82\xcc\x91\xe5\x82\xab\x82\xb3\x82\xaa\x83\x81\x83\x82\x82\xcc"
    "\x90\xa7\x8c\xc0\x82\xf0\x89\x7a\x82\xa6\x82\xdc\x82\xb5\x82\xbd";

TEST(TextOpsStrip, RemovesBytesUpToSpaceAtBothEndsOnly) {
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {" \t\r\nexample.jp\t \x01", "example.jp"},
        {"\0\x1f" "a b\x20\0"s, "a b"},
        {"a \t b", "a \t b"},
        {FullWidthSpace + "x" + FullWidthSpace, FullWidthSpace + "x" + FullWidthSpace},
        {"\x7f\xa0", "\x7f\xa0"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripText(c.input), c.expected) << c.input;
}

TEST(TextOpsUpperCase, ChangesOnlyAsciiLettersByteByByte) {
    const std::vector<Case> cases = {
        {"", ""},
        {"example.Jp", "EXAMPLE.JP"},
        {"@`az{AZ09", "@`AZ{AZ09"},
        {FullWidthJp, FullWidthJp},
        {"\x83\x6a", "\x83\x4a"},  // the trail byte of a pair is a byte like any other
        {"\xc3\xa9", "\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCaseText(c.input), c.expected) << c.input;
}

TEST(TextOpsLastChars, CountsShiftJisCharacters) {
    struct LastCase {
        std::string input;
        std::size_t n;
        std::string expected;
    };
    const std::vector<LastCase> cases = {
        {"example.jp", 2, "jp"},
        {"example.jp", 3, ".jp"},
        {"jp", 3, "jp"},
        {"", 2, ""},
        {"abc", 0, ""},
        {"a" + Nihongo, 2, Nihongo.substr(2)},
        {"a" + Nihongo, 4, "a" + Nihongo},
        {"abc\x83JP", 2, "\x83JP"},  // the last two bytes spell JP, the last two characters do not
        {"ab\x93", 1, "\x93"},        // a lone lead byte at the end is one character
        {"ab\x93", 2, "b\x93"},
        {"\xb1\xb2", 1, "\xb2"},      // half-width katakana are single bytes
    };
    for (const LastCase& c : cases)
        EXPECT_EQ(LastChars(c.input, c.n), c.expected) << c.input << " n=" << c.n;
}

TEST(TextOpsNormalizeLineBreaks, ShiftJisPassesOverDoubleByteCharacters) {
    const std::vector<Case> cases = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"\n\r", "\r\n\r\n"},
        {Nihongo + "\n", Nihongo + "\r\n"},
        {"\x81\x0d", "\x81\x0d"},
        {"\x81\x0a\x0a", "\x81\x0a\r\n"},
        {"\x81\x0d\x0a", "\x81\x0d\r\n"},
        {"ab\x81", "ab\x81"},
        {"\xb1\n\x80\n\xfd\n", "\xb1\r\n\x80\r\n\xfd\r\n"},
        {"a\0\nb"s, "a\0\r\nb"s},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreaksShiftJis(c.input), c.expected);
}

TEST(TextOpsNormalizeLineBreaks, Utf8WorksByteWise) {
    const std::vector<Case> cases = {
        {"", ""},
        {"\xe6\x97\xa5\n", "\xe6\x97\xa5\r\n"},
        {"a\r\r\nb\n", "a\r\n\r\nb\r\n"},
        {"\x81\x0d", "\x81\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreaksUtf8(c.input), c.expected);
}

// The plain reading of the rule: one byte at a time, appended.
std::string ReferenceNormalize(const std::string& text, bool shiftJis) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (shiftJis && ((byte >= 0x81 && byte <= 0x9f) || byte >= 0xe0) && byte <= 0xfc &&
                   i + 1 < text.size()) {
            out += text.substr(i++, 2);
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(TextOpsNormalizeLineBreaks, AgreesWithPlainLoopOnRandomText) {
    const std::string alphabet = "\r\n\x81\x9f\xe0\xfc\xfd\xa0" "a\x40"s;
    std::mt19937 random(20240601);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, '\0');
        for (char& byte : text) byte = alphabet[random() % alphabet.size()];
        ASSERT_EQ(NormalizeLineBreaksShiftJis(text), ReferenceNormalize(text, true));
        ASSERT_EQ(NormalizeLineBreaksUtf8(text), ReferenceNormalize(text, false));
    }
}

TEST(TextOpsUpToFirstNul, CutsAtTheFirstZeroByte) {
    const std::vector<Case> cases = {
        {"", ""},
        {"abc", "abc"},
        {"ab\0cd\0"s, "ab"},
        {"\0x"s, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UpToFirstNul(c.input), c.expected);
}

TEST(TextOpsIsUtf8WithNonAscii, NeedsValidUtf8AndOneNonAsciiByte) {
    struct Utf8Case {
        std::string input;
        bool expected;
        const char* why;
    };
    const std::vector<Utf8Case> cases = {
        {"", false, "empty"},
        {"plain ascii\r\n", false, "ASCII only"},
        {"caf\xc3\xa9", true, "two bytes"},
        {"\xe6\x97\xa5\xe6\x9c\xac", true, "three bytes"},
        {"\xf0\x9f\x98\x80", true, "four bytes"},
        {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", true, "U+FFFF and U+10FFFF"},
        {"a\0\xc3\xa9"s, true, "NUL is valid"},
        {"\xc0\x80", false, "overlong NUL"},
        {"\xc1\xbf", false, "overlong two bytes"},
        {"\xe0\x9f\xbf", false, "overlong three bytes"},
        {"\xf0\x8f\xbf\xbf", false, "overlong four bytes"},
        {"\xed\xa0\x80", false, "high surrogate"},
        {"\xed\xbf\xbf", false, "low surrogate"},
        {"\xf4\x90\x80\x80", false, "above U+10FFFF"},
        {"\xf5\x80\x80\x80", false, "lead F5"},
        {"\xe6\x97", false, "truncated at the end"},
        {"\xe6\x97x", false, "truncated inside"},
        {"\x80", false, "lone continuation"},
        {"\xff\xfe", false, "FF FE"},
        {Nihongo, false, "Shift_JIS"},
        {"\xc6\xfc\xcb\xdc\xb8\xec", false, "EUC-JP"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(IsUtf8WithNonAscii(c.input), c.expected) << c.why;
}

TEST(TextOpsWithFinalPeriod, FirstByteOfTheLastCharacterDecides) {
    const std::vector<Case> cases = {
        {"", ""},
        {"Read Timeout", "Read Timeout."},
        {"Error 42", "Error 42."},
        {"Why?", "Why?."},
        {"a/", "a/."},  // 0x2F, just above "."
        {"Done.", "Done."},
        {"a-", "a-"},
        {"Stop!", "Stop!"},
        {"(x)", "(x)"},
        {"Socket Error # 10500\r\n", "Socket Error # 10500\r\n"},
        {"Socket Error # 11001\r\nHost not found.", "Socket Error # 11001\r\nHost not found."},
        {MemoLimitMessage, MemoLimitMessage + "."},
        {"\x81\x42", "\x81\x42."},  // a full-width full stop is a double-byte character
        {"x\x82.", "x\x82.."},      // lead 82 takes the "." as its second byte
        {"ab\x82", "ab\x82."},      // a lone lead byte counts as a character
    };
    for (const Case& c : cases) EXPECT_EQ(WithFinalPeriod(c.input), c.expected) << c.input;
}

}  // namespace
