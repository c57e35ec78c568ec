#pragma once

#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HttpsFetch.h"
#include "RdapBootstrapSource.h"
#include "RdapQuery.h"
#include "Record.h"

struct RdapSettings {
    // Where dns.json, ipv4.json, ipv6.json and asn.json are found (https:// only).
    std::string bootstrapBase = DefaultBootstrapBase;
    // The bootstrap cache's folder; empty: no cache.
    std::string cacheFolder;
    HttpsSettings https;
    // Follow a domain registry's link to the registrar's record (one hop).
    bool followRegistrar = true;
    // IANA's registrar IDs (CSV, https:// only): where a registrar's record is asked when the
    // registry names the registrar's IANA ID but gives no usable link. Cached like the bootstrap.
    std::string registrarIdsUrl = DefaultRegistrarIds;
    // The user's services in dns.json's form (see RdapServices.h); empty or missing: none.
    std::string userServicesFile;
    // Called with its URL before and after each record is fetched (the registry's, then any
    // registrar's), from the calling thread: a caller that paces servers waits here.
    std::function<void(const std::string& url)> beforeFetch = {};
    std::function<void(const std::string& url)> afterFetch = {};
};

// Which RDAP service answers a query, by the bootstrap registry of its kind.
struct RdapService {
    enum class Status { Found, NoService, BootstrapUnavailable } status;
    std::string recordUrl;           // Found: the URL of the record
    std::string error;               // otherwise: the message for the user
    std::vector<std::string> notes;  // e.g. a stale cache used; for standard error
    std::vector<std::string> details = {};  // for --verbose: the user's file or the extra list used
    // Found: the scope the record's fetch is judged by (HttpsSettings::startScope). A service that
    // a published registry names is judged by where the lookup started, the bootstrap's address
    // (public for IANA's), so that a registry file cannot send it into the user's own network;
    // one the user's own file names is not (unset: its first connection sets it).
    std::optional<AddressScope> startScope = {};
    FailureKind errorKind = FailureKind::Input;  // with error: its kind (no service: input)
};

// For a domain or name server, the user's services file first. Then the bootstrap, read from the
// cache when its copy is less than 24 hours old, downloaded otherwise (and saved), or an older
// copy, with a note, when the download fails. Then, for a domain or name server, the list of
// services IANA's dns.json lacks.
RdapService FindRdapService(const RdapQuery& query, const RdapSettings& settings);

struct RdapDocument {
    std::string url;   // the URL asked (before redirects)
    std::string json;  // the answer as received
    std::string text;  // the answer rendered
    long httpStatus = 0;
    // The answer parsed, once, for the record reader; null when it is not JSON.
    std::shared_ptr<const nlohmann::json> tree;
    // Where it departs from RFC 9083 (see RdapConformance.h).
    std::vector<std::string> conformance;
    // An object fetched: its record, read once from tree (RecordFromRdapTree at url, kind Other),
    // which text is rendered from (RdapText); null for a "no match". A lookup that reads the
    // record moves it into what it received (Received.h).
    std::shared_ptr<Record> record = nullptr;
};

struct RdapLookup {
    enum class Outcome { Found, NoMatch, Failed } outcome;
    // Found: the registry's record, then the registrar's if it was fetched. NoMatch: one document
    // whose text says so, with the server's notices; its json is the server's body when it is JSON.
    std::vector<RdapDocument> documents;
    std::vector<std::string> notes;  // for standard error: a registrar hop that failed, ...
    std::string error;               // Failed: the message for the user, naming the URL
    long httpStatus = 0;             // the registry's answer; 0 when none came
    // The registry's 429 asked to be left alone this long (its Retry-After); nullopt: it did not say.
    std::optional<std::chrono::seconds> retryAfter = std::nullopt;
    // For standard error under --verbose: which way the registrar's record was found.
    std::vector<std::string> details = {};
    FailureKind errorKind = FailureKind::Http;  // Failed: the error's kind
};

// Fetches and reads the record at recordUrl, and the registrar's record after it.
RdapLookup LookUpRdap(const std::string& recordUrl, const RdapSettings& settings);

// The text for standard output: each document's text, preceded by "# URL" and an empty line when
// there are more than one.
std::string RdapOutputText(const RdapLookup& lookup);
// Each document's JSON as received, each ending in a line break.
std::string RdapOutputJson(const RdapLookup& lookup);
