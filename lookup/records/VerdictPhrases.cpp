/*
 * Finds which verdict phrase, if any, a reply line states. Each line is normalised, then scanned
 * once by an Aho-Corasick automaton built over every phrase's fixed piece. That piece is the text
 * before {name}, or the text after it when the phrase opens with {name}. Each hit is checked
 * against the phrase's match mode and where the name stands, and the longest passing phrase wins.
 * The automaton is built on first use in a function-local static and then only read.
 */
#include "VerdictPhrases.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "AsciiCase.h"
#include "TrimmedText.h"
#include "VocabularyTables.h"

using vocabulary::PhraseMatch;
using vocabulary::PhraseRow;

namespace {

constexpr std::string_view kPlaceholder = "{name}";


// Leading blanks, %, *, > and # are skipped in any mix. A blank run becomes one space only when a
// non-blank follows, so no trailing space is ever written. Trailing '.', '!' and ' ' are then
// popped repeatedly: "% Done. ! " gives "done".
void Normalize(std::string_view line, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size() && (IsLineBlank(line[i]) || line[i] == '%' || line[i] == '*' || line[i] == '>' || line[i] == '#')) ++i;
    bool blank = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (IsLineBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += AsciiLower(c);
    }
    while (!out.empty() && (out.back() == '.' || out.back() == '!' || out.back() == ' ')) out.pop_back();
}

// One phrase as the automaton knows it: the fixed text before {name} (or, when none comes before
// it, the text after it) is what is searched; the rest is checked where that is found.
struct Pattern {
    const PhraseRow* row;
    std::string_view head;  // before {name}, or the whole phrase
    std::string_view tail;  // after {name}
    // True when the phrase holds {name}; only the first {name} is split out, and any later one
    // stays literal in the tail.
    bool placeholder;
    bool headIsSearched;  // false when head is empty and tail is what the automaton finds
};

