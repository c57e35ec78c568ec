#include "RecordNames.h"

#include <utility>

namespace {

// The last row of each table is the one a name that is none of the others falls to.
constexpr std::pair<ObjectKind, const char*> Kinds[] = {
    {ObjectKind::Domain, "domain"}, {ObjectKind::Ip, "ip"}, {ObjectKind::Asn, "asn"}, {ObjectKind::Other, "other"}};

constexpr std::pair<Verdict, const char*> Verdicts[] = {
    {Verdict::Registered, "registered"}, {Verdict::Available, "available"}, {Verdict::Reserved, "reserved"},
    {Verdict::Throttled, "throttled"},   {Verdict::Unknown, "unknown"}};

template <typename Enum, std::size_t N>
const char* NameIn(const std::pair<Enum, const char*> (&table)[N], Enum value) {
    for (const auto& [each, name] : table)
        if (each == value) return name;
    return table[N - 1].second;
}

template <typename Enum, std::size_t N>
Enum NamedIn(const std::pair<Enum, const char*> (&table)[N], std::string_view name) {
    for (const auto& [each, eachName] : table)
        if (eachName == name) return each;
    return table[N - 1].first;
}

}  // namespace

const char* KindName(ObjectKind kind) { return NameIn(Kinds, kind); }
const char* VerdictName(Verdict verdict) { return NameIn(Verdicts, verdict); }
ObjectKind KindNamed(std::string_view name) { return NamedIn(Kinds, name); }
Verdict VerdictNamed(std::string_view name) { return NamedIn(Verdicts, name); }
