#include "StrippedJisEscapes.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// A JIS X 0208 pair: a first byte of rows 1-84 (0x21-0x74), a second of 0x21-0x7E.
bool IsPair(char first, char second) {
    const auto a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second);
    return a >= 0x21 && a <= 0x74 && b >= 0x21 && b <= 0x7e;
}

bool IsClose(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == '(' && (text[at + 1] == 'B' || text[at + 1] == 'J');
}

}  // namespace

bool RestoreStrippedJisEscapes(std::string& reply) {
    for (char c : reply) {
        if (c == '\x1b' || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    constexpr std::size_t kLeastPairs = 2;
    struct Run {
        std::size_t open, close;  // where "$B" and "(B" start
    };
    std::vector<Run> runs;
    const std::string_view text = reply;
    for (std::size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
        if (at + 1 >= text.size() || (text[at + 1] != 'B' && text[at + 1] != '@')) continue;
        std::size_t end = at + 2, pairs = 0;
        // "(B" may itself be a pair ('(' is 0x28): a close that ends the run is taken first.
        while (end + 1 < text.size() && !IsClose(text, end) && IsPair(text[end], text[end + 1])) {
            end += 2;
            ++pairs;
        }
        if (pairs < kLeastPairs || !IsClose(text, end)) continue;
        runs.push_back({at, end});
        at = end + 1;
    }
    if (runs.empty()) return false;
    std::string out;
    out.reserve(reply.size() + 2 * runs.size());
    std::size_t from = 0;
    for (const Run& run : runs) {
        out.append(reply, from, run.open - from);
        out += '\x1b';
        out.append(reply, run.open, run.close - run.open);
        out += '\x1b';
        from = run.close;
    }
    out.append(reply, from, std::string::npos);
    reply = std::move(out);
    return true;
}
