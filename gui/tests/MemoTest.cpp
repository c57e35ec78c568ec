/*
 * Tests TMemo used as a QPlainTextEdit. Text() gives breaks as CR LF while the widget shows LF.
 * SetText reads every CR, LF and mix of them as breaks, stops at NUL, keeps markup literal and
 * shows control characters as pictures. Text equal to what is shown leaves the document untouched,
 * and text over the limit throws and keeps the old text.
 */
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>

#include "Exception.h"
#include "Memo.h"
#include "PaintCounter.h"

namespace {

using namespace std::string_literals;

class MemoTest : public ::testing::Test {
protected:
    MemoTest() {
        memo.resize(466, 357);
        // No wrapping keeps each line of text one line of the widget.
        memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    }

    TMemo memo;
};

TEST_F(MemoTest, AddedLineEndsInCrLf) {
    memo.AddLine("serching");
    EXPECT_EQ(memo.Text(), "serching\r\n");
    EXPECT_EQ(memo.toPlainText(), u"serching\n");

    memo.AddLine("next");
    EXPECT_EQ(memo.Text(), "serching\r\nnext\r\n");

    // Text set without a final break still gets one before the added line.
    memo.SetText("no final break");
    memo.AddLine("added");
    EXPECT_EQ(memo.Text(), "no final break\r\nadded\r\n");
}

TEST_F(MemoTest, ClearEmptiesIt) {
    memo.AddLine("serching");
    memo.Clear();
    EXPECT_EQ(memo.Text(), "");
}

struct Replacement {
    const char* what;
    std::string given;
    QString shown;
    std::string held;
};

// given goes to SetText, shown is the widget's plain text afterwards and held is what Text() then
// returns.
const Replacement Replacements[] = {
    {"LF alone", "a\nb\n", QStringLiteral("a\nb\n"), "a\r\nb\r\n"},
    {"CR alone", "a\rb", QStringLiteral("a\nb"), "a\r\nb"},
    {"CR CR LF is two breaks", "a\r\r\nb", QStringLiteral("a\n\nb"), "a\r\n\r\nb"},
    {"LF CR is two breaks", "a\n\rb", QStringLiteral("a\n\nb"), "a\r\n\r\nb"},
    {"bytes after 0x00 not shown", "before\r\n\0after"s, QStringLiteral("before\n"),
     "before\r\n"},
    {"empty", "", QString(), ""},
    {"Shift_JIS with 0x5C trail byte", "\x83\x5c\x93\xfa\n", QStringLiteral("ソ日\n"),
     "\x83\x5c\x93\xfa\r\n"},
    {"markup stays text", "<b>bold</b> &amp; <br>", QStringLiteral("<b>bold</b> &amp; <br>"),
     "<b>bold</b> &amp; <br>"},
};

TEST_F(MemoTest, ReplacedTextHasCrLfBreaksAndEndsAtNul) {
    for (const Replacement& replacement : Replacements) {
        // A line is added first, so every case replaces non-empty text, the empty case included.
        memo.AddLine("serching");
        memo.SetText(replacement.given);
        EXPECT_EQ(memo.toPlainText(), replacement.shown) << replacement.what;
        EXPECT_EQ(memo.Text(), replacement.held) << replacement.what;
    }
}

TEST_F(MemoTest, Utf8TextKeepsCharactersOutsideTheCodePage) {
    // The UTF-8 path does not go through the code page, so ü and the emoji stay. The CR still
    // becomes a break and the NUL still ends the text.
    memo.SetTextUtf8("M\xc3\xbcller \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\rnext\0hidden"s);
    EXPECT_EQ(memo.toPlainText(), u"Müller 日本 😀\nnext");
}

TEST_F(MemoTest, ControlCharactersShowAsInertPictures) {
    // A title change, a cursor move, a bell, a backspace and DEL; tabs and line ends stay.
    const std::string reply = "a\x1b]0;owned\x07\tb\x1b[2J\x08\x7f\x0b\x0c\r\n";
    const QString shown = QStringLiteral("a␛]0;owned␇\tb␛[2J␈␡␋␌\n");
    memo.SetText(reply);
    EXPECT_EQ(memo.toPlainText(), shown);
    memo.SetTextUtf8(reply + "\xc2\x9b" "c");
    EXPECT_EQ(memo.toPlainText(), QString(shown + QStringLiteral("\uFFFDc")));
    // Unchanged text is recognised as such after the pictures are put in.
    QSignalSpy changes(memo.document(), &QTextDocument::contentsChange);
    memo.SetTextUtf8(reply + "\xc2\x9b" "c");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(MemoTest, TextEqualToTheOneShownChangesNothing) {
    memo.SetText("first\r\nsecond\r\nthird");
    QTextCursor cursor = memo.textCursor();
    // Position 8 lies inside the second line, and it must survive a SetText that changes nothing.
    cursor.setPosition(8);
    memo.setTextCursor(cursor);
    QSignalSpy changes(memo.document(), &QTextDocument::contentsChange);

    // Breaks spelled differently but equal once read as breaks count as the same text.
    memo.SetText("first\nsecond\rthird");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(memo.textCursor().position(), 8);

    // As many characters, one of them different.
    memo.SetText("first\r\nsecond\r\nthirD");
    EXPECT_GT(changes.count(), 0);
    EXPECT_EQ(memo.toPlainText(), u"first\nsecond\nthirD");
}

TEST_F(MemoTest, TextOverTheLimitIsRefusedAndTheMemoKept) {
    memo.SetMaxCharacters(10);
    // A line break counts as one character, CR LF as well.
    for (const std::string& fits : {"0123456789"s, "0123\r\n5678\r\n"s}) {
        memo.SetText(fits);
        EXPECT_EQ(memo.Text(), fits);
    }
    // Eleven characters, and nine plus LF CR, which counts as two breaks: both are one over the
    // limit.
    for (const std::string& tooLarge : {"0123456789A"s, "012345678\n\r"s}) {
        try {
            memo.SetText(tooLarge);
            ADD_FAILURE() << "taken: " << tooLarge;
        } catch (const Exception& error) {
            // 文字列の大きさがメモの制限を越えました
            EXPECT_EQ(error.Message(),
                      "\x95\xb6\x8e\x9a\x97\xf1\x82\xcc\x91\xe5\x82\xab\x82\xb3\x82\xaa\x83\x81"
                      "\x83\x82\x82\xcc\x90\xa7\x8c\xc0\x82\xf0\x89\x7a\x82\xa6\x82\xdc\x82\xb5"
                      "\x82\xbd");
        }
        // The UTF-8 path keeps the same limit, and after each refusal the text last accepted
        // stays.
        EXPECT_THROW(memo.SetTextUtf8(tooLarge), Exception);
        EXPECT_EQ(memo.Text(), "0123\r\n5678\r\n");
    }
}

TEST_F(MemoTest, RepaintNowPaintsBeforeReturning) {
    PaintCounter counter;
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    // The filter goes in only after the widget is exposed, so paints made before AddLine are not
    // counted.
    memo.viewport()->installEventFilter(&counter);

    memo.AddLine("serching");
    memo.RepaintNow();
    EXPECT_GE(counter.paints, 1);
}

}  // namespace
