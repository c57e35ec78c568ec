#include "IconvHandle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace {

std::optional<IconvSubstitute> GiveUp(std::string_view) { return std::nullopt; }

TEST(ThreadIconv, OneConverterASetPairAThread) {
    const IconvHandle& first = ThreadIconv("UTF-8", "ISO-2022-JP-2");
    EXPECT_TRUE(first.Valid());
    EXPECT_EQ(&ThreadIconv("UTF-8", "ISO-2022-JP-2"), &first);
    EXPECT_NE(&ThreadIconv("UTF-8", "EUC-JP"), &first);
    EXPECT_FALSE(ThreadIconv("UTF-8", "NO-SUCH-SET").Valid());

    const IconvHandle* other = nullptr;
    std::thread([&] { other = &ThreadIconv("UTF-8", "ISO-2022-JP-2"); }).join();
    EXPECT_NE(other, &first);
}

// A text that stops inside a double-byte run leaves the kept converter in that state; the next
// text starts afresh, its ASCII read as ASCII.
TEST(ThreadIconv, EachTextStartsInTheInitialState) {
    const IconvHandle& jis = ThreadIconv("UTF-8", "ISO-2022-JP-2");
    EXPECT_EQ(jis.Convert("\x1b$BF|\xff", GiveUp), std::nullopt);
    EXPECT_EQ(jis.Convert("F|K\\", GiveUp), "F|K\\");
    EXPECT_EQ(ConvertKeepingAscii("UTF-8", "ISO-2022-JP-2", "\x1b$BF|K\\", GiveUp), "日本");
    EXPECT_EQ(ConvertKeepingAscii("UTF-8", "ISO-2022-JP-2", "F|", GiveUp), "F|");
}

}  // namespace
