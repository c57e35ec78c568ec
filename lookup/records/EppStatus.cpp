#include "EppStatus.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "AsciiCase.h"
#include "TrimmedText.h"
#include "VocabularyTables.h"

namespace {

// RFC 5731 and RFC 3915 names, with RDAP's "active" and "inactive" (RFC 8056), and the restore lock
// registries print beside the others.
constexpr std::array<std::string_view, 25> kEppStatuses{
    "ok",
    "active",
    "inactive",
    "clientDeleteProhibited",
    "clientHold",
    "clientRenewProhibited",
    "clientTransferProhibited",
    "clientUpdateProhibited",
    "serverDeleteProhibited",
    "serverHold",
    "serverRenewProhibited",
    "serverTransferProhibited",
    "serverUpdateProhibited",
    "pendingCreate",
    "pendingDelete",
    "pendingRenew",
    "pendingTransfer",
    "pendingUpdate",
    "pendingRestore",
    "addPeriod",
    "autoRenewPeriod",
    "renewPeriod",
    "transferPeriod",
    "redemptionPeriod",
    "serverRestoreProhibited",
};

// The state without a URL after it: "clientHold https://icann.org/epp#clientHold",
// "clientHold (https://...)", "clientHold - https://...".
std::string_view WithoutUrl(std::string_view s) {
    s = Trimmed(s, IsAsciiSpace);
    for (std::string_view scheme : {"http://", "https://"}) {
        std::size_t at = s.find(scheme);
        if (at == 0 || at == std::string_view::npos) continue;
        std::string_view before = Trimmed(s.substr(0, at), IsAsciiSpace);
        while (!before.empty() && (before.back() == '(' || before.back() == '-')) {
            before = Trimmed(before.substr(0, before.size() - 1), IsAsciiSpace);
        }
        return before;
    }
    return s;
}

// Letters only, lower case: "client transfer prohibited" and "clientTransferProhibited" meet.
std::string Folded(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c >= 'A' && c <= 'Z') out += char(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z') out += c;
        else if (c == ' ' || c == '_' || c == '-') continue;
        else return {};  // anything else is no EPP name
    }
    return out;
}

}  // namespace

std::string EppStatusName(std::string_view written) {
    std::string_view state = WithoutUrl(written);
    std::string_view inner = state;
    if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')') {
        inner = Trimmed(inner.substr(1, inner.size() - 2), IsAsciiSpace);
    }
    static const std::vector<std::string> folded = [] {
        std::vector<std::string> names;
        for (std::string_view name : kEppStatuses) names.push_back(Folded(name));
        return names;
    }();
    auto epp = [](std::string_view text) -> std::string {
        const std::string key = Folded(text);
        if (!key.empty()) {
            for (std::size_t i = 0; i < kEppStatuses.size(); ++i) {
                if (folded[i] == key) return std::string(kEppStatuses[i]);
            }
        }
        return {};
    };
    if (std::string name = epp(inner); !name.empty()) return name;
    // "ok (paid and in zone)": an EPP state with the registry's remark after it.
    if (std::size_t open = inner.find(" ("); open != std::string_view::npos && inner.back() == ')') {
        if (std::string name = epp(inner.substr(0, open)); !name.empty()) return name;
    }
    return std::string(state);
}

namespace {

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// As cmake/tables/vocabulary.py folds a written status: ASCII letters and digits in lower case, any
// other byte above ASCII as it is, blanks and ASCII punctuation dropped.
std::string Key(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) out += c;
        else if (IsAsciiAlnum(c)) out += AsciiLower(c);
    }
    return out;
}

struct Words {
    std::unordered_map<std::string, std::string_view> epp;  // folded EPP name to its spelling
    std::unordered_map<std::string, const vocabulary::StatusRow*> written;  // folded written form
    std::unordered_map<std::string, StatusMeaning> meanings;  // folded record word to its meaning

    Words() {
        for (std::string_view name : kEppStatuses) {
            epp.emplace(Key(name), name);
            meanings.emplace(Key(name), StatusMeaning::Registered);
        }
        for (const auto& row : vocabulary::StatusWordRows()) {
            written.emplace(std::string(row.key), &row);
            meanings.emplace(Key(row.word), Meaning(row.meaning));
        }
    }

    static StatusMeaning Meaning(vocabulary::StatusMeaning m) {
        switch (m) {
            case vocabulary::StatusMeaning::Registered: return StatusMeaning::Registered;
            case vocabulary::StatusMeaning::Reserved: return StatusMeaning::Reserved;
            case vocabulary::StatusMeaning::Available: return StatusMeaning::Available;
            case vocabulary::StatusMeaning::None: break;
        }
        return StatusMeaning::None;
    }

    // The record's word for a cleaned state that is an EPP name or in the table; "" otherwise.
    std::string Known(std::string_view state) const {
        const std::string key = Key(state);
        if (key.empty()) return {};
        // Only letters, digits, blanks, '-' and '_' can spell an EPP name ("not clientHold" cannot).
        bool spelled = true;
        for (char c : state) {
            if (!IsAsciiAlnum(c) && c != ' ' && c != '-' && c != '_' && c != '\t') spelled = false;
        }
        if (spelled) {
            if (auto it = epp.find(key); it != epp.end()) return std::string(it->second);
        }
        if (auto it = written.find(key); it != written.end()) return std::string(it->second->word);
        return {};
    }
};

