#include "TerminalSafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TerminalSafeText, ControlsShowInCaretFormTabsAndLineEndsStay) {
    struct Case {
        const char* what;
        std::string text;
        const char* codeset;
        std::string shown;
    };
    const Case cases[] = {
        {"window title", "\x1b]0;owned\x07", "UTF-8", "^[]0;owned^G"},
        {"clear screen, cursor home", "a\x1b[2J\x1b[H" "b", "UTF-8", "a^[[2J^[[Hb"},
        {"NUL, backspace, DEL, last C0", "\0\x08\x7f\x1f"s, "UTF-8", "^@^H^?^_"},
        {"tab and line ends", "a\tb\r\nc\rd\n", "UTF-8", "a\tb\r\nc\rd\n"},
        {"C1 CSI in UTF-8", "\xc2\x9b" "2J \xc2\x80\xc2\x9f", "UTF-8", "M-^[2J M-^@M-^_"},
        {"UTF-8 letters next to C1", "\xc2\xa0\xc3\xbc\xe2\x80\x9b", "UTF-8", "\xc2\xa0\xc3\xbc\xe2\x80\x9b"},
        {"C1 bytes in a single-byte set", "\x9b" "2J\xa0", "ISO-8859-1", "M-^[2J\xa0"},
        {"C1 bytes in ASCII", "\x9b\x85", "ANSI_X3.4-1968", "M-^[M-^E"},
        {"Shift_JIS lead bytes", "\x93\xfa\x9b\x41\x1b", "SHIFT_JIS", "\x93\xfa\x9b\x41^["},
        {"stray C1 bytes in UTF-8", "\x9b" "2J \xe6\x97\xa5 \xe6\x97", "UTF-8", "M-^[2J \xe6\x97\xa5 \xe6M-^W"},
        {"C1 bytes in EUC-JP", "\xc6\xfc\x9b" "2J\xc2\x9b\x9d", "EUC-JP", "\xc6\xfcM-^[2J\xc2M-^[M-^]"},
        {"EUC-JP single shifts", "\x8e\xb1\x8f\xb0\xa1\x8e", "EUC-JP", "\x8e\xb1\x8f\xb0\xa1M-^N"},
        {"C1 bytes in EUC-KR", "\xb0\xa1\x85", "EUC-KR", "\xb0\xa1M-^E"},
        {"nothing to show", "plain text", "UTF-8", "plain text"},
        {"empty", "", "UTF-8", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalSafeText(c.text, c.codeset), c.shown) << c.what;
}

TEST(Utf8C1Shown, OnlyC1ControlsOfUtf8) {
    // C0 controls are left for TerminalSafeText, after the conversion into the locale's set.
    EXPECT_EQ(Utf8C1Shown("\xc2\x9b" "2J\xc2\x9d" "0;t\xc2\x9c \x1b[m \xc2\xa0\xe2\x80\x9b"),
              "M-^[2JM-^]0;tM-^\\ \x1b[m \xc2\xa0\xe2\x80\x9b");
    EXPECT_EQ(Utf8C1Shown("\xc2\x80\xc2\x9f\xc2"), "M-^@M-^_\xc2");
}

}  // namespace
