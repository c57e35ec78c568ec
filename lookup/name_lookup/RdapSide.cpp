#include "RdapSide.h"

#include "FirstTurn.h"
#include "NameLookup.h"
#include "OutsideText.h"
#include "RdapLookup.h"
#include "Report.h"
#include "TrimmedText.h"

namespace {

// The request's RDAP settings, with what port 43 shares with them taken from the request.
RdapSettings SettingsFrom(const LookupRequest& request) {
    RdapSettings settings = request.rdapSettings;
    settings.https.connectTimeoutMs = request.connectTimeout;
    settings.https.addressFamily = request.families == AddressFamilies::Both       ? AF_UNSPEC
                                   : request.families == AddressFamilies::Ipv4Only ? AF_INET
                                                                                   : AF_INET6;
    settings.https.deadline = request.deadline;
    settings.https.proxy.clear();
    settings.https.proxyUser.clear();
    settings.https.proxyPassword.clear();
    settings.https.noProxy.clear();
    if (const std::optional<ProxyUrl>& proxy = request.httpsProxy.proxy) {
        settings.https.proxy = proxy->Label();
        settings.https.proxyUser = proxy->user;
        settings.https.proxyPassword = proxy->password;
        settings.https.noProxy = request.httpsProxy.noProxy;
    }
    settings.followRegistrar = request.followReferrals;
    return settings;
}

// What RDAP is asked about: the name's own kind, or the object the request names.
std::optional<RdapQuery> QueryFor(const std::string& name, const LookupRequest& request, Report& report,
                                  std::optional<std::string>* noAnswer) {
    if (request.rdapObject.empty()) {
        if (std::optional<RdapQuery> query = ParseRdapQuery(name)) return query;
        LookupFailure problem{FailureKind::Input, {},
                              OutsideText(name) + " is not a domain name, address, block or AS number that RDAP can look up"};
        if (noAnswer)
            *noAnswer = problem.Text();
        else
            report.Fail(LookupOutcome::NoService, std::move(problem));
        return std::nullopt;
    }
    // A handle keeps its case; a name server is asked in its ASCII form.
    const bool entity = request.rdapObject == "entity";
    const std::string_view asked = entity ? Trimmed(request.name, IsSpaceOrTab) : name;
    if (std::optional<RdapQuery> query = ParseRdapObjectQuery(request.rdapObject, asked))
        return query;
    report.Fail(LookupOutcome::BadRequest,
                {FailureKind::Input, {},
                 OutsideText(asked) +
                     (entity ? " is not an entity handle with its registry's tag (such as ABC123-ARIN)"
                             : " is not a name server's host name")});
    return std::nullopt;
}

// The record's URL for the name, or nullopt once the reason is told (outcome set).
std::optional<std::string> RecordUrl(const std::string& name, const LookupRequest& request,
                                     RdapSettings& settings,
                                     const std::optional<LookupFailure>& whenNoService,
                                     Report& report, std::optional<std::string>* noAnswer) {
    if (whenNoService && request.rdapObject.empty() && !ParseRdapQuery(name)) report.Utf8(whenNoService->Text());
    std::optional<RdapQuery> query = QueryFor(name, request, report, noAnswer);
    if (!query) return std::nullopt;
    RdapService service = FindRdapService(*query, settings);
    for (const std::string& note : service.notes) report.Utf8("note: " + note);
    if (request.verbose)
        for (const std::string& detail : service.details) report.Utf8("rdap: " + detail);
    if (service.status == RdapService::Status::Found) {
        settings.https.startScope = service.startScope;
        return service.recordUrl;
    }
    if (noAnswer) {
        *noAnswer = service.error;
        return std::nullopt;
    }
    if (whenNoService) report.Utf8(whenNoService->Text());
    const LookupOutcome outcome = service.status == RdapService::Status::NoService
                                      ? LookupOutcome::NoService
                                      : LookupOutcome::Failed;
    if (!whenNoService || service.status != RdapService::Status::NoService)
        report.Fail(outcome, {service.errorKind, {}, service.error});
    else
        report.Fail(outcome, *whenNoService, false);
    return std::nullopt;
}

}  // namespace

void PlanOverRdap(const std::string& name, const LookupRequest& request,
                  const LookupServices& services, LookupAnswer& answer,
                  std::optional<std::string>* noAnswer) {
    Report report(answer, services, LookupMessage::Encoding::Utf8);
    answer.protocol = ServerContact::Protocol::Rdap;
    RdapSettings settings = SettingsFrom(request);
    std::optional<std::string> url = RecordUrl(name, request, settings, std::nullopt, report, noAnswer);
    if (!url) return;
    answer.outcome = LookupOutcome::Planned;
    answer.dryRunText = "rdap: " + *url + "\n";
}

void LookUpOverRdap(const std::string& name, const LookupRequest& request,
                    const LookupServices& services, LookupAnswer& answer,
                    const std::optional<LookupFailure>& whenNoService,
                    std::optional<std::string>* noAnswer) {
    Report report(answer, services, LookupMessage::Encoding::Utf8);
    answer.protocol = ServerContact::Protocol::Rdap;
    RdapSettings settings = SettingsFrom(request);
    std::optional<std::string> url = RecordUrl(name, request, settings, whenNoService, report, noAnswer);
    if (!url) return;

    // Each record's server is a server asked, the registrar's as much as the registry's.
    auto contactFor = [&request](const std::string& recordUrl) {
        ServerContact contact;
        contact.protocol = ServerContact::Protocol::Rdap;
        contact.host = UrlHost(recordUrl);
        contact.url = recordUrl;
        if (std::optional<ProxyUrl> proxy = ProxyFor(request.httpsProxy, contact.host))
            contact.proxy = proxy->Label();
        return contact;
    };
    // The first turn moves the deadline of the registry's fetch and of those after it.
    FirstTurn turn(services, settings.https.deadline);
    settings.beforeFetch = [&](const std::string& recordUrl) { turn.BeforeContact(contactFor(recordUrl)); };
    settings.afterFetch = [&](const std::string& recordUrl) {
        if (services.afterContact) services.afterContact(contactFor(recordUrl));
    };
    RdapLookup lookup = LookUpRdap(*url, settings);

    for (const std::string& note : lookup.notes) report.Utf8("note: " + note);
    if (request.verbose) {
        for (const std::string& detail : lookup.details) report.Utf8("rdap: " + detail);
        for (const RdapDocument& document : lookup.documents)
            for (const std::string& note : document.conformance)
                report.Utf8("rdap: " + OutsideText(document.url) + " departs from RFC 9083: " + OutsideText(note));
    }
    answer.httpStatus = lookup.httpStatus;
    answer.retryAfter = lookup.retryAfter;
    if (lookup.outcome == RdapLookup::Outcome::Failed) {
        // A 429 is the registry's answer (throttled); past the deadline nothing more is asked.
        const bool timeLeft = !request.deadline || std::chrono::steady_clock::now() < *request.deadline;
        if (noAnswer && lookup.httpStatus != 429 && timeLeft) {
            *noAnswer = lookup.error;
            return;
        }
        report.Fail(LookupOutcome::Failed, {lookup.errorKind, {}, lookup.error});
        return;
    }
    answer.outcome = LookupOutcome::Answered;
    answer.rdapNoMatch = lookup.outcome == RdapLookup::Outcome::NoMatch;
    answer.documents = std::move(lookup.documents);
}
