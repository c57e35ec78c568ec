#include "RdapLookup.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "BootstrapCache.h"
#include "BoundedFile.h"
#include "HostScope.h"
#include "OutsideText.h"
#include "RdapBootstrap.h"
#include "RdapJson.h"
#include "RdapRecord.h"
#include "RdapRecordReader.h"
#include "RdapServices.h"
#include "RdapText.h"
#include "RegistrarIds.h"
#include "SocketApi.h"

namespace {

constexpr std::time_t CacheLifetime = 24 * 60 * 60;

std::string DateOf(std::time_t time) {
    char text[32] = "";
    std::tm parts{};
    if (gmtime_r(&time, &parts)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string BootstrapUrl(const RdapSettings& settings, const RdapQuery& query) {
    std::string url = settings.bootstrapBase;
    if (!url.ends_with('/')) url += '/';
    return url + std::string(BootstrapRegistryName(query.kind)) + ".json";
}

// The kind of what FetchProblem tells.
FailureKind ProblemKind(const HttpsResponse& response) {
    return response.error.empty() ? FailureKind::Http : response.errorKind;
}

// Why a fetch gave no usable answer, or empty when it gave one.
std::string FetchProblem(const HttpsResponse& response) {
    if (!response.error.empty()) return response.error;
    if (response.status < 200 || response.status > 299) {
        std::string problem = "HTTP " + std::to_string(response.status);
        if (!response.reason.empty()) problem += " " + response.reason;
        return problem;
    }
    return {};
}

// A published registry file (a bootstrap registry, the registrar IDs) read through the cache.
struct Published {
    std::optional<std::string> text;
    std::string error;
    FailureKind errorKind = FailureKind::Http;
};

// Reads the copy when it is less than a day old, downloads it otherwise (and saves it), and falls
// back on an older copy, with a note, when the download fails. valid tells the file from a page
// of another kind that a server might send instead.
template <typename Valid>
Published LoadPublished(const std::string& url, const char* what, const char* kind, Valid valid,
                        const RdapSettings& settings, std::vector<std::string>& notes) {
    BootstrapCache cache(settings.cacheFolder);
    std::optional<BootstrapCache::Copy> copy = cache.Read(url);
    const bool usable = copy && valid(copy->text);
    std::time_t age = copy ? std::time(nullptr) - copy->saved : 0;
    if (usable && age >= 0 && age < CacheLifetime) return {std::move(copy->text), {}};

    HttpsSettings https = settings.https;
    https.accept = url.ends_with(".csv") ? "text/csv" : "application/json";
    HttpsResponse response = FetchHttps(url, https);
    std::string problem = FetchProblem(response);
    const FailureKind problemKind = ProblemKind(response);
    if (problem.empty()) {
        if (valid(response.body)) {
            cache.Write(url, response.body);
            return {std::move(response.body), {}};
        }
        problem = std::string("the answer is not ") + kind;
    }
    if (usable) {
        notes.push_back(std::string("using ") + what + " saved on " + DateOf(copy->saved) +
                        ", since " + OutsideText(url) + " could not be downloaded: " +
                        OutsideText(problem));
        return {std::move(copy->text), {}};
    }
    const std::string whatIsCached =
        copy ? "the cached copy " + OutsideText(cache.PathFor(url)) + " is corrupt"
             : "no copy of it is cached";
    return {std::nullopt,
            std::string("cannot download ") + what + " " + OutsideText(url) + ": " + OutsideText(problem) +
                "; and " + whatIsCached,
            problemKind};
}

struct Bootstrap {
    std::optional<RdapBootstrap> registry;
    std::string error;
    FailureKind errorKind = FailureKind::Http;
};

Bootstrap LoadBootstrap(const std::string& url, const RdapSettings& settings,
                        std::vector<std::string>& notes) {
    auto valid = [](const std::string& text) { return RdapBootstrap::Parse(text).has_value(); };
    Published file = LoadPublished(url, "the RDAP bootstrap", "an RDAP bootstrap registry", valid, settings, notes);
    if (!file.text) return {std::nullopt, std::move(file.error), file.errorKind};
    return {RdapBootstrap::Parse(*file.text), {}};
}

// One record fetched and read; error empty on success.
struct Fetched {
    RdapDocument document;
    // From the record: what it says of the registrar, a link and its IANA ID to ask by.
    std::optional<std::string> registrarUrl;
    std::string domainName;
    std::string registrarIanaId;
    std::string finalUrl;
    std::optional<AddressScope> startScope;
    std::string retryAfter;
    bool noMatch = false;
    std::string error;
    FailureKind errorKind = FailureKind::Http;
};

Fetched FetchRecord(const std::string& url, const RdapSettings& settings) {
    if (settings.beforeFetch) settings.beforeFetch(url);
    struct AfterFetch {
        const RdapSettings& settings;
        const std::string& url;
        ~AfterFetch() {
            if (settings.afterFetch) settings.afterFetch(url);
        }
    } after{settings, url};
    Fetched fetched;
    fetched.document.url = url;
    HttpsResponse response = FetchHttps(url, settings.https);
    fetched.finalUrl = response.finalUrl;
    fetched.startScope = response.startScope;
    fetched.document.httpStatus = response.status;
    fetched.retryAfter = response.retryAfter;
    // The record is named by where it was read, after any redirect.
    if (!response.finalUrl.empty()) fetched.document.url = response.finalUrl;
    const std::string where = OutsideText(url) + ": ";
    std::string notJson;
    std::optional<nlohmann::json> tree = ParseBoundedJson(response.body, &notJson, settings.https.deadline);
    if (tree) fetched.document.tree = std::make_shared<const nlohmann::json>(std::move(*tree));
    if (response.status == 404) {
        fetched.noMatch = true;
        if (fetched.document.tree) {
            fetched.document.json = response.body;
            fetched.document.text = "No match: the RDAP server has no record at " + url + "\n" +
                                    RdapErrorTextOf(*fetched.document.tree);
        } else {
            fetched.document.text = "No match: the RDAP server has no record at " + url + "\n";
        }
        return fetched;
    }
    if (std::string problem = FetchProblem(response); !problem.empty()) {
        fetched.error = where + OutsideText(problem);
        fetched.errorKind = ProblemKind(response);
        std::string message = RdapErrorText(response.body);
        if (std::size_t end = message.find('\n'); end != std::string::npos) message.resize(end);
        if (response.error.empty() && !message.empty()) fetched.error += ": " + OutsideText(message);
        return fetched;
    }
    if (!fetched.document.tree) {
        fetched.error = where + "the answer is " + notJson;
        return fetched;
    }
    // Read once, and named as the record names it: by where it was read.
    Record record = RecordFromRdapTree(*fetched.document.tree, fetched.document.url, 200, ObjectKind::Other);
    if (!record.rdap) {
        fetched.error = where + "the answer is not an RDAP record";
        return fetched;
    }
    fetched.document.json = std::move(response.body);
    fetched.document.text = RdapText(record);
    fetched.document.conformance = record.rdap->conformance;
    fetched.registrarUrl = record.rdap->registrarLink;
    fetched.registrarIanaId = record.rdap->registrarIanaId;
    if (record.domain) fetched.domainName = record.domain->name;
    fetched.document.record = std::make_shared<Record>(std::move(record));
    return fetched;
}

// The service's base URL: what precedes the object's type in the record's URL.
std::string ServiceBase(std::string_view url) {
    std::size_t at = url.rfind("/domain/");
    return std::string(url.substr(0, at == std::string_view::npos ? url.size() : at + 1));
}

// The registrar's record by the registrar IDs: its base URL for the ID, or why there is none.
std::optional<std::string> RegistrarUrlById(const Fetched& registry, const RdapSettings& settings,
                                            RdapLookup& lookup) {
    Published ids = LoadPublished(settings.registrarIdsUrl, "IANA's registrar IDs",
                                  "a registrar IDs registry", IsRegistrarIdsCsv, settings, lookup.notes);
    if (!ids.text) {
        lookup.notes.push_back("the registrar's RDAP record was not asked: " + ids.error);
        return std::nullopt;
    }
    std::optional<std::string> base = RegistrarRdapBase(*ids.text, registry.registrarIanaId);
    if (!base) {
        lookup.details.push_back("IANA's registrar IDs give no RDAP service for registrar " +
                                 OutsideText(registry.registrarIanaId));
        return std::nullopt;
    }
    std::optional<RdapQuery> query = ParseRdapQuery(registry.domainName);
    if (!query || query->kind != RdapQuery::Kind::Domain) return std::nullopt;
    return RdapRecordUrl(*base, *query);
}

// Where a lookup through the bootstrap starts: IANA's is public; one the user names is judged by
// its own address.
AddressScope BootstrapScope(const RdapSettings& settings) {
    if (settings.bootstrapBase == DefaultBootstrapBase) return AddressScope::Public;
    HostJudgement judged = JudgeHost(HostOfUrl(settings.bootstrapBase), settings.https.addressFamily, std::nullopt,
                                     settings.https.resolver ? *settings.https.resolver : SystemSocketApi());
    return judged.first.value_or(AddressScope::Public);
}

}  // namespace

RdapService FindRdapService(const RdapQuery& query, const RdapSettings& settings) {
    RdapService service{RdapService::Status::Found, {}, {}, {}, {}};
    const bool named = query.kind == RdapQuery::Kind::Domain || query.kind == RdapQuery::Kind::Nameserver;
    // The user's own services stand above every published one.
    if (named && !settings.userServicesFile.empty()) {
        std::string unread;
        std::optional<std::string> text = ReadBoundedFile(settings.userServicesFile, SettingsFileLimit, unread);
        if (!text && unread != std::strerror(ENOENT)) {
            service.notes.push_back(OutsideText(settings.userServicesFile) + " was not read: " + unread);
        } else if (text) {
            std::optional<RdapBootstrap> own = RdapBootstrap::Parse(*text);
            if (!own) {
                service.notes.push_back(OutsideText(settings.userServicesFile) +
                                        " is not in the form of IANA's dns.json; it was not read");
            } else if (std::optional<std::string> base = own->ServiceFor(query)) {
                service.details.push_back("the RDAP service from " + OutsideText(settings.userServicesFile));
                service.recordUrl = RdapRecordUrl(*base, query);
                return service;
            }
        }
    }
    const std::string url = BootstrapUrl(settings, query);
    Bootstrap bootstrap = LoadBootstrap(url, settings, service.notes);
    std::optional<std::string> base = bootstrap.registry ? bootstrap.registry->ServiceFor(query) : std::nullopt;
    if (!base && named) {
        base = ExtraServices().ServiceFor(query);
        if (base) service.details.push_back("the RDAP service from the list of services IANA's dns.json lacks");
    }
    if (base) {
        service.recordUrl = RdapRecordUrl(*base, query);
        service.startScope = BootstrapScope(settings);
        return service;
    }
    if (!bootstrap.registry) {
        service.status = RdapService::Status::BootstrapUnavailable;
        service.error = std::move(bootstrap.error);
        service.errorKind = bootstrap.errorKind;
        return service;
    }
    service.status = RdapService::Status::NoService;
    service.error = "no RDAP service is known for " + query.text;
    return service;
}

RdapLookup LookUpRdap(const std::string& recordUrl, const RdapSettings& settings) {
    RdapLookup lookup{RdapLookup::Outcome::Found, {}, {}, {}, 0, {}};
    Fetched registry = FetchRecord(recordUrl, settings);
    lookup.httpStatus = registry.document.httpStatus;
    if (lookup.httpStatus == 429) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        if (std::optional<long long> delay = RetryAfterDelay(
                registry.retryAfter, std::chrono::duration_cast<std::chrono::seconds>(now).count()))
            lookup.retryAfter = std::chrono::seconds(*delay);
    }
    if (!registry.error.empty()) {
        lookup.outcome = RdapLookup::Outcome::Failed;
        lookup.error = std::move(registry.error);
        lookup.errorKind = registry.errorKind;
        return lookup;
    }
    if (registry.noMatch) lookup.outcome = RdapLookup::Outcome::NoMatch;
    lookup.documents.push_back(std::move(registry.document));
    if (!settings.followRegistrar || registry.noMatch) return lookup;

    // As with WHOIS referrals: our own network is asked only when the lookup started in it.
    RdapSettings hopSettings = settings;
    if (registry.startScope) hopSettings.https.startScope = registry.startScope;
    std::vector<std::string> asked = {recordUrl, registry.finalUrl};
    auto askedBefore = [&](const std::string& url) {
        for (const std::string& each : asked)
            if (each == url) return true;
        return false;
    };
    auto backToRegistry = [&](const std::string& url) {
        const std::string& finalUrl = registry.finalUrl;
        return url.starts_with(ServiceBase(recordUrl)) ||
               (!finalUrl.empty() && url.starts_with(ServiceBase(finalUrl)));
    };
    const bool byId = !registry.registrarIanaId.empty() && !registry.domainName.empty();

    // The registry's related link first, when it leads elsewhere than back to the registry.
    std::string linkProblem;
    if (const std::optional<std::string>& link = registry.registrarUrl; !link) {
        linkProblem = "the registry gives no RDAP link to the registrar's record";
    } else if (askedBefore(*link) || backToRegistry(*link)) {
        linkProblem = "the registry's link to the registrar leads back to the registry";
    } else {
        lookup.details.push_back("the registrar's RDAP record by the registry's link: " + OutsideText(*link));
        Fetched registrar = FetchRecord(*link, hopSettings);
        asked.push_back(*link);
        if (registrar.error.empty() && !registrar.noMatch) {
            lookup.documents.push_back(std::move(registrar.document));
            return lookup;
        }
        linkProblem = registrar.noMatch ? OutsideText(*link) + ": no match" : registrar.error;
        if (!byId) {
            lookup.notes.push_back("the registrar's RDAP record was not shown: " + linkProblem);
            return lookup;
        }
    }
    if (!byId) return lookup;

    lookup.details.push_back(linkProblem + "; asking by the registrar's IANA ID " +
                             OutsideText(registry.registrarIanaId));
    std::optional<std::string> url = RegistrarUrlById(registry, settings, lookup);
    if (!url) return lookup;
    if (askedBefore(*url)) {
        lookup.details.push_back("the registrar's RDAP service by its IANA ID was asked already: " +
                                 OutsideText(*url));
        return lookup;
    }
    lookup.details.push_back("the registrar's RDAP record by its IANA ID: " + OutsideText(*url));
    Fetched registrar = FetchRecord(*url, hopSettings);
    if (!registrar.error.empty() || registrar.noMatch) {
        lookup.notes.push_back("the registrar's RDAP record was not shown: " +
                               (registrar.noMatch ? OutsideText(*url) + ": no match" : registrar.error));
        return lookup;
    }
    lookup.documents.push_back(std::move(registrar.document));
    return lookup;
}

std::string RdapOutputText(const RdapLookup& lookup) {
    std::string text;
    for (const RdapDocument& document : lookup.documents) {
        if (lookup.documents.size() > 1) {
            if (!text.empty()) text += "\n";
            text += "# " + document.url + "\n\n";
        }
        text += document.text;
    }
    return text;
}

std::string RdapOutputJson(const RdapLookup& lookup) {
    std::string json;
    for (const RdapDocument& document : lookup.documents) {
        if (document.json.empty()) continue;
        json += document.json;
        if (!json.ends_with('\n')) json += '\n';
    }
    return json;
}
