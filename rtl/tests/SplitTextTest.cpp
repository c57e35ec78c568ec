#include "SplitText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(SplitText, EveryPieceBetweenSeparators) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitText("a\tb\tc", '\t'), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitText("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(SplitText(",a,", ','), (Pieces{"", "a", ""}));
    EXPECT_EQ(SplitText("abc", ','), (Pieces{"abc"}));
    EXPECT_EQ(SplitText(",", ','), (Pieces{"", ""}));
    EXPECT_TRUE(SplitText("", ',').empty());
}

TEST(SplitText, PiecesAsStrings) {
    const std::string text = "one\ntwo";
    const std::vector<std::string> pieces = SplitText<std::string>(text, '\n');
    EXPECT_EQ(pieces, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
