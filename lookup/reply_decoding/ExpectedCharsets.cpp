#include "ExpectedCharsets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AsciiCase.h"
#include "ServerCharsets.h"
#include "SplitText.h"

extern const char CharsetsInDoubtTable[];
extern const char CharsetDeclarationTable[];

namespace {

// The tab-separated fields of each line of a table; '#' lines and empty lines are comments.
std::vector<std::vector<std::string_view>> Lines(std::string_view text) {
    std::vector<std::vector<std::string_view>> lines;
    for (std::string_view line : SplitText(text, '\n'))
        if (!line.empty() && line.front() != '#') lines.push_back(SplitText(line, '\t'));
    return lines;
}

struct Doubt {
    std::string host;  // lower case
    ExpectedCharset expected;
};

std::vector<Doubt> ParseDoubts() {
    std::vector<Doubt> doubts;
    for (const auto& fields : Lines(CharsetsInDoubtTable))
        if (fields.size() == 3) doubts.push_back({AsciiLowered(fields[0]), {fields[1], fields[2]}});
    std::sort(doubts.begin(), doubts.end(),
              [](const Doubt& a, const Doubt& b) { return a.host < b.host; });
    return doubts;
}

struct Declaration {
    std::string_view charset;
    std::string_view line;
};

std::vector<Declaration> ParseDeclarations() {
    std::vector<Declaration> declarations;
    for (const auto& fields : Lines(CharsetDeclarationTable))
        if (fields.size() == 2 && !fields[1].empty()) declarations.push_back({fields[0], fields[1]});
    return declarations;
}

bool StartsLine(std::string_view reply, std::size_t at) {
    return at == 0 || reply[at - 1] == '\n' || reply[at - 1] == '\r';
}

}  // namespace

std::optional<ExpectedCharset> ExpectedServerCharset(std::string_view host) {
    static const std::vector<Doubt> doubts = ParseDoubts();
    if (host.ends_with('.')) host.remove_suffix(1);
    const std::string key = AsciiLowered(host);
    auto found = std::lower_bound(doubts.begin(), doubts.end(), key,
                                  [](const Doubt& doubt, const std::string& k) { return doubt.host < k; });
    if (found != doubts.end() && found->host == key) return found->expected;
    if (std::optional<std::string_view> fixed = ServerCharset(host))
        return ExpectedCharset{*fixed, *fixed};
    return std::nullopt;
}

// A declaration stands in a reply's header; a long reply is not searched to its end for one.
constexpr std::size_t DeclarationSearchBytes = std::size_t{64} << 10;

std::optional<std::string_view> DeclaredCharset(std::string_view reply) {
    static const std::vector<Declaration> declarations = ParseDeclarations();
    reply = reply.substr(0, DeclarationSearchBytes);
    for (const Declaration& declaration : declarations)
        for (std::size_t at = reply.find(declaration.line); at != std::string_view::npos;
             at = reply.find(declaration.line, at + 1))
            if (StartsLine(reply, at)) return declaration.charset;
    return std::nullopt;
}

std::optional<ExpectedCharset> ExpectedReplyCharset(std::string_view reply, std::string_view host) {
    if (std::optional<std::string_view> declared = DeclaredCharset(reply))
        return ExpectedCharset{*declared, *declared};
    return ExpectedServerCharset(host);
}
