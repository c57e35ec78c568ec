#pragma once

// Properties that every converter of the conversion unit shares, whatever its direction.

#include <algorithm>
#include <cstddef>
#include <string>

#include "FuzzCheck.h"

using Converter = std::string (*)(const std::string&);

// Converts twice: the two results must agree and the input must come back untouched.
inline std::string ConvertChecked(Converter convert, const std::string& text) {
    const std::string original = text;
    std::string converted = convert(text);
    FUZZ_CHECK(text == original);
    FUZZ_CHECK(convert(text) == converted);
    return converted;
}

// A position where a character is sure to start: right after two bytes that are characters of
// their own. Whether the first of them starts a character or ends a pair, the second starts one,
// and it takes nothing after it. The first such position from `from` on, or 0 when there is none.
template <typename IsSingle>
std::size_t CharacterStartFrom(const std::string& text, std::size_t from, IsSingle isSingle) {
    for (std::size_t cut = std::max<std::size_t>(from, 2); cut <= text.size(); ++cut)
        if (isSingle(ByteAt(text, cut - 2)) && isSingle(ByteAt(text, cut - 1))) return cut;
    return 0;
}

// The converters work front to back and carry nothing across a character start where the mode
// is single-byte, so the text may be cut there and converted in two halves.
inline void CheckCutAt(Converter convert, const std::string& text, std::size_t cut,
                       const std::string& converted) {
    FUZZ_CHECK(convert(text.substr(0, cut)) + convert(text.substr(cut)) == converted);
}

inline bool IsSevenBit(unsigned char byte) { return byte < 0x80; }

// Number of places where a byte below 0x80 and a byte from 0x80 up stand side by side. A
// converter into JIS changes its mode only where a character of the other kind starts, so it
// cannot write more mode changes than this plus one.
inline std::size_t SevenBitBoundaries(const std::string& text) {
    std::size_t boundaries = 0;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (IsSevenBit(ByteAt(text, i - 1)) != IsSevenBit(ByteAt(text, i))) ++boundaries;
    return boundaries;
}
