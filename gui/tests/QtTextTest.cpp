/*
 * Tests FromShiftJis and ToShiftJis. Every table row converts to its Unicode text and back to the
 * same bytes. A byte that starts no character becomes one U+FFFD, with the bytes after it read
 * anew. A character outside the code page, a surrogate pair or a lone surrogate, becomes one "?".
 */
#include <gtest/gtest.h>

#include <string>

#include "QtText.h"

namespace {

using namespace std::string_literals;

struct Spelling {
    const char* what;
    std::string shiftJis;
    QString unicode;
};

// Texts that code page 932 spells, each both ways.
const Spelling Spellings[] = {
    {"kanji", "\x93\xfa\x96\x7b\x8c\xea", QStringLiteral("日本語")},
    {"half-width katakana", "\xb1\xb2\xb3", QStringLiteral("ｱｲｳ")},
    {"0x5C is a backslash", "C:\\", QStringLiteral("C:\\")},
    {"full-width backslash", "\x81\x5f", QStringLiteral("＼")},
    {"trail byte 0x5C stays in its character", "\x83\x5c\x5c", QStringLiteral("ソ\\")},
    {"NEC special row", "\x87\x40", QStringLiteral("①")},
    {"IBM extension", "\xfa\x5c", QStringLiteral("纊")},
    {"line breaks and NUL pass", "a\r\nb\rc\n\0d"s, QStringLiteral("a\r\nb\rc\n") + QChar(0) + u'd'},
    {"empty", "", QString()},
};

TEST(QtText, CodePage932BothWays) {
    for (const Spelling& spelling : Spellings) {
        EXPECT_EQ(FromShiftJis(spelling.shiftJis), spelling.unicode) << spelling.what;
        EXPECT_EQ(ToShiftJis(spelling.unicode), spelling.shiftJis) << spelling.what;
    }
}

TEST(QtText, ByteStartingNoCharacterBecomesReplacementCharacterAlone) {
    EXPECT_EQ(FromShiftJis("a\xff" "b"), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(FromShiftJis("\x80\xa0"), QStringLiteral("\uFFFD\uFFFD"));
    // A lead byte whose second byte cannot follow it: the second byte is read again.
    EXPECT_EQ(FromShiftJis("\x82\r\n"), QStringLiteral("\uFFFD\r\n"));
    // The lead byte at the end has no trail byte, so it alone becomes U+FFFD after the first
    // character.
    EXPECT_EQ(FromShiftJis("\x93\xfa\x96"), QStringLiteral("日\uFFFD"));
}

TEST(QtText, CharacterOutsideCodePageBecomesOneQuestionMark) {
    EXPECT_EQ(ToShiftJis(QStringLiteral("é日")), "?\x93\xfa");
    EXPECT_EQ(ToShiftJis(QStringLiteral("a😀b")), "a?b");
    // A high surrogate with no low one after it counts as one unit and gets one "?", and the x
    // after it is kept.
    const QChar loneSurrogate(char16_t(0xD800));
    EXPECT_EQ(ToShiftJis(QString(loneSurrogate) + u'x'), "?x");
}

}  // namespace
