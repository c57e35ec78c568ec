#include "WhoisRecordReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <charconv>
#include <functional>
#include <string>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "AsciiCase.h"
#include "EppStatus.h"
#include "FormatTable.h"
#include "RecordTime.h"
#include "TrimmedText.h"
#include "VerdictPhrases.h"
#include "DomainNameAscii.h"
#include "WhoisLayout.h"

using namespace whois_format;

namespace {

constexpr std::size_t kMaxNotes = 12;
// A list longer than this is checked for repeats through a set (a reply may hold 100,000 hosts).
constexpr std::size_t kShortList = 16;



// Runs of blanks as one space, so that "Status:      AVAILABLE" meets "Status: AVAILABLE".
std::string Collapsed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (IsLineBlank(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A verdict or banner text, lower case and without comment marks, as lines are compared with it.
struct VerdictText {
    Field field;
    unsigned flags;
    std::string lower;
    // Texts found anywhere are searched through the whole reply; a searcher keeps that fast.
    std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher{lower.begin(), lower.end()};

    VerdictText(Field f, unsigned fl, std::string text) : field(f), flags(fl), lower(std::move(text)) {}
    VerdictText(const VerdictText& other) : VerdictText(other.field, other.flags, other.lower) {}
};

using RowMap = std::unordered_map<std::string, std::vector<const FormatRow*>>;

// The label index of one format, or of the generic reader that runs beside every format.
struct FormatIndex {
    const Format* format = nullptr;
    RowMap labels;   // "section > label" or "label", lower case, to its rows
    RowMap blocks;   // the heading's value lines
    RowMap objects;  // a later object's first label ("nic-hdl", "contact = technical", "% registrant")
    std::vector<std::string> prefixes;  // labels standing before their value without a colon
    std::vector<std::string> allPrefixes;  // with the generic reader's
    std::vector<bool> ownsFallbackVerdict;  // the generic reader's texts this format has already
    std::vector<VerdictText> verdicts;  // the format's own texts
    std::vector<VerdictText> banners;   // texts that name the format
    // Words within labels no row reads, and words that keep a label from them (Flag::Within).
    std::vector<std::pair<std::string, const FormatRow*>> within, withinStops;
};

bool IsVerdictRow(Field f) {
    return f == Field::VerdictAvailable || f == Field::VerdictReserved || f == Field::VerdictThrottled;
}

// Comment marks and blanks at a line's start do not count: "%% NOT FOUND" is "NOT FOUND".
std::string_view WithoutCommentMarks(std::string_view s) {
    while (!s.empty() && (IsLineBlank(s.front()) || s.front() == '%' || s.front() == '*' || s.front() == '>' ||
                          s.front() == '#')) {
        s.remove_prefix(1);
    }
    return s;
}

std::string VerdictKey(std::string_view text) { return Collapsed(AsciiLowered(WithoutCommentMarks(text))); }

void AddRow(FormatIndex& index, const FormatRow& row, std::set<std::tuple<std::string, int, std::string_view, unsigned>>* seen) {
    if (seen && !seen->emplace(AsciiLowered(row.label), int(row.field), row.role, row.flags & (Flag::Block | Flag::Within)).second) return;
    if (IsVerdictRow(row.field)) {
        index.verdicts.push_back({row.field, row.flags, VerdictKey(row.label)});
    } else if (row.field == Field::LayoutBanner) {
        index.banners.push_back({row.field, row.flags, VerdictKey(row.label)});
    } else if (row.field == Field::ObjectStart) {
        index.objects[AsciiLowered(row.label)].push_back(&row);
    } else if (row.flags & Flag::Within) {
        (row.field == Field::Ignore ? index.withinStops : index.within).push_back({AsciiLowered(row.label), &row});
    } else if (row.field != Field::Redacted && row.field != Field::DnssecSigned && row.field != Field::DnssecUnsigned) {
        auto& map = (row.flags & Flag::Block) ? index.blocks : index.labels;
        map[AsciiLowered(row.label)].push_back(&row);
        if (row.flags & Flag::Prefix) index.prefixes.push_back(AsciiLowered(row.label));
    }
}

struct Index {
    std::vector<FormatIndex> formats;
    FormatIndex fallback;  // the generic labels and ICANN's, read from every server
    std::vector<VerdictText> commonVerdicts;
    std::vector<const FormatRow*> redacted, signedValues, unsignedValues;

    Index() {
        for (const auto& row : CommonRows().rows) {
            if (row.field == Field::Redacted) redacted.push_back(&row);
            if (row.field == Field::DnssecSigned) signedValues.push_back(&row);
            if (row.field == Field::DnssecUnsigned) unsignedValues.push_back(&row);
            // The phrases registries share, tried on every reply.
            if (IsVerdictRow(row.field)) commonVerdicts.push_back({row.field, row.flags, VerdictKey(row.label)});
        }
        std::set<std::tuple<std::string, int, std::string_view, unsigned>> seen;
        for (const auto& format : Formats()) {
            FormatIndex index;
            index.format = &format;
            for (const auto& row : format.rows) AddRow(index, row, nullptr);
            if (format.name == "generic" || format.name == "icann") {
                fallback.format = &format;
                for (const auto& row : format.rows) AddRow(fallback, row, &seen);
            }
            formats.push_back(std::move(index));
        }
        fallback.banners.clear();
        for (auto& index : formats) {
            for (const auto& text : fallback.verdicts) {
                index.ownsFallbackVerdict.push_back(std::any_of(
                    index.verdicts.begin(), index.verdicts.end(),
                    [&](const VerdictText& own) { return own.field == text.field && own.lower == text.lower; }));
            }
            index.allPrefixes = index.prefixes;
            index.allPrefixes.insert(index.allPrefixes.end(), fallback.prefixes.begin(), fallback.prefixes.end());
        }
    }

    const FormatIndex& Named(std::string_view name) const {
        for (const auto& f : formats) {
            if (f.format->name == name) return f;
        }
        return Named("generic");
    }
};

const Index& TheIndex() {
    static const Index index;
    return index;
}

bool Matches(std::string_view pattern, std::string_view host) {
    std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == host;
    std::string_view head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return host.size() > head.size() + tail.size() && host.substr(0, head.size()) == head &&
           host.substr(host.size() - tail.size()) == tail;
}

const ServerFormat* ServerEntry(std::string_view server) {
    std::string host = AsciiLowered(Trimmed(server));
    while (!host.empty() && host.back() == '.') host.pop_back();
    for (const auto& entry : Servers()) {
        if (entry.server == host) return &entry;
    }
    for (const auto& entry : Servers()) {
        if (entry.server.find('*') != std::string_view::npos && Matches(entry.server, host)) return &entry;
    }
    return nullptr;
}


std::string_view FieldName(Field f) {
    switch (f) {
        case Field::ContactHandle: return "handle";
        case Field::ContactName: return "name";
        case Field::ContactOrganization: return "organization";
        case Field::ContactStreet: return "street";
        case Field::ContactCity: return "city";
        case Field::ContactRegion: return "region";
        case Field::ContactPostalCode: return "postal_code";
        case Field::ContactCountry: return "country";
        case Field::ContactEmail: return "email";
        case Field::ContactPhone: return "phone";
        case Field::ContactFax: return "fax";
        default: return "";
    }
}

bool IsHostName(std::string_view s) {
    if (s.empty() || s.find('.') == std::string_view::npos) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

std::optional<std::uint32_t> AsNumber(std::string_view s) {
    s = Trimmed(s);
    if (AsciiStartsWithIgnoringCase(s, "AS")) s.remove_prefix(2);
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string NameOnly(std::string_view name) {
    std::string out = AsciiLowered(Trimmed(name));
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

// A line's comma-separated values ("CIDR: 192.0.2.0/24, 198.51.100.0/24").
std::vector<std::string_view> StatusParts(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        std::string_view part =
            Trimmed(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!part.empty()) parts.push_back(part);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// What one reply adds up to while its lines are read.
class Reader {
public:
    Reader(Record& record, std::string_view server, const ServerFormat* entry, std::string_view asked)
        : record_(record), server_(server), entry_(entry), asked_(asked) {}

    void Apply(const FormatRow& row, std::string_view value, std::string_view raw);

    bool Wants(Field f) const {
        const ObjectKind kind = record_.kind;
        if (f >= Field::DomainName && f <= Field::RegistrarAbusePhone) {
            return kind == ObjectKind::Domain || kind == ObjectKind::Other;
        }
        if (f >= Field::NetworkHandle && f <= Field::NetworkParent) {
            return kind == ObjectKind::Ip || kind == ObjectKind::Other;
        }
        if (f >= Field::AsnHandle && f <= Field::AsnCountry) {
            return kind == ObjectKind::Asn || kind == ObjectKind::Other;
        }
        return true;
    }

    void Note(std::string text) {
        if (record_.notes.size() < kMaxNotes) record_.notes.push_back(std::move(text));
        else ++notesLeftOut_;
    }
    std::size_t NotesLeftOut() const { return notesLeftOut_; }
    void AtLine(std::size_t index, std::size_t paragraph) {
        line_ = index;
        paragraph_ = paragraph;
    }
    bool ReadAny() const { return readAny_; }
    // The paragraph the domain's name was first read in: its own object.
    std::optional<std::size_t> DomainParagraph() const { return domainParagraph_; }
    DateOrder Order() const { return entry_ ? entry_->order : DateOrder::YearMonthDay; }

private:
    void Evidence(const std::string& path, std::string_view raw) {
        record_.evidence[path] = {std::string(server_), std::string(raw)};
        readAny_ = true;
    }
    // One string field: the first line gives it, or with Last the latest.
    void SetText(std::string& field, const std::string& path, std::string_view value,
                 std::string_view raw, unsigned flags) {
        const bool englishTwin = (flags & Flag::English) && !IsAscii(field) && IsAscii(value);
        if (!field.empty() && !(flags & Flag::Last) && !englishTwin) return;
        field = std::string(value);
        Evidence(path, raw);
    }
    // One list field, without repeats; a set per list keeps a long list linear. With Last, a
    // later group of lines (a later block) gives the list anew.
    void AddToList(std::vector<std::string>& list, const std::string& path, std::string value,
                   std::string_view raw, unsigned flags) {
        auto last = listLine_.find(path);
        if ((flags & Flag::Last) && last != listLine_.end() && line_ > last->second + 1) {
            list.clear();
            listValues_.erase(path);
            auto& evidence = record_.evidence;
            for (auto it = evidence.lower_bound(path); it != evidence.end() && it->first.rfind(path, 0) == 0;) {
                it = evidence.erase(it);
            }
        }
        listLine_[path] = line_;
        if (list.size() < kShortList) {
            if (std::find(list.begin(), list.end(), value) != list.end()) return;
        } else {
            auto& seen = listValues_[path];
            if (seen.empty()) seen.insert(list.begin(), list.end());
            if (!seen.insert(value).second) return;
        }
        list.push_back(std::move(value));
        if (list.size() == 1) Evidence(path, raw);
        Evidence(path + "." + std::to_string(list.size() - 1), raw);
    }
    void SetTime(std::string& field, const std::string& path, std::string_view value,
                 std::string_view raw, unsigned flags);
    void SetName(std::string_view value, std::string_view raw, unsigned flags);
    void SetRegistrar(std::string_view value, std::string_view raw, unsigned flags);
    Contact& ContactFor(std::string_view role, std::size_t& index);
    DomainFacts& Domain() { return record_.domain ? *record_.domain : record_.domain.emplace(); }
    RegistrarFacts& Registrar() { return record_.registrar ? *record_.registrar : record_.registrar.emplace(); }
    NetworkFacts& Network() { return record_.network ? *record_.network : record_.network.emplace(); }
    AsnFacts& Asn() { return record_.asn ? *record_.asn : record_.asn.emplace(); }

    Record& record_;
    std::string_view server_;
    const ServerFormat* entry_;
    std::string asked_;
    std::size_t notesLeftOut_ = 0;
    bool readAny_ = false;
    std::unordered_map<std::string, std::size_t> listLine_;  // the line each list was last given on
    std::unordered_map<std::string, std::unordered_set<std::string>> listValues_;
    std::unordered_map<std::string, std::string_view> streetLabel_;  // the label a street comes from
    std::size_t line_ = 0, paragraph_ = 0;
    std::optional<std::size_t> domainParagraph_;
    bool nameFromUnicode_ = false;  // the name was worked out from a U-label; an A-label line outweighs it
    std::string_view unicodeValue_, unicodeLine_;  // the last U-label read, for the A-label after it
};

void Reader::SetTime(std::string& field, const std::string& path, std::string_view value,
                     std::string_view raw, unsigned flags) {
    if (!field.empty() && !(flags & Flag::Last)) return;
    const DateOrder order = Order();
    auto normalized = [&](std::string_view text) {
        if (entry_ && entry_->local == LocalTime::Offset) {
            std::string zoned = NormalizedTime(std::string(text) + " " + std::string(entry_->offset), order);
            if (!zoned.empty()) return zoned;
        }
        // A time with no zone of its own, from a server whose clock keeps summer time: its date.
        const bool keepDate = entry_ && entry_->local == LocalTime::DateOnly;
        return NormalizedTime(text, order, keepDate ? Unzoned::KeepDate : Unzoned::AsUtc);
    };
    std::string time = normalized(value);
    if (time.empty()) {
        // "19970415 #25545": a date with the registry's remark after it.
        std::size_t remark = value.find(" #");
        if (remark != std::string_view::npos) time = normalized(Trimmed(value.substr(0, remark)));
    }
    if (time.empty()) {
        if (!SaysNoDate(value)) Note("unreadable date: " + std::string(Trimmed(raw)));
        return;
    }
    field = time;
    Evidence(path, raw);
}

// The domain's name: the first word of the value, lower case. A U-label ("例子.中国") gives the
// name in its A-label form and the Unicode form beside it; the A-label the reply writes after it
// ("Puny Name:", "ascii:") outweighs the worked-out one. Of several names (a Chinese name and
// its variants) the one asked for is kept.
void Reader::SetName(std::string_view value, std::string_view raw, unsigned flags) {
    std::size_t end = 0;
    while (end < value.size() && !IsLineBlank(value[end])) ++end;
    std::string_view word = value.substr(0, end);
    std::string_view rest = Trimmed(value.substr(end));
    std::string_view unicode;
    if (rest.size() > 2 && rest.front() == '(' && rest.back() == ')' && !IsAscii(rest)) {
        unicode = Trimmed(rest.substr(1, rest.size() - 2));  // "xn--exmpel-cua.se (exämpel.se)"
    }
    DomainFacts& domain = Domain();
    const bool first = domain.name.empty();
    if (!IsAscii(word)) {
        unicodeValue_ = word;
        unicodeLine_ = raw;
        auto ascii = AsciiDomainName(word);
        if (!ascii) return;
        const bool isAsked = *ascii == asked_;
        if (first || (isAsked && domain.name != asked_)) {
            domain.name = *ascii;
            Evidence("domain.name", raw);
            domain.unicodeName = std::string(word);
            Evidence("domain.unicode_name", raw);
            nameFromUnicode_ = true;
            if (!domainParagraph_) domainParagraph_ = paragraph_;
        }
        return;
    }
    std::string name = NameOnly(word);
    if (name.empty()) return;
    const bool isAsked = name == asked_;
    const bool replace = first || (flags & Flag::Last) || (isAsked && domain.name != asked_) ||
                         (nameFromUnicode_ && name == domain.name);
    if (!replace) return;
    domain.name = name;
    Evidence("domain.name", raw);
    nameFromUnicode_ = false;
    if (!unicode.empty()) {
        domain.unicodeName = std::string(unicode);
        Evidence("domain.unicode_name", raw);
    } else if (!unicodeValue_.empty() && AsciiDomainName(unicodeValue_) == name) {
        domain.unicodeName = std::string(unicodeValue_);
        Evidence("domain.unicode_name", unicodeLine_);
    }
    if (!domainParagraph_) domainParagraph_ = paragraph_;
}

// The registrar's name without what registries write after it: "NAME [Tag = TAG]",
// "NAME ( https://nic.at/registrar/999 )", "NAME (URL)", "NAME(http://...)"; the URL is the
// registrar's own where the record has none yet.
void Reader::SetRegistrar(std::string_view value, std::string_view raw, unsigned flags) {
    std::string_view name = value;
    std::string_view url;
    if (std::size_t tag = name.find(" [Tag = "); tag != std::string_view::npos && name.back() == ']') {
        name = Trimmed(name.substr(0, tag));
    }
    if (std::size_t open = name.rfind('('); open != std::string_view::npos && open > 0 && name.back() == ')') {
        std::string_view inner = Trimmed(name.substr(open + 1, name.size() - open - 2));
        if (AsciiStartsWithIgnoringCase(inner, "http://") || AsciiStartsWithIgnoringCase(inner, "https://")) {
            url = inner;
            name = Trimmed(name.substr(0, open));
        }
    }
    if (name.empty()) return;
    RegistrarFacts& registrar = Registrar();
    // "Registrar: EXR-123" then "Registrar Name: Example Registrar Ltd": the name outweighs the handle.
    const bool handleOnly = registrar.name.find(' ') == std::string::npos && name.find(' ') != std::string_view::npos;
    if (!registrar.name.empty() && !(flags & Flag::Last) && !handleOnly) return;
    registrar.name = std::string(name);
    Evidence("registrar.name", raw);
    if (!url.empty() && registrar.url.empty()) SetText(registrar.url, "registrar.url", url, raw, 0);
}

Contact& Reader::ContactFor(std::string_view role, std::size_t& index) {
    for (std::size_t i = 0; i < record_.contacts.size(); ++i) {
        if (record_.contacts[i].role == role) {
            index = i;
            return record_.contacts[i];
        }
    }
    index = record_.contacts.size();
    Contact& contact = record_.contacts.emplace_back();
    contact.role = std::string(role);
    return contact;
}

void Reader::Apply(const FormatRow& row, std::string_view value, std::string_view raw) {
    if (!Wants(row.field) || row.field == Field::Ignore) return;
    // "ns1.example.net, ns2.example.net": each part as a value of its own (states split their own way).
    if ((row.flags & Flag::List) && row.field != Field::DomainStatus) {
        const unsigned one = row.flags & ~unsigned(Flag::List);
        for (std::string_view part : StatusParts(value)) {
            Apply(FormatRow{row.field, row.role, row.label, one, row.sourceLine}, part, raw);
        }
        return;
    }
    if (row.flags & Flag::Paren) {
        std::size_t open = value.rfind('('), close = value.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
        value = Trimmed(value.substr(open + 1, close - open - 1));
    }
    if (row.flags & Flag::FirstWord) {
        std::size_t end = 0;
        while (end < value.size() && !IsLineBlank(value[end])) ++end;
        value = value.substr(0, end);
    }
    if (row.flags & Flag::LastWord) {
        // "EXAMPLE.TK is Active": a lone word is the name alone, no state.
        std::size_t start = value.size();
        while (start > 0 && !IsLineBlank(value[start - 1])) --start;
        if (start == 0) return;
        value = value.substr(start);
    }
    if (row.flags & Flag::YesState) {
        // "hold: YES" is the state the label names; "hold: NO" none.
        static constexpr std::string_view kYes[] = {"yes", "y", "true", "1", "on"};
        if (std::none_of(std::begin(kYes), std::end(kYes), [&](std::string_view y) { return AsciiEqualIgnoringCase(value, y); })) return;
        value = row.label;
    }
    if (row.field == Field::DomainStatus) {
        // Status words in the record's one form, however many the line holds.
        const unsigned one = row.flags & ~unsigned(Flag::List);
        for (StatusWord& status : SplitStatuses(value, Order())) {
            if (!status.word.empty()) AddToList(Domain().status, "domain.status", std::move(status.word), raw, one);
        }
        return;
    }
    if (value.empty() || value == "-") return;  // "Expiration Date: -": none

    switch (row.field) {
        case Field::DomainName: SetName(value, raw, row.flags); return;
        case Field::DomainUnicodeName: SetText(Domain().unicodeName, "domain.unicode_name", value, raw, row.flags); return;
        case Field::DomainHandle: SetText(Domain().handle, "domain.handle", value, raw, row.flags); return;
        case Field::DomainCreated: SetTime(Domain().created, "domain.created", value, raw, row.flags); return;
        case Field::DomainUpdated: SetTime(Domain().updated, "domain.updated", value, raw, row.flags); return;
        case Field::DomainExpires: SetTime(Domain().expires, "domain.expires", value, raw, row.flags); return;
        case Field::DomainNameServers: {
            std::string host = AsciiLowered(value);
            while (!host.empty() && host.back() == '.') host.pop_back();
            if (!IsHostName(host)) {
                Note("not a name server: " + std::string(Trimmed(raw)));
                return;
            }
            AddToList(Domain().nameServers, "domain.name_servers", std::move(host), raw, row.flags);
            return;
        }
        case Field::DomainDnssec: {
            const Index& index = TheIndex();
            std::optional<bool> signedZone;
            for (const auto* v : index.signedValues) {
                if (AsciiEqualIgnoringCase(value, v->label)) signedZone = true;
            }
            for (const auto* v : index.unsignedValues) {
                if (AsciiEqualIgnoringCase(value, v->label)) signedZone = false;
            }
            if (!signedZone) {
                Note("unread DNSSEC value: " + std::string(Trimmed(raw)));
                return;
            }
            if (Domain().dnssec && !(row.flags & Flag::Last)) return;
            Domain().dnssec = signedZone;
            Evidence("domain.dnssec", raw);
            return;
        }
        case Field::RegistrarName: SetRegistrar(value, raw, row.flags); return;
        case Field::RegistrarIanaId:
            if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                Note("not an IANA ID: " + std::string(Trimmed(raw)));
                return;
            }
            SetText(Registrar().ianaId, "registrar.iana_id", value, raw, row.flags);
            return;
        case Field::RegistrarUrl: SetText(Registrar().url, "registrar.url", value, raw, row.flags); return;
        case Field::RegistrarWhoisServer: SetText(Registrar().whoisServer, "registrar.whois_server", value, raw, row.flags); return;
        case Field::RegistrarAbuseEmail: SetText(Registrar().abuseEmail, "registrar.abuse_email", value, raw, row.flags); return;
        case Field::RegistrarAbusePhone: SetText(Registrar().abusePhone, "registrar.abuse_phone", value, raw, row.flags); return;
        case Field::NetworkHandle: SetText(Network().handle, "network.handle", value, raw, row.flags); return;
        case Field::NetworkName: SetText(Network().name, "network.name", value, raw, row.flags); return;
        case Field::NetworkRange:
            // "200.3.12/22" and "2001:db8::/32" in a range's place are blocks.
            if (value.find('/') != std::string_view::npos && value.find(" - ") == std::string_view::npos) {
                AddToList(Network().cidr, "network.cidr", std::string(value), raw, row.flags);
            } else {
                SetText(Network().range, "network.range", value, raw, row.flags);
            }
            return;
        case Field::NetworkCidr: AddToList(Network().cidr, "network.cidr", std::string(value), raw, row.flags); return;
        case Field::NetworkCountry: SetText(Network().country, "network.country", value, raw, row.flags); return;
        case Field::NetworkType: SetText(Network().type, "network.type", value, raw, row.flags); return;
        case Field::NetworkParent: SetText(Network().parent, "network.parent", value, raw, row.flags); return;
        case Field::AsnHandle: SetText(Asn().handle, "asn.handle", value, raw, row.flags); return;
        case Field::AsnName: SetText(Asn().name, "asn.name", value, raw, row.flags); return;
        case Field::AsnCountry: SetText(Asn().country, "asn.country", value, raw, row.flags); return;
        case Field::AsnNumber: {
            if (Asn().start && !(row.flags & Flag::Last)) return;
            std::size_t dash = value.find('-');
            auto first = AsNumber(value.substr(0, dash));
            auto last = dash == std::string_view::npos ? first : AsNumber(value.substr(dash + 1));
            if (!first || !last || *last < *first) {
                Note("not an AS number: " + std::string(Trimmed(raw)));
                return;
            }
            Asn().start = first;
            Asn().end = last;
            Evidence("asn.start", raw);
            Evidence("asn.end", raw);
            return;
        }
        default: break;
    }

    const std::string_view name = FieldName(row.field);
    if (name.empty()) return;
    std::size_t index = 0;
    Contact& contact = ContactFor(row.role, index);
    const std::string prefix = "contacts." + std::to_string(index) + ".";
    for (const auto* phrase : TheIndex().redacted) {
        if (AsciiStartsWithIgnoringCase(value, phrase->label)) {
            if (std::find(contact.redacted.begin(), contact.redacted.end(), name) == contact.redacted.end()) {
                contact.redacted.emplace_back(name);
                Evidence(prefix + "redacted." + std::string(name), raw);
            }
            return;
        }
    }
    if (std::find(contact.redacted.begin(), contact.redacted.end(), name) != contact.redacted.end()) return;
    if (row.field == Field::ContactStreet) {
        // An address in two scripts ("[住所]" and "[Postal Address]") keeps the first one's lines.
        auto [it, fresh] = streetLabel_.emplace(prefix, row.label);
        if (!fresh && it->second != row.label) return;
    }
    switch (row.field) {
        case Field::ContactHandle: SetText(contact.handle, prefix + "handle", value, raw, row.flags); break;
        case Field::ContactName: SetText(contact.name, prefix + "name", value, raw, row.flags); break;
        case Field::ContactOrganization: SetText(contact.organization, prefix + "organization", value, raw, row.flags); break;
        case Field::ContactStreet: AddToList(contact.street, prefix + "street", std::string(value), raw, row.flags); break;
        case Field::ContactCity: SetText(contact.city, prefix + "city", value, raw, row.flags); break;
        case Field::ContactRegion: SetText(contact.region, prefix + "region", value, raw, row.flags); break;
        case Field::ContactPostalCode: SetText(contact.postalCode, prefix + "postal_code", value, raw, row.flags); break;
        case Field::ContactCountry: SetText(contact.country, prefix + "country", value, raw, row.flags); break;
        case Field::ContactEmail: SetText(contact.email, prefix + "email", value, raw, row.flags); break;
        case Field::ContactPhone: SetText(contact.phone, prefix + "phone", value, raw, row.flags); break;
        case Field::ContactFax: SetText(contact.fax, prefix + "fax", value, raw, row.flags); break;
        default: break;
    }
}

std::string LowerKey(std::string_view section, std::string_view label) {
    std::string key;
    key.reserve(section.size() + label.size() + 3);
    for (char c : section) key += AsciiLower(c);
    if (!section.empty() && !label.empty()) key += " > ";
    for (char c : label) key += AsciiLower(c);
    return key;
}

// The key of a label looked up, built in one buffer: a reply's every line is looked up, some
// several times, and a string for each would cost more than the lookup.
const std::string& KeyOf(std::string_view section, std::string_view label) {
    thread_local std::string key;
    const bool both = !section.empty() && !label.empty();
    key.resize(section.size() + (both ? 3 : 0) + label.size());
    char* out = key.data();
    for (char c : section) *out++ = AsciiLower(c);
    if (both) out = std::copy_n(" > ", 3, out);
    for (char c : label) *out++ = AsciiLower(c);
    return key;
}

const std::vector<const FormatRow*>* Lookup(const RowMap& map, const std::string& key) {
    if (map.empty()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The row a word within an unknown label names ("Domain Expiration Date"), unless a stop word
// says the label is another object's ("Registrant Creation Date").
const std::vector<const FormatRow*>* RowsWithin(const FormatIndex& index, std::string_view label) {
    if (index.within.empty()) return nullptr;
    thread_local std::vector<const FormatRow*> found(1);
    const std::string lower = AsciiLowered(label);
    for (const auto& [word, row] : index.withinStops) {
        if (lower.find(word) != std::string::npos) return nullptr;
    }
    for (const auto& [word, row] : index.within) {
        if (lower.find(word) != std::string::npos) {
            found[0] = row;
            return &found;
        }
    }
    return nullptr;
}

// A heading that names a contact or the registrar: a stop word of Flag::Within, or "registrar".
bool SectionOfAnotherObject(const FormatIndex& index, std::string_view section) {
    const std::string lower = AsciiLowered(section);
    if (lower.find("registrar") != std::string::npos) return true;
    return std::any_of(index.withinStops.begin(), index.withinStops.end(),
                       [&](const auto& stop) { return lower.find(stop.first) != std::string::npos; });
}

// The reply's first line of words, for a verdict_line when nothing else decided.
std::string_view FirstWords(const std::vector<std::string_view>& lines) {
    for (auto line : lines) {
        std::string_view text = Trimmed(line);
        while (!text.empty() && (text.front() == '%' || text.front() == '#')) text.remove_prefix(1);
        text = Trimmed(text);
        if (!text.empty()) return Trimmed(line);
    }
    return {};
}

// Details only a registration has (a not-found reply may still name the domain and a status).
bool HoldsRegistration(const Record& record) {
    const bool domainDetails = record.domain && (!record.domain->created.empty() || !record.domain->expires.empty() ||
                                                 !record.domain->updated.empty() || !record.domain->nameServers.empty());
    return domainDetails || (record.registrar && !record.registrar->name.empty());
}

bool IsDomainField(Field f) { return f >= Field::DomainName && f <= Field::DomainDnssec; }
bool IsRegistrarField(Field f) { return f >= Field::RegistrarName && f <= Field::RegistrarAbusePhone; }

// The reply in lower case with runs of blanks as one and comment marks dropped, one line to a
// line, and where each line starts: verdict and banner texts are found in it.
struct LoweredReply {
    std::string text;
    std::vector<std::size_t> starts;

    explicit LoweredReply(const std::vector<std::string_view>& lines) {
        std::size_t total = 0;
        for (auto line : lines) total += line.size() + 1;
        text.resize(total);
        starts.reserve(lines.size());
        char* const begin = text.data();
        char* out = begin;
        for (auto line : lines) {
            starts.push_back(std::size_t(out - begin));
            // Without branches on the text: every byte is written and kept or not. A space
            // stands where a run of blanks ends; the buffer has room, as runs only shrink.
            bool blank = false;
            for (char c : WithoutCommentMarks(Trimmed(line))) {
                const bool isBlank = IsLineBlank(c);
                *out = ' ';
                out += blank && !isBlank;
                *out = AsciiLower(c);
                out += !isBlank;
                blank = isBlank;
            }
            *out++ = '\n';
        }
        text.resize(std::size_t(out - begin));
        // The lines by their first character, so that a text is compared only with lines that
        // start as it does.
        std::array<std::uint32_t, 257> count{};
        for (std::size_t line = 0; line < starts.size(); ++line) ++count[std::uint8_t(text[starts[line]]) + 1];
        for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
        headStart = count;
        byHead.resize(starts.size());
        for (std::size_t line = 0; line < starts.size(); ++line) {
            byHead[count[std::uint8_t(text[starts[line]])]++] = std::uint32_t(line);
        }
    }
    std::vector<std::uint32_t> byHead;      // line numbers, grouped by first character, in order
    std::array<std::uint32_t, 257> headStart{};  // where each character's group starts
    std::string_view Line(std::size_t i) const {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size() - 1;
        return std::string_view(text.data() + starts[i], end - starts[i]);
    }
    std::size_t LineAt(std::size_t offset) const {
        return std::size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }
    // The first line holding the text (Anywhere) or starting with it, whose line passes.
    template <class Passes>
    std::optional<std::size_t> Find(const VerdictText& verdict, Passes passes) const {
        if (verdict.lower.empty() || starts.empty()) return std::nullopt;
        if (verdict.flags & Flag::Anywhere) {
            for (auto from = text.cbegin();;) {
                auto found = std::search(from, text.cend(), verdict.searcher);
                if (found == text.cend()) return std::nullopt;
                const std::size_t line = LineAt(std::size_t(found - text.cbegin()));
                if (passes(line)) return line;
                from = text.cbegin() + std::ptrdiff_t(starts[line] + Line(line).size());
            }
        }
        const std::uint8_t head = std::uint8_t(verdict.lower.front());
        for (std::uint32_t at = headStart[head]; at < headStart[head + 1]; ++at) {
            const std::size_t line = byHead[at];
            const std::string_view l = Line(line);
            const bool hit = (verdict.flags & Flag::WholeLine) ? l == verdict.lower : l.starts_with(verdict.lower);
            if (hit && passes(line)) return line;
        }
        return std::nullopt;
    }
};

// A reply in "[label]  value" lines with no banner (a relay, a saved reply without its header):
// the bracket format that knows most of its labels, if it knows a few.
const FormatIndex* FormatFromBracketLabels(const LoweredReply& lowered) {
    constexpr std::size_t kEnough = 3;
    std::vector<std::string_view> labels;
    for (std::size_t i = 0; i < lowered.starts.size(); ++i) {
        std::string_view line = lowered.Line(i);
        if (line.size() > 3 && line[0] >= 'a' && line[0] <= 'z' && line[1] == '.' && line[2] == ' ') line.remove_prefix(3);
        if (line.size() < 3 || line[0] != '[' || line[1] == ' ') continue;
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos || close < 2) continue;
        labels.push_back(line.substr(1, close - 1));
    }
    if (labels.size() < kEnough) return nullptr;
    const FormatIndex* best = nullptr;
    std::size_t bestHits = 0;
    for (const auto& format : TheIndex().formats) {
        if (format.format->layout != Layout::Bracket) continue;
        std::size_t hits = 0;
        for (std::string_view label : labels) {
            if (format.labels.count(std::string(label))) ++hits;
        }
        if (hits > bestHits) {
            best = &format;
            bestHits = hits;
        }
    }
    return bestHits >= kEnough ? best : nullptr;
}

// The format a reply's own banner or footer names, when the server does not settle it: a
// banner that must stand first (IANA's) settles it whatever the server.
const FormatIndex* FormatFromContent(const LoweredReply& lowered, bool serverKnown) {
    std::size_t first = 0;
    while (first < lowered.starts.size() && lowered.Line(first).empty()) ++first;
    const std::string_view firstLine = first < lowered.starts.size() ? lowered.Line(first) : std::string_view();
    for (const auto& format : TheIndex().formats) {
        for (const auto& banner : format.banners) {
            if ((banner.flags & Flag::First) && firstLine.starts_with(banner.lower)) return &format;
        }
    }
    if (serverKnown) return nullptr;
    for (const auto& format : TheIndex().formats) {
        for (const auto& banner : format.banners) {
            if (banner.flags & Flag::First) continue;
            VerdictText anywhere(banner.field, banner.flags | Flag::Anywhere, banner.lower);
            if (lowered.Find(anywhere, [](std::size_t) { return true; })) return &format;
        }
    }
    return FormatFromBracketLabels(lowered);
}

// The server entry a format chosen by content takes its date order and zone from.
const ServerFormat* EntryOfFormat(std::string_view format) {
    for (const auto& entry : Servers()) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

// A later object of the reply (rule of RPSL-like replies): the role its first line gives.
struct ObjectRole {
    std::string role;  // "registrar", "contact" (known by its handle), "registrant", ...
    std::string first; // its first label, lower case
};

std::optional<ObjectRole> ObjectOf(const LabelledLine& line, const FormatIndex& format, const FormatIndex& fallback) {
    const std::string label = LowerKey({}, line.label);
    auto find = [&](const std::string& key) -> const FormatRow* {
        for (const FormatIndex* index : {&format, &fallback}) {
            if (auto rows = Lookup(index->objects, key)) return rows->front();
        }
        return nullptr;
    };
    const FormatRow* row = find(label + " = " + AsciiLowered(line.value));
    if (!row) row = find(label);
    if (!row) return std::nullopt;
    ObjectRole object{std::string(row->role), label};
    if (object.role == "contact" && !line.hint.empty()) {
        if (const FormatRow* hinted = find("% " + AsciiLowered(line.hint))) object.role = std::string(hinted->role);
    }
    return object;
}

}  // namespace

std::string_view WhoisFormatFor(std::string_view server) {
    const ServerFormat* entry = ServerEntry(server);
    return entry ? entry->format : std::string_view("generic");
}

Record RecordFromWhoisReply(std::string_view utf8Reply, std::string_view server,
                            std::string_view nameAsked, ObjectKind kind) {
    Record record;
    record.name = std::string(nameAsked);
    record.kind = kind;

    const Index& index = TheIndex();
    const auto lines = ReplyLines(utf8Reply);
    const LoweredReply lowered(lines);
    const ServerFormat* entry = ServerEntry(server);
    const FormatIndex* format = &index.Named(entry ? entry->format : "generic");
    if (const FormatIndex* shown = FormatFromContent(lowered, entry != nullptr); shown && shown != format) {
        format = shown;
        entry = EntryOfFormat(format->format->name);
    }
    const FormatIndex& fallback = index.fallback;
    const FormatIndex* const generic = &index.Named("generic");
    const bool known = entry != nullptr && format->format->name != "generic";
    const std::string asked = NameOnly(nameAsked);
    Reader reader(record, server, entry, asked);

    // The rows a label has: the format's own first, then the generic reader's.
    auto rowsFor = [&](const std::string& key, bool block) -> const std::vector<const FormatRow*>* {
        if (auto rows = Lookup(block ? format->blocks : format->labels, key)) return rows;
        return Lookup(block ? fallback.blocks : fallback.labels, key);
    };
    LayoutKnowledge knowledge;
    knowledge.label = [&](std::string_view section, std::string_view label) {
        return rowsFor(KeyOf(section, label), false) != nullptr;
    };
    knowledge.item = [&](std::string_view section, std::string_view label) {
        return Lookup(format->labels, KeyOf(section, label)) != nullptr;
    };
    knowledge.block = [&](std::string_view heading) { return rowsFor(KeyOf(heading, {}), true) != nullptr; };
    knowledge.prefixes = &format->allPrefixes;

    // What each line was read as, for the verdict texts: a phrase inside a field's value is
    // the registrant's or the registrar's words, not the registry's verdict.
    // Labelled: a "label: value" line no format reads; a text found anywhere in it is its value's.
    enum class LineUse : unsigned char { Text, Status, Field, Labelled };
    std::vector<LineUse> use(lines.size(), LineUse::Text);
    auto mark = [&](std::size_t line, const std::vector<const FormatRow*>& rows) {
        for (const auto* row : rows) {
            if (row->field == Field::DomainStatus) {
                use[line] = LineUse::Status;
                return;
            }
        }
        for (const auto* row : rows) {
            if (row->field != Field::Ignore) use[line] = LineUse::Field;
        }
    };

    // Lines of later objects are held back until their handle names a contact.
    struct Held {
        const FormatRow* row;
        std::string_view value, raw;
    };
    struct HeldObject {
        std::string handle;
        std::vector<Held> lines;
    };
    std::vector<HeldObject> held;

    const std::vector<const FormatRow*>* previous = nullptr;
    bool previousEmpty = false;              // the previous labelled line had no value
    const char* headingRead = nullptr;       // the heading whose first value line was read
    std::optional<ObjectRole> object;
    std::size_t objectParagraph = SIZE_MAX;
    const auto labelled = LabelledLines(lines, format->format->layout, knowledge);
    for (const LabelledLine& line : labelled) {
        reader.AtLine(line.line, line.paragraph);
        if (line.paragraph != objectParagraph) {
            objectParagraph = line.paragraph;
            object.reset();
            const auto domainParagraph = reader.DomainParagraph();
            if (domainParagraph && line.paragraph > *domainParagraph && line.section.empty() && !line.label.empty()) {
                object = ObjectOf(line, *format, fallback);
                if (object && object->role == "contact") held.emplace_back();
            } else if (!domainParagraph && kind == ObjectKind::Domain && line.section.empty() && !line.label.empty()) {
                // A contact object before the domain's own: its dates and states are not the domain's.
                object = ObjectOf(line, *format, fallback);
                if (object && object->role != "contact") object.reset();
                if (object) held.emplace_back();
            }
        }
        if (line.continuation) {
            const bool multi = previous && std::all_of(previous->begin(), previous->end(),
                                                       [](const FormatRow* r) { return r->flags & Flag::Multi; });
            // "Creation date:" with its value on the line below.
            if (previous && previousEmpty && !multi) {
                for (const auto* row : *previous) reader.Apply(*row, line.value, line.raw);
                mark(line.line, *previous);
                previousEmpty = false;
                continue;
            }
            if (multi) {
                for (const auto* row : *previous) reader.Apply(*row, line.value, line.raw);
                mark(line.line, *previous);
                continue;
            }
        }
        if (line.label.empty()) {
            if (!line.section.empty() && !object) {
                if (auto rows = rowsFor(KeyOf(line.section, {}), true)) {
                    for (const auto* row : *rows) reader.Apply(*row, line.value, line.raw);
                    mark(line.line, *rows);
                } else if (line.section.data() != headingRead) {
                    // A heading that is a known label ("Expiry date:") and its one value below.
                    if (auto labelRows = rowsFor(KeyOf({}, line.section), false)) {
                        for (const auto* row : *labelRows) reader.Apply(*row, line.value, line.raw);
                        mark(line.line, *labelRows);
                    }
                }
                headingRead = line.section.data();
            }
            continue;
        }
        previousEmpty = line.value.empty();
        const std::vector<const FormatRow*>* rows = nullptr;
        if (!line.section.empty()) rows = rowsFor(KeyOf(line.section, line.label), false);
        if (object) {
            // A later object: its own labels, then the object's role's, then any label that
            // names no domain field (and, in a contact's object, no registrar field).
            if (!rows) rows = rowsFor(KeyOf(object->first, line.label), false);
            if (!rows) rows = rowsFor(KeyOf("@" + object->role, line.label), false);
            if (!rows && object->role != "registrar") rows = rowsFor(KeyOf("@contact", line.label), false);
            if (!rows) {
                rows = rowsFor(KeyOf({}, line.label), false);
                if (rows && std::any_of(rows->begin(), rows->end(), [&](const FormatRow* r) {
                        return IsDomainField(r->field) || (object->role != "registrar" && IsRegistrarField(r->field));
                    })) {
                    rows = nullptr;
                    previous = nullptr;
                    continue;
                }
            }
        } else if (!rows) {
            rows = rowsFor(KeyOf({}, line.label), false);
            // Indented under a heading that names a contact or the registrar ("Registrar" /
            // "  DNSSEC: yes"), a generic label gives no domain field.
            const bool indented = !line.raw.empty() && (line.raw[0] == ' ' || line.raw[0] == '\t');
            if (rows && indented && !line.section.empty() &&
                (format == generic || !Lookup(format->labels, KeyOf({}, line.label))) &&
                SectionOfAnotherObject(fallback, line.section) &&
                std::any_of(rows->begin(), rows->end(), [](const FormatRow* r) { return IsDomainField(r->field); })) {
                rows = nullptr;
                previous = nullptr;
                continue;
            }
        }
        previous = rows;
        if (!rows && !object && !line.value.empty()) rows = RowsWithin(fallback, line.label);
        if (!rows) {
            if (!line.value.empty() && use[line.line] == LineUse::Text) use[line.line] = LineUse::Labelled;
            if (known && !line.value.empty()) reader.Note("unrecognised line: " + std::string(Trimmed(line.raw)));
            continue;
        }
        mark(line.line, *rows);
        for (const auto* row : *rows) {
            if (object && row->role == "object") {
                if (object->role == "contact") {
                    HeldObject& into = held.back();
                    if (row->field == Field::ContactHandle && into.handle.empty()) into.handle = std::string(line.value);
                    into.lines.push_back({row, line.value, line.raw});
                } else {
                    reader.Apply(FormatRow{row->field, object->role, row->label, row->flags, row->sourceLine},
                                 line.value, line.raw);
                }
                continue;
            }
            reader.Apply(*row, line.value, line.raw);
        }
    }
    // Each contact object fills the contacts its handle names.
    for (const HeldObject& contactObject : held) {
        if (contactObject.handle.empty()) continue;
        std::vector<std::string> roles;
        for (const Contact& contact : record.contacts) {
            if (AsciiEqualIgnoringCase(contact.handle, contactObject.handle)) roles.push_back(contact.role);
        }
        for (const std::string& role : roles) {
            for (const Held& h : contactObject.lines) {
                if (h.row->field == Field::ContactHandle) continue;
                reader.Apply(FormatRow{h.row->field, role, h.row->label, h.row->flags, h.row->sourceLine}, h.value, h.raw);
            }
        }
    }

    // Does the reply hold the object's record?
    std::string_view recordLine;
    if ((kind == ObjectKind::Domain || kind == ObjectKind::Other) && record.domain && !record.domain->name.empty()) {
        if (asked.empty() || record.domain->name == asked) {
            recordLine = record.evidence["domain.name"].line;
        } else {
            reader.Note("the reply names " + record.domain->name + ", not " + asked);
        }
    }
    if (recordLine.empty() && (kind == ObjectKind::Ip || kind == ObjectKind::Other) && record.network &&
        (!record.network->range.empty() || !record.network->cidr.empty())) {
        recordLine = record.evidence[record.network->range.empty() ? "network.cidr" : "network.range"].line;
    }
    if (recordLine.empty() && (kind == ObjectKind::Asn || kind == ObjectKind::Other) && record.asn && record.asn->start) {
        recordLine = record.evidence["asn.start"].line;
    }
    // A domain's name alone is an echo of the question: a registration has a date, a name
    // server, a registrar or a state.
    const auto nameEvidence = record.evidence.find("domain.name");
    const bool domainRecord = record.domain && !recordLine.empty() && nameEvidence != record.evidence.end() &&
                              recordLine == nameEvidence->second.line;
    const bool statusSaysRegistered =
        record.domain && std::any_of(record.domain->status.begin(), record.domain->status.end(), [](const std::string& s) {
            return MeaningOfStatus(s) == StatusMeaning::Registered;
        });
    if (domainRecord && !HoldsRegistration(record) && !statusSaysRegistered) recordLine = {};

    // The verdict texts: the format's own, the generic reader's, then those registries share
    // (the phrase table); a text counts on a
    // line of its own (comment lines too) or in a state, not inside another field's value.
    const auto verdictLine = [&](std::size_t line) { return use[line] != LineUse::Field; };
    std::string_view throttledLine, reservedLine, availableLine;
    auto tryVerdict = [&](const VerdictText& verdict) {
        std::string_view& slot = verdict.field == Field::VerdictThrottled ? throttledLine
                                 : verdict.field == Field::VerdictReserved ? reservedLine
                                                                           : availableLine;
        if (!slot.empty()) return;
        if (verdict.field == Field::VerdictThrottled && !recordLine.empty()) return;  // a record stands
        const bool anywhere = verdict.flags & Flag::Anywhere;
        auto passes = [&](std::size_t line) {
            return verdictLine(line) && !(anywhere && use[line] == LineUse::Labelled);
        };
        if (auto line = lowered.Find(verdict, passes)) slot = Trimmed(lines[*line]);
    };
    for (const auto& verdict : format->verdicts) tryVerdict(verdict);
    for (std::size_t i = 0; i < fallback.verdicts.size(); ++i) {
        if (!format->ownsFallbackVerdict[i]) tryVerdict(fallback.verdicts[i]);
    }
    for (const auto& verdict : index.commonVerdicts) tryVerdict(verdict);
    // The one table of the registries' phrases, on every whole line but a field's value; beside
    // a record's details (dates, hosts, a registrar) only its states can still say reserved.
    auto take = [&](VerdictKind kind, std::size_t line) {
        std::string_view& slot = kind == VerdictKind::Throttled ? throttledLine
                                 : kind == VerdictKind::Reserved ? reservedLine
                                                                 : availableLine;
        if (kind == VerdictKind::Throttled && !recordLine.empty()) return;
        if (slot.empty()) slot = Trimmed(lines[line]);
    };
    if (recordLine.empty() || !HoldsRegistration(record)) {
        for (const VerdictPhraseHit& hit : FindVerdictPhrases(utf8Reply, asked)) {
            if (hit.line < lines.size() && verdictLine(hit.line)) take(hit.phrase.kind, hit.line);
        }
    } else if (reservedLine.empty()) {
        for (std::size_t line = 0; line < lines.size(); ++line) {
            if (use[line] != LineUse::Status) continue;
            if (auto phrase = MatchVerdictPhrase(lines[line], asked)) take(phrase->kind, line);
        }
    }
    // A state that says reserved decides beside a full record; one that says not registered
    // ("Status: free") only where the reply holds no registration's details.
    if (record.domain) {
        for (std::size_t i = 0; i < record.domain->status.size(); ++i) {
            const StatusMeaning meaning = MeaningOfStatus(record.domain->status[i]);
            std::string_view& slot = meaning == StatusMeaning::Reserved ? reservedLine : availableLine;
            if ((meaning != StatusMeaning::Reserved && meaning != StatusMeaning::Available) || !slot.empty()) continue;
            if (meaning == StatusMeaning::Available && HoldsRegistration(record)) continue;
            auto it = record.evidence.find("domain.status." + std::to_string(i));
            if (it != record.evidence.end()) slot = Trimmed(it->second.line);
        }
    }
    if (!throttledLine.empty() && recordLine.empty()) {
        record.verdict = Verdict::Throttled;
        record.verdictLine = std::string(throttledLine);
    } else if (!reservedLine.empty()) {
        record.verdict = Verdict::Reserved;
        record.verdictLine = std::string(reservedLine);
    } else if (!availableLine.empty() && kind == ObjectKind::Domain && HoldsRegistration(record)) {
        // A not-found text beside dates, name servers or a registrar: in doubt, not available.
        record.verdict = Verdict::Unknown;
        reader.Note("a not-found text beside a registration's details: " + std::string(availableLine));
    } else if (!availableLine.empty() && kind == ObjectKind::Domain) {
        record.verdict = Verdict::Available;
        record.verdictLine = std::string(availableLine);
    } else if (!recordLine.empty()) {
        record.verdict = Verdict::Registered;
        record.verdictLine = std::string(Trimmed(recordLine));
    } else {
        record.verdict = Verdict::Unknown;
        if (kind == ObjectKind::Ip || kind == ObjectKind::Asn) {
            record.verdictLine = std::string(!availableLine.empty() ? availableLine : FirstWords(lines));
        }
        if (known && availableLine.empty() && throttledLine.empty() && !reader.ReadAny() && !FirstWords(lines).empty()) {
            reader.Note("no line of the " + std::string(format->format->name) +
                        " layout was found; the server may have changed its format");
        }
    }
    if (FirstWords(lines).empty()) reader.Note("the reply is empty");
    if (reader.NotesLeftOut() > 0) {
        record.notes.push_back(std::to_string(reader.NotesLeftOut()) + " more notes left out");
    }
    return record;
}