// Aho-Corasick over the phrases' searched pieces: one pass over a line finds every piece in it.
class Automaton {
public:
    Automaton() {
        for (const auto& row : vocabulary::VerdictPhraseRows()) {
            // A phrase without {name} is searched whole as its head.
            Pattern p{&row, row.normalized, {}, false, true};
            if (std::size_t at = row.normalized.find(kPlaceholder); at != std::string_view::npos) {
                p.placeholder = true;
                p.head = row.normalized.substr(0, at);
                p.tail = row.normalized.substr(at + kPlaceholder.size());
                // "{name} is reserved" has an empty head, so its tail " is reserved" is what gets
                // searched.
                p.headIsSearched = !p.head.empty();
            }
            patterns_.push_back(p);
        }
        // The trie, its edges kept in a map while it is built.
        std::vector<std::map<unsigned char, int>> edges(1);
        std::vector<std::vector<int>> ends(1);
        for (std::size_t id = 0; id < patterns_.size(); ++id) {
            // A piece that is empty ends at the root, and Scan never reports a root end because
            // its output loop needs out > 0.
            const std::string_view piece = patterns_[id].headIsSearched ? patterns_[id].head : patterns_[id].tail;
            int node = 0;
            for (unsigned char c : piece) {
                auto it = edges[std::size_t(node)].find(c);
                if (it == edges[std::size_t(node)].end()) {
                    // New nodes are appended, so edges and ends grow in step and a parent's id is
                    // always below its children's.
                    const int next = int(edges.size());
                    edges[std::size_t(node)].emplace(c, next);
                    edges.emplace_back();
                    ends.emplace_back();
                    node = next;
                } else {
                    node = it->second;
                }
            }
            // Phrases with the same piece share one end node and are all reported there.
            ends[std::size_t(node)].push_back(int(id));
        }
        // Failure and output links, breadth first; then the edges flattened, sorted by byte.
        nodes_.resize(edges.size());
        // Breadth-first order sets a node's failure link before any of its children are visited.
        // The root's children fail to the root.
        std::vector<int> queue{0};
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const int node = queue[q];
            for (const auto& [c, child] : edges[std::size_t(node)]) {
                int fail = 0;
                // The failure link is the deepest node reached by following the parent's failure
                // chain to one with an edge on c; if none has it, it is the root.
                if (node != 0) {
                    int f = nodes_[std::size_t(node)].fail;
                    for (;;) {
                        auto it = edges[std::size_t(f)].find(c);
                        if (it != edges[std::size_t(f)].end()) {
                            fail = it->second;
                            break;
                        }
                        if (f == 0) break;
                        f = nodes_[std::size_t(f)].fail;
                    }
                }
                Node& n = nodes_[std::size_t(child)];
                n.fail = fail;
                // If the failure node itself ends a piece, it is the output link; otherwise its
                // output link is reused. That link is already set because the failure node is
                // shallower.
                n.output = ends[std::size_t(fail)].empty() ? nodes_[std::size_t(fail)].output : fail;
                queue.push_back(child);
            }
        }
        // std::map iterates bytes in ascending order, so each node's slice of edgeBytes_ is
        // sorted, which Step's lower_bound relies on.
        for (std::size_t n = 0; n < edges.size(); ++n) {
            nodes_[n].firstEdge = std::uint32_t(edgeBytes_.size());
            for (const auto& [c, child] : edges[n]) {
                edgeBytes_.push_back(c);
                edgeTargets_.push_back(child);
            }
            nodes_[n].edgeCount = std::uint32_t(edges[n].size());
            nodes_[n].firstEnd = std::uint32_t(endIds_.size());
            endIds_.insert(endIds_.end(), ends[n].begin(), ends[n].end());
            nodes_[n].endCount = std::uint32_t(ends[n].size());
        }
        // A byte with no root edge maps to 0, so the scan stays at the root rather than getting
        // -1.
        rootStep_.fill(0);
        for (const auto& [c, child] : edges[0]) rootStep_[c] = child;
    }

    // Calls hit(pattern, start, end) for every piece found in text.
    template <typename Hit>
    void Scan(std::string_view text, Hit&& hit) const {
        int node = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            for (;;) {
                // Step gives -1 when there is no edge, and the failure links are then followed. At
                // the root, rootStep_ always gives a node, so the loop ends there.
                const int next = Step(node, c);
                if (next >= 0) {
                    node = next;
                    break;
                }
                if (node == 0) break;
                node = nodes_[std::size_t(node)].fail;
            }
            // Reports the pieces that end at this node, then those down the output chain.
            for (int out = nodes_[std::size_t(node)].endCount ? node : nodes_[std::size_t(node)].output; out > 0;
                 out = nodes_[std::size_t(out)].output) {
                const Node& n = nodes_[std::size_t(out)];
                for (std::uint32_t k = 0; k < n.endCount; ++k) {
                    const Pattern& p = patterns_[std::size_t(endIds_[n.firstEnd + k])];
                    const std::size_t length = p.headIsSearched ? p.head.size() : p.tail.size();
                    // The hit spans the piece: a 13-byte piece whose last byte is at i = 12 gives
                    // [0, 13).
                    hit(p, i + 1 - length, i + 1);
                }
            }
        }
    }

private:
    struct Node {
        int fail = 0;
        int output = 0;  // the nearest node down the failure links where a piece ends; 0 for none
        std::uint32_t firstEdge = 0, edgeCount = 0, firstEnd = 0, endCount = 0;
    };

    // The root uses the 256-entry table; other nodes binary-search their own sorted edge slice.
    int Step(int node, unsigned char c) const {
        if (node == 0) return rootStep_[c];
        const Node& n = nodes_[std::size_t(node)];
        const auto begin = edgeBytes_.begin() + n.firstEdge, end = begin + n.edgeCount;
        const auto it = std::lower_bound(begin, end, c);
        return it != end && *it == c ? edgeTargets_[std::size_t(it - edgeBytes_.begin())] : -1;
    }

    std::vector<Pattern> patterns_;
    std::vector<Node> nodes_;
    std::vector<unsigned char> edgeBytes_;
    std::vector<int> edgeTargets_;
    std::vector<int> endIds_;
    std::array<int, 256> rootStep_{};  // most bytes of a line leave the root at once
};

