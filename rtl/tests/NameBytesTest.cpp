#include "NameBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HasControlByte, EveryC0ByteAndDelete) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string name = std::string("example") + static_cast<char>(byte) + ".jp";
        EXPECT_EQ(HasControlByte(name), byte < 0x20 || byte == 0x7F) << byte;
    }
    EXPECT_TRUE(HasControlByte(std::string("::\0AS2500", 9)));
    EXPECT_FALSE(HasControlByte(""));
    EXPECT_FALSE(HasControlByte("日本語.jp"));
}

TEST(HasC1Control, ByTheCharacterSetTheNameIsIn) {
    struct Case {
        const char* what;
        std::string name;
        bool c1;
    };
    const Case cases[] = {
        {"ASCII", "example.jp", false},
        {"UTF-8 Japanese", "日本語.jp", false},
        {"U+009B as UTF-8", "exa\xc2\x9bmple.jp", true},
        {"U+0080 and U+009F", "\xc2\x80.jp", true},
        {"U+00A0 is no control", "a\xc2\xa0" "b", false},
        {"a raw CSI byte", "\x9b" "2J.example.jp", true},
        {"raw 0x80", "a\x80", true},
        {"EUC-JP Japanese", "\xc6\xfc\xcb\xdc.jp", false},
        {"EUC-JP half-width katakana (SS2)", "\x8e\xb1.jp", false},
        {"EUC-JP JIS X 0212 (SS3)", "\x8f\xb0\xa1.jp", false},
        {"a bare SS2 at the end", "a\x8e", true},
        {"EUC-JP text with a CSI", "\xc6\xfc\x9b\xcb\xdc", true},
        {"Latin-1 with NEL", "caf\xe9\x85", true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasC1Control(c.name), c.c1) << c.what;
}

TEST(IsUtf8, WellFormedOnly) {
    EXPECT_TRUE(IsUtf8("日本語"));
    EXPECT_TRUE(IsUtf8("\xf4\x8f\xbf\xbf"));
    EXPECT_FALSE(IsUtf8("\xc0\xaf"));          // overlong
    EXPECT_FALSE(IsUtf8("\xed\xa0\x80"));      // a surrogate
    EXPECT_FALSE(IsUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(IsUtf8("\xe6\x97"));          // cut
}

}  // namespace
