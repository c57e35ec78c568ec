#include "byte_text.h"
#include "fast_path_check.h"
#include "jconvert.h"
#include "jconvert_stream.h"
#include "piece_split.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Feeds the pieces; wherever the detector says Decided, its code must be that of the whole
// text, which starts with the bytes read so far. Returns the code after the last piece.
TTextCode DetectInPieces(const std::string& text, const std::vector<std::string_view>& pieces)
{
    const TTextCode whole = DetectTextCode(text);
    TextCodeDetector detector;
    for (const std::string_view piece : pieces) {
        detector.Put(piece);
        if (detector.Decided()) {
            EXPECT_EQ(detector.Code(), whole) << "decided early on " << Hex(text);
        }
    }
    return detector.Code();
}

TEST(TextCodeDetector, GivesDetectTextCodeOverRandomSplits)
{
    std::mt19937 random(7);
    for (const std::string& text : RandomTexts(0, 300, 1)) {
        const TTextCode expected = DetectTextCode(text);
        const std::vector<std::size_t> cuts = RandomCuts(text.size(), random);
        ASSERT_EQ(DetectInPieces(text, PiecesAt(text, cuts)), expected) << Hex(text);
    }
}

TEST(TextCodeDetector, GivesDetectTextCodeForEveryCutOfEachEdge)
{
    const std::string ascii = Repeated('a', 600);
    const std::string texts[] = {
        Bytes("41 1B 24 42 41"),          // JIS
        Bytes("41 1B 24 42") + Repeated('a', 40),  // decided by held bytes, a long piece after
        Bytes("41 1B 24 40"),             // the older JIS, decided by the third byte
        Bytes("41 1B 24 41 1B 24"),       // a sequence that decides nothing, one cut short
        Bytes("B0 E1 41 42 FD"),          // the look-ahead after a pair, decided by 0xFD
        Bytes("B0 E1 41 42 30 FD"),       // the look-ahead ended by 0x30, 0xFD a step of its own
        Bytes("B0 E1 41 42"),             // the look-ahead running into the end
        Bytes("8E B1 8E"),                // SS2 katakana, undecided
        Bytes("41 00"),                   // a binary byte at the end is not looked at
        Bytes("41 00 41"),
        ascii + Bytes("A4 A2 F0 A1"),     // EUC-JP past the binary scan
        ascii.substr(0, 510) + Bytes("00 1B 24 42 00"),
    };
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (std::size_t second : {cut, cut + 1, cut + 2, text.size()}) {
                if (second > text.size()) continue;
                EXPECT_EQ(DetectInPieces(text, PiecesAt(text, {cut, second})), DetectTextCode(text))
                    << Hex(text.substr(0, 40)) << " cut at " << cut << " and " << second;
            }
        }
    }
}

TEST(TextCodeDetector, IsDecidedOnlyWhenNoLaterByteCanChangeTheCode)
{
    struct Case {
        std::string text;
        bool decided;
    };
    const std::string ascii = Repeated('a', BinaryScanLimit);
    const Case cases[] = {
        {ascii, false},                                   // an ESC $ B may still come
        {ascii + Bytes("1B 24 42"), true},
        {Bytes("1B 24 42"), false},                       // a binary byte may still come
        {Bytes("1B 24 42") + ascii, true},
        {Bytes("41 00"), false},                          // binary only if a byte follows
        {Bytes("41 00 41"), true},
        {ascii + Bytes("B0 B1"), false},                  // EUC-JP or Shift_JIS
        {ascii + Bytes("B0 E1 41"), false},               // inside the look-ahead
        {ascii + Bytes("B0 E1 41 FD"), true},
        {ascii + Bytes("82"), false},                     // the second byte is still to come
    };
    for (const Case& test : cases) {
        TextCodeDetector detector;
        detector.Put(test.text);
        EXPECT_EQ(detector.Decided(), test.decided) << Hex(test.text.substr(test.text.size() > 8 ? test.text.size() - 8 : 0));
        EXPECT_EQ(detector.Code(), DetectTextCode(test.text));
        EXPECT_EQ(detector.Length(), test.text.size());
    }
}

TEST(TextCodeDetector, TakesEmptyPiecesWithoutAnAddress)
{
    TextCodeDetector detector;
    detector.Put(Bytes("A4 A2 1B"));
    detector.Put(nullptr, 0);
    detector.Put(Bytes("24 42"));
    EXPECT_EQ(detector.Code(), tcJis);
    EXPECT_EQ(detector.Length(), 5u);
}

TEST(TextCodeDetector, IgnoresPiecesOnceDecided)
{
    TextCodeDetector detector;
    detector.Put(Bytes("1B 24 42") + Repeated('a', BinaryScanLimit));
    ASSERT_TRUE(detector.Decided());
    detector.Put(Bytes("00 00 A4 A2"));
    EXPECT_EQ(detector.Code(), tcJis);
    EXPECT_EQ(detector.Length(), 3 + BinaryScanLimit + 4);
}

} // namespace
