#include "ServerCharsets.h"

#include "AsciiCase.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern const char ServerCharsetTable[];

namespace {

// Host in lower case and charset, as views of the table's text: the table is made once per
// run, and a copy of every name (two allocations a line) cost more than the one lookup a run
// makes. A host written with capitals is lowered into a kept copy.
using Entry = std::pair<std::string_view, std::string_view>;

bool HasUpper(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The table's lines "host TAB charset TAB ask-utf8", sorted by host; "#" starts a comment line.
std::vector<Entry> ParseTable() {
    static std::deque<std::string> lowered;
    std::vector<Entry> entries;
    std::string_view rest = ServerCharsetTable;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view charset = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        std::string_view host = line.substr(0, tab);
        if (HasUpper(host)) host = lowered.emplace_back(AsciiLowered(host));
        entries.emplace_back(host, charset);
    }
    if (!std::is_sorted(entries.begin(), entries.end())) std::sort(entries.begin(), entries.end());
    return entries;
}

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = ParseTable();
    return table;
}

}  // namespace

std::optional<std::string_view> ServerCharset(std::string_view host) {
    if (host.ends_with('.')) host.remove_suffix(1);
    const std::string key = AsciiLowered(host);
    const std::vector<Entry>& table = Table();
    auto found = std::lower_bound(table.begin(), table.end(), key,
                                  [](const Entry& entry, std::string_view k) { return entry.first < k; });
    if (found == table.end() || found->first != key) return std::nullopt;
    return found->second;
}
