#pragma once

// A text cut at every separator: "a,,b" gives "a", "" and "b", "a," gives "a" and "", and an
// empty text no piece at all. The pieces are views into the text, or strings made of them.

#include <string>
#include <string_view>
#include <vector>

template <typename Piece = std::string_view>
std::vector<Piece> SplitText(std::string_view text, char separator) {
    std::vector<Piece> pieces;
    if (text.empty()) return pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}
