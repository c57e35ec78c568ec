#include "RecordChanges.h"

#include <algorithm>
#include <map>
#include <set>

#include "RecordNames.h"

namespace {

std::string ListText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// A list whose order says nothing, written sorted and once each.
std::string SetText(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return ListText(items);
}

std::string DnssecText(const std::optional<DomainFacts>& domain) {
    if (!domain || !domain->dnssec) return {};
    return *domain->dnssec ? "true" : "false";
}

void Compare(std::vector<FieldChange>& changes, std::string field, std::string before,
             std::string after) {
    if (before != after) changes.push_back({std::move(field), std::move(before), std::move(after)});
}

// Each role's contacts in their order, keyed "role" for the first and "role.2" for the next.
std::map<std::string, const Contact*> ByRole(const std::vector<Contact>& contacts) {
    std::map<std::string, const Contact*> roles;
    std::map<std::string, int> seen;
    for (const Contact& contact : contacts) {
        const int n = ++seen[contact.role];
        roles[n == 1 ? contact.role : contact.role + "." + std::to_string(n)] = &contact;
    }
    return roles;
}

void CompareContacts(std::vector<FieldChange>& changes, const std::vector<Contact>& before,
                     const std::vector<Contact>& after) {
    const auto old = ByRole(before), now = ByRole(after);
    std::set<std::string> roles;
    for (const auto& [role, contact] : old) roles.insert(role);
    for (const auto& [role, contact] : now) roles.insert(role);
    static const Contact none;
    for (const std::string& role : roles) {
        const Contact& a = old.count(role) ? *old.at(role) : none;
        const Contact& b = now.count(role) ? *now.at(role) : none;
        const std::string prefix = "contacts." + role + ".";
        Compare(changes, prefix + "handle", a.handle, b.handle);
        Compare(changes, prefix + "name", a.name, b.name);
        Compare(changes, prefix + "organization", a.organization, b.organization);
        Compare(changes, prefix + "street", ListText(a.street), ListText(b.street));
        Compare(changes, prefix + "city", a.city, b.city);
        Compare(changes, prefix + "region", a.region, b.region);
        Compare(changes, prefix + "postal_code", a.postalCode, b.postalCode);
        Compare(changes, prefix + "country", a.country, b.country);
        Compare(changes, prefix + "email", a.email, b.email);
        Compare(changes, prefix + "phone", a.phone, b.phone);
        Compare(changes, prefix + "fax", a.fax, b.fax);
    }
}

}  // namespace

std::vector<FieldChange> ChangesBetween(const Record& before, const Record& after) {
    std::vector<FieldChange> changes;
    Compare(changes, "verdict", VerdictName(before.verdict), VerdictName(after.verdict));
    Compare(changes, "registrar.name", before.registrar ? before.registrar->name : "",
            after.registrar ? after.registrar->name : "");
    const DomainFacts empty;
    const DomainFacts& a = before.domain ? *before.domain : empty;
    const DomainFacts& b = after.domain ? *after.domain : empty;
    Compare(changes, "domain.expires", a.expires, b.expires);
    Compare(changes, "domain.status", SetText(a.status), SetText(b.status));
    Compare(changes, "domain.name_servers", SetText(a.nameServers), SetText(b.nameServers));
    Compare(changes, "domain.dnssec", DnssecText(before.domain), DnssecText(after.domain));
    CompareContacts(changes, before.contacts, after.contacts);
    return changes;
}