const Automaton& TheAutomaton() {
    static const Automaton automaton;
    return automaton;
}

// One word holding a dot and not starting with one: "example.com" passes, while ".com" and
// "localhost" fail.
bool IsNameWord(std::string_view word) {
    return !word.empty() && word.find(' ') == std::string_view::npos && word.find('.') != std::string_view::npos &&
           word.front() != '.';
}

// Does {name} stand at [at, ...) followed by the tail, as the phrase's match wants? asked is
// normalised; empty means any one word with a dot.
bool NameAndTail(std::string_view line, std::size_t at, const Pattern& p, std::string_view asked) {
    const std::string_view rest = line.substr(at);
    std::size_t nameLength = 0;
    // With an asked name, it must follow literally. A final dot after it is also taken when the
    // tail comes after the dot and not right after the name. For "example.com." followed by a
    // quote tail, the name length becomes 12.
    if (!asked.empty()) {
        if (rest.substr(0, asked.size()) != asked) return false;
        nameLength = asked.size();
        if (rest.size() > nameLength && rest[nameLength] == '.' && rest.substr(nameLength + 1, p.tail.size()) == p.tail &&
            rest.substr(nameLength, p.tail.size()) != p.tail) {
            ++nameLength;  // the name written with its final dot
        }
    } else if (p.row->match == PhraseMatch::Line) {
        if (rest.size() < p.tail.size() || rest.substr(rest.size() - p.tail.size()) != p.tail) return false;
        nameLength = rest.size() - p.tail.size();
    } else if (p.tail.empty()) {
        nameLength = std::min(rest.find(' '), rest.size());
    } else {
        // Otherwise the name ends at the first occurrence of the tail.
        nameLength = rest.find(p.tail);
        if (nameLength == std::string_view::npos) return false;
    }
    if (asked.empty() && !IsNameWord(rest.substr(0, nameLength))) return false;
    const std::string_view after = rest.substr(nameLength);
    // "example.com" is not the start of "example.com.au".
    auto nameByte = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    // For "example.com.au is reserved", the name "example.com" is followed by '.', which rejects
    // it. This check is skipped when the tail itself starts with a name byte.
    if (!after.empty() && nameByte(after.front()) && (p.tail.empty() || !nameByte(p.tail.front()))) return false;
    // Line mode needs the tail to be all that remains; the other modes need it only to come next.
    if (p.row->match == PhraseMatch::Line) return after == p.tail;
    return after.substr(0, p.tail.size()) == p.tail;
}

// Where a name that ends at `end` starts, for a phrase that begins with {name}.
std::optional<std::size_t> NameStart(std::string_view line, std::size_t end, std::string_view asked) {
    if (!asked.empty()) {
        // The asked name ends at the tail, or does so with a final dot between it and the tail.
        if (end >= asked.size() && line.substr(end - asked.size(), asked.size()) == asked) return end - asked.size();
        if (end >= asked.size() + 1 && line[end - 1] == '.' && line.substr(end - 1 - asked.size(), asked.size()) == asked) {
            return end - 1 - asked.size();
        }
        return std::nullopt;
    }
    // Without an asked name, the name is the word just before the tail.
    const std::size_t blank = line.substr(0, end).rfind(' ');
    return blank == std::string_view::npos ? 0 : blank + 1;
}

