#include "ReceivedRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JprsReplySample.h"
#include "RecordJson.h"
#include "RegistryReplies.h"

namespace {

Record RecordOfReply(std::string reply, const std::string& host) {
    const std::vector<Received> received = {WhoisReceived(host, 43, std::move(reply), std::nullopt)};
    const std::vector<ServerContact> asked = {{ServerContact::Protocol::Whois, host, 43, {}, {}}};
    return RecordFromReceived("example-shop.jp", "example-shop.jp", received, asked);
}

// The .jp registry's table set is UTF-8, yet a JIS, EUC-JP or Shift_JIS copy of its reply is read
// by its bytes, and the reader finds in each what it finds in the UTF-8 one.
TEST(AnswerRecord, EveryJapaneseCodeOfAReplyGivesOneRecord) {
    const Record utf8 = RecordOfReply(std::string(JprsReplySample), "whois.jprs.jp");
    EXPECT_EQ(utf8.verdict, Verdict::Registered);
    ASSERT_TRUE(utf8.domain.has_value());
    EXPECT_EQ(utf8.domain->created, "2015-04-20");
    ASSERT_FALSE(utf8.contacts.empty());
    EXPECT_EQ(utf8.contacts[0].name, "例示商店株式会社");
    for (const char* code : {"ISO-2022-JP", "EUC-JP", "SHIFT_JIS"}) {
        SCOPED_TRACE(code);
        const Record copy = RecordOfReply(Encoded(JprsReplySample, code), "whois.jprs.jp");
        EXPECT_EQ(RecordJson(copy), RecordJson(utf8));
    }
}

}  // namespace
