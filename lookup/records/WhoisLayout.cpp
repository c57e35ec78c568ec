#include "WhoisLayout.h"

#include "AsciiCase.h"
#include "TrimmedText.h"

namespace {

std::size_t Indent(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && IsSpaceOrTab(line[n])) ++n;
    return n;
}


// A label as registries pad it: "domain.............", "Last modified ", "Registry WHOIS Server:"
// (of "Label:: value") all give the bare label.
std::string_view CleanLabel(std::string_view label) {
    label = Trimmed(label);
    while (!label.empty() && label.back() == ':') label = Trimmed(label.substr(0, label.size() - 1));
    std::size_t dots = 0;
    while (dots < label.size() && label[label.size() - 1 - dots] == '.') ++dots;
    if (dots >= 2) label = Trimmed(label.substr(0, label.size() - dots));
    // "Company English Name (It should be the same as ...)": the remark is no part of the label.
    if (std::size_t open = label.find(" ("); open != std::string_view::npos && open > 0 && label.back() == ')') {
        label = Trimmed(label.substr(0, open));
    }
    return label;
}

// "Label: value" or "Label:" (a colon followed by a blank or the end); not "http://x",
// "10:20:30" or "flags:KSK".
bool SplitColon(std::string_view text, std::string_view& label, std::string_view& value) {
    for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
        if (at + 1 < text.size() && !IsSpaceOrTab(text[at + 1])) continue;
        label = CleanLabel(text.substr(0, at));
        if (label.empty() || label.size() > 200) return false;
        value = Trimmed(text.substr(at + 1));
        return true;
    }
    return false;
}

// "[Label]  value" or "a. [Label]  value".
bool SplitBracket(std::string_view text, std::string_view& label, std::string_view& value) {
    if (text.size() > 3 && text[0] >= 'a' && text[0] <= 'z' && text[1] == '.' && text[2] == ' ') {
        text.remove_prefix(3);
    }
    if (text.empty() || text[0] != '[') return false;
    std::size_t close = text.find(']');
    if (close == std::string_view::npos || close < 2 || IsSpaceOrTab(text[1])) return false;
    label = text.substr(1, close - 1);
    value = Trimmed(text.substr(close + 1));
    return true;
}

// Where a separator of one or two characters first stands. Every line of text is searched for
// two blanks, and a prose line has a blank every few characters: a plain loop costs less than
// a library search call at each of them.
std::size_t Find(std::string_view text, std::string_view separator) {
    if (separator.size() != 2) return text.find(separator);
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == separator[0] && text[at + 1] == separator[1]) return at;
    }
    return std::string_view::npos;
}

// The text before the first occurrence of a separator, and the rest, when both are there.
bool SplitAt(std::string_view text, std::string_view separator, std::string_view& label, std::string_view& value) {
    const std::size_t at = Find(text, separator);
    if (at == std::string_view::npos || at == 0) return false;
    label = CleanLabel(text.substr(0, at));
    value = Trimmed(text.substr(at + separator.size()));
    return !label.empty();
}

bool StartsWithPhrase(std::string_view text, const std::string& phrase) {
    if (text.size() <= phrase.size() || !IsSpaceOrTab(text[phrase.size()])) return false;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        if (AsciiLower(text[i]) != phrase[i]) return false;
    }
    return true;
}

// "-----", "=====": a rule under a heading, not a heading or a value.
bool IsRule(std::string_view text) {
    if (text.size() < 3) return false;
    for (char c : text) {
        if (c != '-' && c != '=' && c != '_') return false;
    }
    return true;
}

bool IsComment(std::string_view text) { return text[0] == '%' || text[0] == '#' || text[0] == '*'; }

// "% Registrant:" or "% Administrative Contacts:": a comment that names the object below it.
std::string_view CommentHeading(std::string_view text) {
    while (!text.empty() && (text.front() == '%' || text.front() == '#' || IsSpaceOrTab(text.front()))) text.remove_prefix(1);
    if (text.size() < 3 || text.size() > 40 || text.back() != ':') return {};
    text.remove_suffix(1);
    if (text.find(':') != std::string_view::npos) return {};
    return Trimmed(text);
}

// A line's label and value in whichever shape it has; false for a line of text.
bool SplitLine(std::string_view text, std::string_view section, const LayoutKnowledge& known,
               std::string_view& label, std::string_view& value) {
    auto isKnown = [&](std::string_view l) { return known.label(section, l) || (!section.empty() && known.label({}, l)); };
    std::string_view colonLabel, colonValue;
    const bool colon = SplitColon(text, colonLabel, colonValue);
    if (colon && isKnown(colonLabel)) {
        label = colonLabel;
        value = colonValue;
        return true;
    }
    for (const std::string& phrase : *known.prefixes) {
        if (StartsWithPhrase(text, phrase)) {
            label = text.substr(0, phrase.size());
            value = Trimmed(text.substr(phrase.size()));
            return true;
        }
    }
    std::string_view l, v;
    if (SplitBracket(text, l, v) && isKnown(l)) {
        label = l;
        value = v;
        return true;
    }
    // "DNSSEC:Y", "Domain name<TAB>example.ch", "Domain Name   example.example": known labels only.
    if (!colon && SplitAt(text, ":", l, v) && !v.starts_with('/') && isKnown(l)) {
        label = l;
        value = v;
        return true;
    }
    if ((SplitAt(text, "\t", l, v) && isKnown(l)) || (SplitAt(text, "  ", l, v) && isKnown(l))) {
        label = l;
        value = v;
        return true;
    }
    if (colon) {
        label = colonLabel;
        value = colonValue;
    }
    return colon;
}

