#include "TrimmedText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_literals;

TEST(TrimmedText, EachBlankSetTrimsItsOwnBytesOnly) {
    struct Case {
        std::string_view text;
        BlankTest isBlank;
        std::string_view trimmed;
    };
    const std::string withNul = " \x01\0a b\x1f "s;
    const Case cases[] = {
        {"  Registrar:  x \t\r", IsLineBlank, "Registrar:  x"},
        {"\tx\r\n", IsLineBlank, "x\r\n"},  // LF is no blank within a line
        {"\tx\r\n", IsAsciiSpace, "x"},
        {"\t x \r", IsSpaceOrTab, "x \r"},
        {withNul, IsSpaceOrControl, "a b"},
        {"\xA0x\x81\x40", IsSpaceOrControl, "\xA0x\x81\x40"},  // bytes above 0x7F stay
        {" \t\r ", IsLineBlank, ""},
        {"", IsAsciiSpace, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Trimmed(c.text, c.isBlank), c.trimmed) << c.text;
    EXPECT_EQ(Trimmed(" x\r"), "x");  // a line's blanks unless told
}

TEST(TrimmedText, OneEndOnly) {
    EXPECT_EQ(TrimmedFront(" \tx \t"), "x \t");
    EXPECT_EQ(TrimmedBack(" \tx \t"), " \tx");
    static_assert(Trimmed("  x  ") == "x");
}

}  // namespace
