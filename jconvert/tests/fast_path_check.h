#pragma once

// Checks of the block-at-a-time fast paths: seeded random texts biased toward the bytes that
// stop a fast path, and runs of a converter in buffers of exactly the needed size, so that
// AddressSanitizer reports any byte read or written outside them.

#include "byte_text.h"
#include "src/vector_path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

template <class Into>
std::string ConvertInExactBuffers(Into into, std::size_t bound, const std::string& text)
{
    const auto input = std::make_unique<unsigned char[]>(text.size());
    std::memcpy(input.get(), text.data(), text.size());
    const auto output = std::make_unique<unsigned char[]>(bound);
    const std::size_t written = into(input.get(), text.size(), output.get());
    EXPECT_LE(written, bound);
    return std::string(reinterpret_cast<const char*>(output.get()), written);
}

// A text whose conversion fills its bound exactly, in exact buffers and as a std::string.
template <class Into, class Convert>
void ExpectToFillItsBound(Into into, std::size_t (*bound)(std::size_t), Convert convert, const std::string& text)
{
    const std::string converted = ConvertInExactBuffers(into, bound(text.size()), text);
    EXPECT_EQ(converted.size(), bound(text.size()));
    EXPECT_EQ(converted, convert(text));
}

// Texts built from pieces: ASCII runs, line ends, escape sequences, runs of double-byte
// characters of each code, SS2 katakana, single odd bytes and plain noise. Each mix
// weighs the pieces differently.
class RandomTextMaker {
public:
    enum Mix { WhoisLike, Dense, Noise, LongRuns, Undecided, MixCount };

    explicit RandomTextMaker(unsigned seed) : random_(seed) {}

    std::string Make(std::size_t length, Mix mix)
    {
        std::discrete_distribution<int> piece(Weights(mix).begin(), Weights(mix).end());
        std::string text;
        while (text.size() < length) {
            AppendPiece(text, static_cast<Piece>(piece(random_)), mix == LongRuns ? 200 : 40);
        }
        text.resize(length);
        return text;
    }

private:
    enum Piece {
        AsciiRun, LineEnd, Escape, SingleByteEscape, EucRun, ShiftJisRun, AmbiguousPairs,
        Ss2Kana, HalfWidthKana, OddByte, HighByte, AnyByte, PieceCount
    };

