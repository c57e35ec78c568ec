#include "FleetNames.h"

#include <set>
#include <stdexcept>

#include "LoopbackFleet.h"
#include "WhoisServerChoice.h"

FleetNames ChooseFleetNames(std::size_t count) {
    static const char* const Candidates[] = {
        "jp", "de", "uk", "fr", "nl", "be", "ch", "at", "se", "no", "fi", "dk", "it", "es", "pl",
        "cz", "sk", "hu", "ro", "bg", "gr", "pt", "ie", "is", "lt", "lv", "ee", "si", "hr", "rs",
        "ru", "ua", "by", "kz", "tr", "il", "ir", "in", "cn", "tw", "hk", "kr", "sg", "my", "th",
        "id", "ph", "vn", "au", "nz", "ca", "mx", "br", "ar", "cl", "co", "pe", "za", "ke", "ng",
        "eu", "asia", "info", "org", "xyz", "top", "io", "me", "tv", "cc"};
    FleetNames names;
    std::set<std::string> seen;
    for (const char* tld : Candidates) {
        if (names.domains.size() == count) break;
        const std::string domain = std::string("fleet.") + tld;
        const WhoisServerChoice choice = ChooseWhoisServer(domain);
        if (choice.service != WhoisService::Port43 || choice.referral != ReferralKind::None ||
            choice.queryForm != "%s" || !seen.insert(choice.host).second)
            continue;
        names.environment += (names.domains.empty() ? "TOVREL_LOOPBACK_HOSTS=" : ",") + choice.host +
                             "=" + LoopbackFleet::Address(names.domains.size());
        names.domains.push_back(domain);
        names.hosts.push_back(choice.host);
    }
    if (names.domains.size() < count) throw std::runtime_error("fleet names: too few servers");
    return names;
}

std::string FleetRecord(const std::string& name) {
    // A name server beside the name: an echo of the name alone is no registration.
    return "Domain Name: " + name + "\r\ndomain: " + name + "\r\n[Domain Name]                   " + name +
           "\r\n[Name Server]                   ns1.fleet.example\r\nName Server: ns1.fleet.example" +
           "\r\n\r\nDomain name:\r\n    " + name + "\r\n";
}
