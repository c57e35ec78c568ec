#pragma once

// Splits of a text into pieces for the streaming tests: at given cuts, or at seeded random
// points with empty and one-byte pieces among them.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The pieces between the cuts, in order; cuts ascend and may repeat (an empty piece).
inline std::vector<std::string_view> PiecesAt(std::string_view text, const std::vector<std::size_t>& cuts)
{
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        pieces.push_back(text.substr(from, cut - from));
        from = cut;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// Pieces mostly shorter than a few vector blocks, some empty, from a seeded generator.
inline std::vector<std::size_t> RandomCuts(std::size_t length, std::mt19937& random)
{
    std::vector<std::size_t> cuts;
    std::uniform_int_distribution<int> kind(0, 9);
    std::size_t at = 0;
    while (true) {
        const int k = kind(random);
        const std::size_t step = k == 0 ? 0 : k <= 4 ? static_cast<std::size_t>(k) : std::uniform_int_distribution<std::size_t>(5, 150)(random);
        if (at + step >= length) {
            return cuts;
        }
        at += step;
        cuts.push_back(at);
    }
}