const Words& TheWords() {
    static const Words words;
    return words;
}

std::string LowerCollapsed(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (IsAsciiSpace(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += AsciiLower(c);
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The state with what registries write after it taken away: a URL, a " - remark", a parenthesis
// (its date, if it holds one, kept in date), a final full stop.
std::string_view Cleaned(std::string_view s, DateOrder order, std::string* date) {
    s = Trimmed(s, IsAsciiSpace);
    {
        std::string lower(s);
        for (char& c : lower) c = AsciiLower(c);
        const std::size_t at = std::min(lower.find("http://"), lower.find("https://"));
        if (at != std::string::npos) {
            s = Trimmed(s.substr(0, at), IsAsciiSpace);
            while (!s.empty() && (s.back() == '(' || s.back() == '-'))
                s = Trimmed(s.substr(0, s.size() - 1), IsAsciiSpace);
        }
    }
    if (std::size_t remark = s.find(" - "); remark != std::string_view::npos)
        s = Trimmed(s.substr(0, remark), IsAsciiSpace);
    if (s.size() >= 2 && s.substr(s.size() - 2) == " -") s = Trimmed(s.substr(0, s.size() - 2), IsAsciiSpace);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = Trimmed(s.substr(1, s.size() - 2), IsAsciiSpace);
    if (std::size_t open = s.find('('); open != std::string_view::npos && open > 0) {
        std::size_t close = s.find(')', open);
        std::string_view inside = s.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        if (date) {
            std::string time = NormalizedTime(Trimmed(inside, IsAsciiSpace), order, Unzoned::KeepDate);
            if (!time.empty()) *date = std::move(time);
        }
        s = Trimmed(s.substr(0, open), IsAsciiSpace);
    }
    while (!s.empty() && (s.back() == '.' || IsAsciiSpace(s.back()))) s.remove_suffix(1);
    return s;
}

std::string WordOf(std::string_view cleaned) {
    const Words& words = TheWords();
    if (std::string known = words.Known(cleaned); !known.empty()) return known;
    // "inactive/dnsHold", "pendingDelete/redemptionPeriod": a group and its reason, each in its form.
    if (std::size_t slash = cleaned.find('/'); slash != std::string_view::npos && slash > 0 && slash + 1 < cleaned.size() &&
                                                std::none_of(cleaned.begin(), cleaned.end(), IsAsciiSpace)) {
        return WordOf(cleaned.substr(0, slash)) + "/" + WordOf(cleaned.substr(slash + 1));
    }
    return LowerCollapsed(cleaned);
}

}  // namespace

StatusWord NormalizedStatus(std::string_view written, DateOrder order) {
    StatusWord status;
    status.word = WordOf(Cleaned(written, order, &status.date));
    return status;
}

std::vector<StatusWord> SplitStatuses(std::string_view line, DateOrder order) {
    std::vector<StatusWord> out;
    auto add = [&](StatusWord status) {
        if (status.word.empty()) return;
        for (const auto& known : out) {
            if (known.word == status.word) return;
        }
        out.push_back(std::move(status));
    };
    auto addPiece = [&](std::string_view piece) {
        StatusWord status;
        const std::string_view cleaned = Cleaned(piece, order, &status.date);
        if (TheWords().Known(cleaned).empty() && cleaned.find(' ') != std::string_view::npos) {
            // "clientDeleteProhibited clientTransferProhibited": several states, if each word is one.
            std::vector<std::string> words;
            std::size_t start = 0;
            bool each = true;
            while (start < cleaned.size()) {
                std::size_t end = std::min(cleaned.find(' ', start), cleaned.size());
                if (end > start) {
                    std::string known = TheWords().Known(cleaned.substr(start, end - start));
                    if (known.empty()) each = false;
                    words.push_back(std::move(known));
                }
                start = end + 1;
            }
            if (each && words.size() > 1) {
                for (auto& word : words) add({std::move(word), {}});
                return;
            }
        }
        status.word = WordOf(cleaned);
        add(std::move(status));
    };
    // Commas outside parentheses, then " / ".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ',';
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == ',' && (depth == 0 || i == line.size())) {
            std::string_view part = line.substr(start, i - start);
            for (std::size_t slash; (slash = part.find(" / ")) != std::string_view::npos;) {
                addPiece(part.substr(0, slash));
                part = part.substr(slash + 3);
            }
            addPiece(part);
            start = i + 1;
            depth = 0;
        }
    }
    return out;
}

StatusMeaning MeaningOfStatus(std::string_view word) {
    const Words& words = TheWords();
    std::string_view first = Trimmed(word, IsAsciiSpace);
    if (std::size_t slash = first.find('/'); slash != std::string_view::npos && slash > 0) first = first.substr(0, slash);
    const std::string key = Key(first);
    if (key.empty()) return StatusMeaning::None;
    if (auto it = words.meanings.find(key); it != words.meanings.end()) return it->second;
    if (auto it = words.written.find(key); it != words.written.end()) return Words::Meaning(it->second->meaning);
    return StatusMeaning::None;
}