    static const std::vector<double>& Weights(Mix mix)
    {
        static const std::vector<double> weights[MixCount] = {
            // Ascii Line Esc 1Esc Euc Sjis Amb Ss2 Kana Odd High Any
            {8, 2, 2, 1, 2, 2, 1, 1, 1, 1, 1, 0},
            {1, 1, 3, 1, 1, 1, 1, 2, 2, 4, 3, 2},
            {0, 1, 1, 0, 0, 0, 0, 1, 0, 2, 4, 6},
            {4, 1, 1, 1, 4, 4, 1, 1, 1, 1, 0, 0},
            {6, 2, 0, 2, 0, 0, 3, 1, 0, 0, 0, 0},
        };
        return weights[mix];
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    char Byte(int low, int high) { return static_cast<char>(Uniform(low, high)); }

    void AppendPiece(std::string& text, Piece piece, int longestRun)
    {
        static const char* const escapes[] = {"\x1B$B", "\x1B$@", "\x1B(B", "\x1B(J", "\x1B(I", "\x1B$(D", "\x1BN"};
        static const char oddBytes[] = {0x1B, char(0x8E), char(0x8F), char(0x80), char(0xA0), char(0xFF),
                                        char(0xDE), char(0xDF), 0x00, 0x07, 0x24, 0x28, 0x40, 0x42,
                                        0x4A, 0x0E, 0x0F, 0x0D, 0x0A};
        switch (piece) {
        case AsciiRun:
            for (int n = Uniform(1, longestRun); n > 0; --n) text += Byte(0x20, 0x7E);
            break;
        case LineEnd:
            text += Uniform(0, 2) == 0 ? "\n" : "\r\n";
            break;
        case Escape:
            text += escapes[Uniform(0, 6)];
            break;
        case SingleByteEscape:
            text += Uniform(0, 1) == 0 ? "\x1B(B" : "\x1B(J";
            break;
        case EucRun:
            for (int n = Uniform(1, longestRun / 2); n > 0; --n) text += {Byte(0xA1, 0xFE), Byte(0xA1, 0xFE)};
            break;
        case ShiftJisRun:
            for (int n = Uniform(1, longestRun / 2); n > 0; --n) {
                const char lead = Uniform(0, 9) == 0 ? Byte(0x80, 0xFF) : Uniform(0, 2) == 0 ? Byte(0xE0, 0xEF) : Byte(0x81, 0x9F);
                text += {lead, Byte(0x40, 0xFC)};
            }
            break;
        case AmbiguousPairs:
            for (int n = Uniform(1, 4); n > 0; --n) text += {Byte(0xA1, 0xDF), Byte(0xA1, 0xDF)};
            break;
        case Ss2Kana:
            text += {char(0x8E), Byte(0xA1, 0xDF)};
            if (Uniform(0, 2) == 0) text += {char(0x8E), Byte(0xDE, 0xDF)};
            break;
        case HalfWidthKana:
            for (int n = Uniform(1, 8); n > 0; --n) text += Uniform(0, 3) == 0 ? Byte(0xDE, 0xDF) : Byte(0xA1, 0xDF);
            break;
        case OddByte:
            text += oddBytes[Uniform(0, sizeof oddBytes - 1)];
            break;
        case HighByte:
            text += Byte(0x80, 0xFF);
            break;
        case AnyByte:
        case PieceCount:
            text += Byte(0x00, 0xFF);
            break;
        }
    }

    std::mt19937 random_;
};

// Texts of every length from shortest to longest, in every mix, from a few seeds.
inline std::vector<std::string> RandomTexts(std::size_t shortest = 0, std::size_t longest = 300, unsigned seeds = 3)
{
    std::vector<std::string> texts;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        RandomTextMaker maker(seed);
        for (std::size_t length = shortest; length <= longest; ++length) {
            for (int mix = 0; mix < RandomTextMaker::MixCount; ++mix) {
                texts.push_back(maker.Make(length, static_cast<RandomTextMaker::Mix>(mix)));
            }
        }
    }
    return texts;
}

// Converts every random text through the raw buffer form (in exact buffers) and through the
// std::string form, and compares both with the byte-by-byte reference.
template <class Into, class Convert, class Reference>
void ExpectReferenceResults(Into into, std::size_t (*bound)(std::size_t), Convert convert, Reference reference)
{
    for (const std::string& text : RandomTexts()) {
        const std::string expected = reference(text);
        const std::string exact = ConvertInExactBuffers(into, bound(text.size()), text);
        const std::string converted = convert(text);
        if (exact != expected || converted != expected) {
            FAIL() << "from " << Hex(text) << "\n want " << Hex(expected) << "\n  got " << Hex(exact)
                   << "\n  and " << Hex(converted);
        }
    }
}

namespace jconvert::detail {
// The path's name in GoogleTest's messages.
inline void PrintTo(VectorPath path, std::ostream* out)
{
    *out << (path == VectorPath::Avx512 ? "AVX-512" : path == VectorPath::Avx2 ? "AVX2" : "SSE2");
}
} // namespace jconvert::detail

// A test run once on each instruction set of the fast paths, skipped where the processor lacks
// it; afterwards the converters go back to the path chosen at start-up.
class EachVectorPath : public testing::TestWithParam<jconvert::detail::VectorPath> {
protected:
    void SetUp() override
    {
        if (!jconvert::detail::UseVectorPath(GetParam())) {
            GTEST_SKIP() << "this processor has no " << PathName(GetParam());
        }
    }

    void TearDown() override { jconvert::detail::UseVectorPath(jconvert::detail::BestVectorPath()); }

public:
    static const char* PathName(jconvert::detail::VectorPath path)
    {
        using jconvert::detail::VectorPath;
        return path == VectorPath::Avx512 ? "AVX512_BW_VBMI2" : path == VectorPath::Avx2 ? "AVX2" : "SSE2";
    }
};

#define INSTANTIATE_EACH_VECTOR_PATH(Suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                                   \
                             testing::Values(jconvert::detail::VectorPath::Sse2,                          \
                                             jconvert::detail::VectorPath::Avx2,                          \
                                             jconvert::detail::VectorPath::Avx512),                       \
                             [](const auto& info) { return std::string(EachVectorPath::PathName(info.param)); })
