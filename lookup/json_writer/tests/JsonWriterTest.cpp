#include "JsonWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

namespace {

std::string Written(std::string_view text, JsonWriter::Escaping escaping) {
    JsonWriter json(escaping);
    json.String(text);
    return json.Take();
}

TEST(JsonWriter, TextsAreEscapedEachWayAsDocumented) {
    struct Case {
        std::string text, utf8, ascii;
    };
    const Case cases[] = {
        {"plain", "\"plain\"", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\"", "\"\\n\\r\\t\""},
        {"\b\f\x01\x1f\x7f", "\"\\u0008\\u000c\\u0001\\u001f\\u007f\"", "\"\\b\\f\\u0001\\u001f\\u007f\""},
        {"\xC2\x85\xC2\x9F", "\"\\u0085\\u009f\"", "\"\\u0085\\u009f\""},
        {"\xC2\xA0\xC3\xA9", "\"\xC2\xA0\xC3\xA9\"", "\"\\u00a0\\u00e9\""},
        {"\xE6\x97\xA5", "\"\xE6\x97\xA5\"", "\"\\u65e5\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", "\"\\ud83d\\ude00\""},
        // Malformed: each maximal subpart becomes one U+FFFD, an ASCII byte after it stays.
        {"\xE6\x97" "A", "\"\xEF\xBF\xBD" "A\"", "\"\\ufffdA\""},
        {"\xFF\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "\"\\ufffd\\ufffd\\ufffd\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "\"\\ufffd\\ufffd\\ufffd\""},
        {"x\xF0\x9F\x98", "\"x\xEF\xBF\xBD\"", "\"x\\ufffd\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.text, JsonWriter::Escaping::Utf8), c.utf8) << c.utf8;
        EXPECT_EQ(Written(c.text, JsonWriter::Escaping::Ascii), c.ascii) << c.ascii;
    }
}

// The ASCII escaping is byte for byte what nlohmann's dump writes with ensure_ascii and
// replacement, which the tool's store output used before; the UTF-8 one parses back to the
// repaired text. Random bytes weighted toward the awkward ones.
TEST(JsonWriter, AnyBytesGiveTheSameLineAsBefore) {
    std::mt19937 random(29);
    const unsigned char awkward[] = {0x00, 0x08, 0x0C, 0x1F, '"', '\\', 0x7F, 0x80, 0x9F, 0xA0, 0xBF,
                                     0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = random() % 12;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(random() % 3 == 0 ? awkward[random() % sizeof awkward] : random() % 256);
        const std::string ascii = Written(text, JsonWriter::Escaping::Ascii);
        ASSERT_EQ(ascii, nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        const std::string utf8 = Written(text, JsonWriter::Escaping::Utf8);
        ASSERT_EQ(nlohmann::json::parse(utf8), nlohmann::json::parse(ascii));
        for (char c : utf8) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    }
}

TEST(JsonWriter, ValuesAndMembersAreSeparatedWhereverTheyAre) {
    JsonWriter json;
    json.BeginObject();
    json.Key("a");
    json.BeginArray();
    json.Number(-12);
    json.Bool(true);
    json.Null();
    json.BeginObject();
    json.EndObject();
    json.Json("{\"x\":1}");
    json.EndArray();
    json.Member("left_out", "");
    json.Member("none", std::vector<std::string>{});
    json.Member("missing", std::optional<std::uint32_t>());
    json.Member("n", std::optional<std::uint32_t>(4294967295u));
    json.Member("list", std::vector<std::string>{"p", "q"});
    json.OutsideKey("k\n");
    json.String("v");
    json.EndObject();
    json.LineBreak();
    json.BeginObject();
    json.EndObject();
    json.LineBreak();
    EXPECT_EQ(json.Text(), "{\"a\":[-12,true,null,{},{\"x\":1}],\"n\":4294967295,\"list\":[\"p\",\"q\"],\"k\\n\":\"v\"}\n{}\n");
}

TEST(JsonWriter, AReopenedObjectTakesMembersAtItsEnd) {
    for (const auto& [object, after] : {std::pair<std::string, std::string>{"{\"a\":1}", "{\"a\":1,\"b\":true}"},
                                        {"{}", "{\"b\":true}"}}) {
        JsonWriter json = JsonWriter::Reopened(object, JsonWriter::Escaping::Ascii);
        json.Key("b");
        json.Bool(true);
        json.EndObject();
        EXPECT_EQ(json.Text(), after);
    }
}

}  // namespace
