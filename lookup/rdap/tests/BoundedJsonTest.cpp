#include "BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

#include "RdapBootstrap.h"
#include "RdapRecord.h"

namespace {

std::string Nested(int levels, const char* open, const char* inner, const char* close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// An array of count values in all (the array itself included).
std::string ValuesInAll(std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 1; i < count; ++i) text += i == 1 ? "0" : ",0";
    return text + "]";
}

TEST(ParseBoundedJson, RefusesBeyondItsLimitsAndReadsUpToThem) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: read
    };
    const Case cases[] = {
        {"arrays 512 deep", Nested(512, "[", "", "]"), nullptr},
        {"arrays 513 deep", Nested(513, "[", "", "]"), "JSON nested deeper than 512 levels"},
        {"objects 512 deep", Nested(511, "{\"a\":", "{}", "}"), nullptr},
        {"objects 513 deep", Nested(512, "{\"a\":", "{}", "}"), "JSON nested deeper than 512 levels"},
        {"a deep opening never closed", std::string(16 << 20, '['), "JSON nested deeper than 512 levels"},
        {"500000 values", ValuesInAll(MaxJsonValues), nullptr},
        {"500001 values", ValuesInAll(MaxJsonValues + 1), "JSON of more than 500000 values"},
        {"member names count", "{" + std::string("\"s\":[") + ValuesInAll(MaxJsonValues - 1).substr(1) + "}",
         "JSON of more than 500000 values"},
        {"not JSON", "{\"a\":", "not JSON"},
        {"empty", "", "not JSON"},
        {"trailing bytes", "{} x", "not JSON"},
    };
    for (const Case& c : cases) {
        std::string error = "unset";
        std::optional<nlohmann::json> document = ParseBoundedJson(c.text, &error);
        EXPECT_EQ(document.has_value(), c.error == nullptr) << c.what;
        EXPECT_EQ(error, c.error ? c.error : "unset") << c.what;
    }
    EXPECT_FALSE(ParseBoundedJson("[", nullptr));  // no error wanted
}

TEST(ParseBoundedJson, EveryRdapReadingKeepsToTheLimits) {
    const std::string deep = "{\"objectClassName\":\"domain\",\"status\":" + Nested(600, "[", "", "]") + "}";
    EXPECT_EQ(ReadRdapRecord(deep).error, "JSON nested deeper than 512 levels");
    const std::string many =
        "{\"objectClassName\":\"domain\",\"status\":" + ValuesInAll(MaxJsonValues) + "}";
    EXPECT_EQ(ReadRdapRecord(many).error, "JSON of more than 500000 values");
    EXPECT_FALSE(ReadRdapError(deep).isJson);
    EXPECT_EQ(ReadRdapError(deep).text, "");
    EXPECT_FALSE(RdapBootstrap::Parse("{\"services\":" + Nested(600, "[", "", "]") + "}"));

    const RdapErrorDocument notFound = ReadRdapError(R"({"errorCode":404,"title":"Not Found"})");
    EXPECT_TRUE(notFound.isJson);
    EXPECT_EQ(notFound.text, "Not Found\n");
    EXPECT_TRUE(ReadRdapError("[]").isJson);
    EXPECT_FALSE(ReadRdapError("<html>").isJson);
}

std::string ManyEmptyObjects(std::size_t count) {
    std::string text = R"({"objectClassName":"domain","x":[)";
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    return text + "]}";
}

// 499,000 objects took minutes while the parent was rescanned at each one's end; a deadline far
// off only bounds the run, it is never meant to be met.
TEST(ParseBoundedJson, ManyObjectsAreReadInLinearTime) {
    const auto farOff = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string error;
    std::optional<nlohmann::json> document = ParseBoundedJson(ManyEmptyObjects(499000), &error, farOff);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ((*document)["x"].size(), 499000u);
    EXPECT_FALSE(ParseBoundedJson(ManyEmptyObjects(500000), &error, farOff));
    EXPECT_EQ(error, "JSON of more than 500000 values");
}

TEST(ParseBoundedJson, StopsOnceTheDeadlineHasPassed) {
    const auto passed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::string error;
    EXPECT_FALSE(ParseBoundedJson(ManyEmptyObjects(10000), &error, passed));
    EXPECT_EQ(error, "too slow to read within the time limit of the lookup");
    EXPECT_TRUE(ParseBoundedJson("{\"a\":[1,2]}", &error, passed)) << "a small document is read whole";
}

}  // namespace
