#include "QueryPlan.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "AsciiCase.h"
#include "DomainNameAscii.h"
#include "NameLookup.h"
#include "SearchTextQuery.h"
#include "TextOps.h"
#include "WhoisServerChoice.h"

namespace {

bool SameHost(std::string_view a, std::string_view b) { return AsciiEqualIgnoringCase(a, b); }

// How a table entry is named to the user: ".de", "AS 2043-2043", "133.0.0.0/8".
std::string EntryName(const WhoisServerChoice& choice) {
    if (choice.kind == "tld") return "." + choice.key;
    if (choice.kind == "asn") return "AS " + choice.key;
    return choice.key;
}

QueryPlan Refused(WhoisServerChoice choice, std::string message, int exitStatus) {
    return {std::move(choice), {}, std::nullopt, std::move(message), exitStatus};
}

const char* KindName(ReferralKind kind) {
    switch (kind) {
    case ReferralKind::Registrar: return "registrar";
    case ReferralKind::Arin: return "arin";
    case ReferralKind::Iana: return "iana";
    case ReferralKind::None: break;
    }
    return "none";
}

}  // namespace

// The plan but its ASCII name, which PlanQuery adds. name: stripped; text: its query form.
static QueryPlan PlanFirstQuery(const LookupRequest& request, const std::string& name, const std::string& text) {
    if (name.empty()) return Refused({}, "empty name", 2);
    const WhoisServerChoice choice = ChooseWhoisServer(WithoutEnglishSuffix(text));

    if (choice.service == WhoisService::Refused)
        return Refused(choice, "the name holds a control character; nothing was asked", 2);

    FirstQuery query;
    query.server.port = request.port;
    query.referralLine = text;
    query.referral = choice.referral;
    if (request.host) {
        query.server.host = StripText(*request.host);
        if (query.server.host.empty()) return Refused(choice, "empty server name", 2);
        query.line = SameHost(query.server.host, choice.host)
                         ? QueryText(choice, text, request.english)
                         : text;
        return {choice, {}, std::move(query), {}, 0};
    }

    if (choice.service == WhoisService::None)
        return Refused(choice, "the registry of " + EntryName(choice) +
                           " offers no WHOIS service on port 43; nothing was asked", 1);
    if (choice.service == WhoisService::WebOnly)
        return Refused(choice, "the registry of " + EntryName(choice) +
                           " answers only on its web page, not on port 43; nothing was asked", 1);
    query.server.host = choice.host;
    query.line = QueryText(choice, text, request.english);
    return {choice, {}, std::move(query), {}, 0};
}

QueryPlan PlanQuery(const LookupRequest& request) {
    // The same tidying and tests as the window's boxes; the messages are the tool's own. An
    // internationalized name goes in its ASCII form, and the server is chosen by that form.
    const std::string name = StripText(request.name);
    const std::string text = QueryTextForCommandLine(name, ::nl_langinfo(CODESET));
    QueryPlan plan = PlanFirstQuery(request, name, text);
    plan.asciiName = WithoutEnglishSuffix(text);
    return plan;
}

std::string DryRunText(const FirstQuery& query, bool followReferrals) {
    return "server: " + query.server.host + "\nport: " + std::to_string(query.server.port) +
           "\nquery: " + query.line + "\nreferrals: " +
           (followReferrals ? KindName(query.referral) : "off") + "\n";
}