enum class Heading { None, Colon, Bracket, Text };

std::vector<LabelledLine> ColonLines(const std::vector<std::string_view>& lines, const LayoutKnowledge& known) {
    std::vector<LabelledLine> out;
    out.reserve(lines.size());
    std::string_view section, hint, pendingHint;
    Heading heading = Heading::None;
    std::size_t headingIndent = 0;
    bool headingBlock = false, headingFilled = false;  // values under it are read; some came
    bool previousLabelled = false;
    std::size_t previousIndent = 0;
    std::size_t paragraph = 0;
    bool paragraphOpen = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view raw = lines[at];
        std::string_view text = Trimmed(raw);
        if (text.empty()) {
            // A heading whose values have not come yet keeps them ("Name Servers Information:",
            // a blank line, the hosts).
            const bool waiting = heading != Heading::None && !headingFilled &&
                                 (heading != Heading::Text || headingBlock);
            if (!waiting) {
                section = {};
                heading = Heading::None;
            }
            previousLabelled = false;
            if (paragraphOpen) ++paragraph;
            paragraphOpen = false;
            continue;
        }
        if (IsRule(text)) continue;
        if (IsComment(text)) {
            if (std::string_view named = CommentHeading(text); !named.empty()) pendingHint = named;
            continue;
        }
        if (!paragraphOpen) {
            hint = pendingHint;
            pendingHint = {};
            paragraphOpen = true;
        }
        const std::size_t indent = Indent(raw);
        auto push = [&](std::string_view label, std::string_view value, bool continuation) {
            out.push_back({raw, section, label, value, continuation, at, paragraph, hint});
        };
        if (text.size() > 2 && text.front() == '[' && text.back() == ']' &&
            text.find(']') == text.size() - 1) {
            section = text.substr(1, text.size() - 2);  // "[Tech-C]"
            heading = Heading::Bracket;
            headingIndent = indent;
            headingBlock = true;
            headingFilled = false;
            previousLabelled = false;
            continue;
        }
        std::string_view label, value;
        if (SplitLine(text, section, known, label, value)) {
            if (value.empty() && (known.block(label) ||
                                  !(known.item(section, label) || (!section.empty() && known.item({}, label))))) {
                section = label;
                heading = Heading::Colon;
                headingIndent = indent;
                headingBlock = true;
                headingFilled = false;
                previousLabelled = false;
                continue;
            }
            push(label, value, false);
            headingFilled = true;
            previousLabelled = true;
            previousIndent = indent;
            continue;
        }
        // A line of text: a further line of the label above, a value under a heading, or a
        // heading itself ("Registrant", "Nameservers").
        if (previousLabelled && indent > previousIndent) {
            push({}, text, true);
            continue;
        }
        previousLabelled = false;
        const bool underHeading = heading == Heading::Colon || heading == Heading::Bracket ||
                                  (heading == Heading::Text && (indent > headingIndent || headingBlock));
        if (underHeading) {
            push({}, text, false);
            headingFilled = true;
            continue;
        }
        section = text;
        heading = Heading::Text;
        headingIndent = indent;
        headingBlock = known.block(text);
        headingFilled = false;
    }
    return out;
}

std::vector<LabelledLine> BracketLines(const std::vector<std::string_view>& lines) {
    std::vector<LabelledLine> out;
    out.reserve(lines.size());
    std::string_view section;
    bool previousLabelled = false;
    std::size_t paragraph = 0;
    bool paragraphOpen = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view raw = lines[at];
        std::string_view text = Trimmed(raw);
        if (text.empty()) {
            previousLabelled = false;
            if (paragraphOpen) ++paragraph;
            paragraphOpen = false;
            continue;
        }
        paragraphOpen = true;
        std::string_view label, value;
        if (SplitBracket(text, label, value)) {
            out.push_back({raw, section, label, value, false, at, paragraph, {}});
            previousLabelled = true;
            continue;
        }
        if (previousLabelled && Indent(raw) > 0) {
            out.push_back({raw, section, {}, text, true, at, paragraph, {}});
            continue;
        }
        previousLabelled = false;
        // "Domain Information: [ドメイン情報]" heads the lines after it.
        std::size_t colon = text.find(':');
        if (Indent(raw) == 0 && colon != std::string_view::npos && colon > 0 && text[0] != '[') {
            section = Trimmed(text.substr(0, colon));
        }
    }
    return out;
}

}  // namespace

std::vector<std::string_view> ReplyLines(std::string_view reply) {
    std::vector<std::string_view> lines;
    while (!reply.empty()) {
        std::size_t end = reply.find('\n');
        std::string_view line = reply.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        reply.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<LabelledLine> LabelledLines(const std::vector<std::string_view>& lines, whois_format::Layout layout,
                                        const LayoutKnowledge& known) {
    return layout == whois_format::Layout::Bracket ? BracketLines(lines) : ColonLines(lines, known);
}
