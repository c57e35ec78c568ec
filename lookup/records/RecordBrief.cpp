#include "RecordBrief.h"

#include <string_view>

#include "Readings.h"
#include "RecordNames.h"

namespace {

constexpr std::size_t LabelWidth = 14;

std::string Joined(const std::vector<std::string>& values, std::string_view between) {
    std::string text;
    for (const std::string& value : values) {
        if (!text.empty()) text += between;
        text += value;
    }
    return text;
}

// One value on one line, so that the columns hold whatever a reply wrote.
std::string OneLine(std::string value) {
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    return RepairedUtf8(std::move(value));
}

void Line(std::string& text, std::string_view label, std::string value) {
    if (value.empty()) return;
    text += label;
    text.append(LabelWidth > label.size() ? LabelWidth - label.size() : 1, ' ');
    text += OneLine(std::move(value));
    text += '\n';
}

std::string RegistrarText(const RegistrarFacts& registrar) {
    if (registrar.ianaId.empty()) return registrar.name;
    if (registrar.name.empty()) return "IANA " + registrar.ianaId;
    return registrar.name + " (IANA " + registrar.ianaId + ")";
}

std::string DnssecText(const std::optional<bool>& dnssec) {
    if (!dnssec) return {};
    return *dnssec ? "signed" : "unsigned";
}

std::string AsnRange(const AsnFacts& asn) {
    if (!asn.start) return {};
    std::string text = "AS" + std::to_string(*asn.start);
    if (asn.end && *asn.end != *asn.start) text += " - AS" + std::to_string(*asn.end);
    return text;
}

}  // namespace

std::string RecordBrief(const Record& record) {
    std::string text;
    Line(text, "name", record.name.empty() ? record.query : record.name);
    Line(text, "verdict", VerdictName(record.verdict));
    Line(text, "error", record.error);
    if (record.registrar) Line(text, "registrar", RegistrarText(*record.registrar));
    if (const auto& domain = record.domain) {
        if (domain->unicodeName != domain->name) Line(text, "unicode name", domain->unicodeName);
        Line(text, "created", domain->created);
        Line(text, "updated", domain->updated);
        Line(text, "expires", domain->expires);
        Line(text, "status", Joined(domain->status, ", "));
        Line(text, "name servers", Joined(domain->nameServers, ", "));
        Line(text, "DNSSEC", DnssecText(domain->dnssec));
    }
    if (const auto& network = record.network) {
        Line(text, "network", network->name);
        Line(text, "range", network->range);
        Line(text, "CIDR", Joined(network->cidr, ", "));
        Line(text, "country", network->country);
    }
    if (const auto& asn = record.asn) {
        Line(text, "AS name", asn->name);
        Line(text, "AS range", AsnRange(*asn));
        Line(text, "country", asn->country);
    }
    return text;
}
