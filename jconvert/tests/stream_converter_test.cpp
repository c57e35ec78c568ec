#include "byte_text.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "jconvert_stream.h"
#include "piece_split.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

struct StreamedConverter {
    const char* name;
    std::function<std::unique_ptr<TextStreamConverter>()> make;
    std::string (*whole)(const std::string&);
};

template <class Stream>
std::unique_ptr<TextStreamConverter> Make()
{
    return std::make_unique<Stream>();
}

const StreamedConverter Converters[] = {
    {"JisToShiftJis", Make<JisToShiftJisStream>, JisToShiftJis},
    {"EucToShiftJis", Make<EucToShiftJisStream>, EucToShiftJis},
    {"JisToEuc", Make<JisToEucStream>, JisToEuc},
    {"ShiftJisToEuc", Make<ShiftJisToEucStream>, ShiftJisToEuc},
    {"EucToJis", Make<EucToJisStream>, EucToJis},
    {"ShiftJisToJis", Make<ShiftJisToJisStream>, ShiftJisToJis},
};

// Each piece converted into a buffer of exactly PutBound bytes, so that AddressSanitizer sees
// any write past it.
std::string ConvertInPieces(TextStreamConverter& stream, const std::vector<std::string_view>& pieces)
{
    std::string result;
    for (const std::string_view piece : pieces) {
        const auto input = std::make_unique<char[]>(piece.size());
        std::copy(piece.begin(), piece.end(), input.get());
        const std::size_t bound = stream.PutBound(piece.size());
        const auto output = std::make_unique<char[]>(bound);
        const std::size_t written = stream.Put(input.get(), piece.size(), output.get());
        EXPECT_LE(written, bound);
        result.append(output.get(), written);
    }
    char tail[TextStreamConverter::FinishBound];
    result.append(tail, stream.Finish(tail));
    return result;
}

// The edges that a cut can fall into, each cut at every point.
TEST(TextStreamConverter, GivesTheWholeTextResultForEveryCutOfEachEdge)
{
    const char* const texts[] = {
        "41 1B 24 42 30 21 31 22 1B 28 42 41",  // JIS in and out of double-byte mode
        "1B 24 42 21",                          // an escape sequence and one byte, at the end
        "1B 24",                                // an escape sequence cut short by the end
        "1B 24 42 1B 28 42 41 42",              // two sequences back to back
        "8E B6 8E DE 8E CA 8E DF 8E",           // SS2 katakana, sound marks, a lone SS2
        "B6 DE CA DF B1 DE 41 B6",              // half-width katakana and their marks
        "A4 A2 41 B0 A1 A4",                    // EUC-JP pairs and a lone first byte
        "82 A0 41 88 9F 82",                    // Shift_JIS pairs and a lone lead byte
        "80 FF 8F A1 A1 A1 0A",
    };
    for (const StreamedConverter& converter : Converters) {
        for (const char* hex : texts) {
            const std::string text = Bytes(hex);
            const std::string expected = converter.whole(text);
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                for (std::size_t second = cut; second <= text.size(); ++second) {
                    const auto stream = converter.make();
                    EXPECT_EQ(Hex(ConvertInPieces(*stream, PiecesAt(text, {cut, second}))), Hex(expected))
                        << converter.name << " of " << hex << " cut at " << cut << " and " << second;
                }
            }
        }
    }
}

TEST(TextStreamConverter, GivesTheWholeTextResultOverRandomSplits)
{
    std::mt19937 random(13);
    for (const std::string& text : RandomTexts(0, 200, 1)) {
        for (const StreamedConverter& converter : Converters) {
            const std::string expected = converter.whole(text);
            const auto stream = converter.make();
            const std::vector<std::size_t> cuts = RandomCuts(text.size(), random);
            const std::string streamed = ConvertInPieces(*stream, PiecesAt(text, cuts));
            if (streamed != expected) {
                FAIL() << converter.name << " of " << Hex(text) << " in " << cuts.size() + 1 << " pieces\n want "
                       << Hex(expected) << "\n  got " << Hex(streamed);
            }
        }
    }
}

// The same on every fast path, skipped where the processor lacks it.
class TextStreamConverterPaths : public EachVectorPath {};

TEST_P(TextStreamConverterPaths, GivesTheWholeTextResultOverRandomSplits)
{
    std::mt19937 random(29);
    for (const std::string& text : RandomTexts(0, 200, 1)) {
        for (const StreamedConverter& converter : Converters) {
            const auto stream = converter.make();
            ASSERT_EQ(ConvertInPieces(*stream, PiecesAt(text, RandomCuts(text.size(), random))), converter.whole(text))
                << converter.name << " of " << Hex(text);
        }
    }
}
INSTANTIATE_EACH_VECTOR_PATH(TextStreamConverterPaths);

TEST(TextStreamConverter, TakesEmptyPiecesWithoutAnAddress)
{
    // A lead byte held across an empty piece.
    EucToShiftJisStream stream;
    std::string out;
    stream.Put(Bytes("41 A4"), out);
    char none[TextStreamConverter::FinishBound];
    EXPECT_EQ(stream.Put(nullptr, 0, none), 0u);
    stream.Put(Bytes("A2"), out);
    stream.Finish(out);
    EXPECT_EQ(Hex(out), Hex(EucToShiftJis(Bytes("41 A4 A2"))));
}

TEST(TextStreamConverter, StartsEachTextAfresh)
{
    // The first text ends in double-byte mode with a byte held; the second starts single-byte.
    for (const StreamedConverter& converter : Converters) {
        const auto stream = converter.make();
        const std::string first = Bytes("1B 24 42 30 21 A4 A2 8E B6 30");
        const std::string second = Bytes("41 A4 A2 30 21");
        EXPECT_EQ(ConvertInPieces(*stream, {first}), converter.whole(first)) << converter.name;
        EXPECT_EQ(ConvertInPieces(*stream, {second}), converter.whole(second)) << converter.name;
    }
}

TEST(TextStreamConverter, GrowsNoMoreThanItsBoundOnTheWorstText)
{
    // Single bytes alternating with double-byte characters, so that every step switches mode.
    std::string worst;
    for (int i = 0; i < 100; ++i) worst += Bytes("41 B1 41 A4 A2");
    for (const StreamedConverter& converter : Converters) {
        for (std::size_t size : {1, 2, 3, 7, 64, 499}) {
            std::vector<std::size_t> cuts;
            for (std::size_t at = size; at < worst.size(); at += size) cuts.push_back(at);
            const auto stream = converter.make();
            EXPECT_EQ(ConvertInPieces(*stream, PiecesAt(worst, cuts)), converter.whole(worst))
                << converter.name << " in pieces of " << size;
        }
    }
}

} // namespace