bool Matches(std::string_view line, const Pattern& p, std::size_t start, std::size_t end, std::string_view asked) {
    const PhraseMatch match = p.row->match;
    if (!p.placeholder) {
        // A phrase without {name} must span the whole line in Line mode, or begin at 0 in Start
        // mode.
        if (match == PhraseMatch::Line) return start == 0 && end == line.size();
        if (match == PhraseMatch::Start) return start == 0;
        return true;
    }
    if (p.headIsSearched) {
        // Line and Start phrases must begin the line. NameAndTail then checks that the name starts
        // right after the head.
        if (match != PhraseMatch::Contains && start != 0) return false;
        return NameAndTail(line, end, p, asked);
    }
    // The phrase begins with {name}; the automaton found the tail.
    if (match == PhraseMatch::Line && end != line.size()) return false;
    const auto nameStart = NameStart(line, start, asked);
    if (!nameStart) return false;
    if (match != PhraseMatch::Contains && *nameStart != 0) return false;
    // The name must open the line or follow a space.
    if (*nameStart > 0 && line[*nameStart - 1] != ' ') return false;
    return !asked.empty() || IsNameWord(line.substr(*nameStart, start - *nameStart));
}

// Breaks ties between equally long phrases: Throttled over Reserved over Available.
int KindRank(vocabulary::PhraseKind kind) {
    switch (kind) {
        case vocabulary::PhraseKind::Throttled: return 3;
        case vocabulary::PhraseKind::Reserved: return 2;
        case vocabulary::PhraseKind::Available: return 1;
    }
    return 0;
}

VerdictKind KindOf(vocabulary::PhraseKind kind) {
    switch (kind) {
        case vocabulary::PhraseKind::Throttled: return VerdictKind::Throttled;
        case vocabulary::PhraseKind::Reserved: return VerdictKind::Reserved;
        case vocabulary::PhraseKind::Available: break;
    }
    return VerdictKind::Available;
}

std::optional<VerdictPhrase> MatchNormalized(std::string_view line, std::string_view asked) {
    const PhraseRow* best = nullptr;
    TheAutomaton().Scan(line, [&](const Pattern& p, std::size_t start, std::size_t end) {
        if (!Matches(line, p, start, end, asked)) return;
        const PhraseRow* row = p.row;
        // A longer normalised phrase beats a shorter one, and equal lengths go to the higher rank.
        // On a full tie, the first accepted hit is kept.
        if (!best || row->normalized.size() > best->normalized.size() ||
            (row->normalized.size() == best->normalized.size() && KindRank(row->kind) > KindRank(best->kind))) {
            best = row;
        }
    });
    if (!best) return std::nullopt;
    return VerdictPhrase{KindOf(best->kind), best->written, best->source, best->sourceLine};
}

// Unlike Normalize, this drops every blank rather than collapsing runs. It also strips all
// trailing dots: " Example.COM. " gives "example.com".
std::string NormalizedName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (!IsLineBlank(c)) out += AsciiLower(c);
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

std::string NormalizedVerdictLine(std::string_view line) {
    std::string out;
    Normalize(line, out);
    return out;
}

std::optional<VerdictPhrase> MatchVerdictPhrase(std::string_view line, std::string_view askedName) {
    return MatchNormalized(NormalizedVerdictLine(line), NormalizedName(askedName));
}

std::vector<VerdictPhraseHit> FindVerdictPhrases(std::string_view reply, std::string_view askedName) {
    std::vector<VerdictPhraseHit> hits;
    const std::string asked = NormalizedName(askedName);
    std::string normalized;
    std::size_t index = 0;
    // index counts every line, blank ones included, so it matches ReplyLines' numbering. A final
    // newline starts no extra line, because start then equals reply.size().
    for (std::size_t start = 0; start < reply.size(); ++index) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string_view::npos) end = reply.size();
        // A CR left at the line's end is a blank for Normalize and is dropped with the trailing
        // blanks. The buffer is reused across lines.
        Normalize(reply.substr(start, end - start), normalized);
        if (!normalized.empty()) {
            if (auto phrase = MatchNormalized(normalized, asked)) hits.push_back({*phrase, index});
        }
        start = end + 1;
    }
    return hits;
}
