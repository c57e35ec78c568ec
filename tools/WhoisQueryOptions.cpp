#include "WhoisQueryOptions.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "BootstrapCache.h"
#include "CharsetDecoding.h"
#include "HttpsFetch.h"
#include "OutsideText.h"
#include "RdapServices.h"
#include "RegisteredDomain.h"
#include "BoundedFile.h"
#include "TerminalSafeText.h"
#include "TextOps.h"
#include "WhoisQueryUsage.h"

namespace {

std::optional<int> NumberInRange(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<OutputForm> OutputNamed(std::string_view name) {
    if (name == "locale") return OutputForm::Locale;
    if (name == "sjis") return OutputForm::ShiftJis;
    if (name == "raw") return OutputForm::Raw;
    if (name == "json") return OutputForm::Json;
    if (name == "brief") return OutputForm::Brief;
    if (name == "ics") return OutputForm::Ics;
    return std::nullopt;
}

// A decimal number of seconds such as 0, 1.5 or .2, within 0 to highest.
std::optional<double> SecondsInRange(std::string_view text, double highest) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0) ||
        value > highest)
        return std::nullopt;
    return value;
}

constexpr int MostJobs = 256;
constexpr double LongestPace = 3600;

ParsedCommandLine Ended(int status) { return {{}, status}; }

// "60", "0.5", "2.25": seconds with an optional fraction, as whole milliseconds.
std::optional<int> SecondsAsMilliseconds(std::string_view text) {
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
    long long milliseconds = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        milliseconds = milliseconds * 10 + (c - '0') * 1000;
        if (milliseconds > INT_MAX) return std::nullopt;
    }
    int scale = 100;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        milliseconds += (c - '0') * scale;
        scale /= 10;
    }
    if (milliseconds > INT_MAX) return std::nullopt;
    return static_cast<int>(milliseconds);
}

// "65536", "64K", "32M": a size in bytes, K and M counting 1024 and 1048576; from 1 byte to 4096M.
std::optional<std::size_t> SizeInBytes(std::string_view text) {
    std::size_t unit = 1;
    if (text.ends_with('K') || text.ends_with('k')) unit = std::size_t{1} << 10;
    if (text.ends_with('M') || text.ends_with('m')) unit = std::size_t{1} << 20;
    if (unit != 1) text.remove_suffix(1);
    std::optional<int> count = NumberInRange(text, 1, INT_MAX);
    const std::size_t most = std::size_t{4096} << 20;
    if (!count || static_cast<std::size_t>(*count) > most / unit) return std::nullopt;
    return static_cast<std::size_t>(*count) * unit;
}

}  // namespace

bool IsBatch(const WhoisQueryOptions& options) {
    return options.batch.has_value() || options.names.size() > 1;
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", WhoisQueryProgram, problem.c_str(),
                 WhoisQueryProgram);
    return 2;
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    WhoisQueryOptions options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (optionsEnded || !argument.starts_with("-") || argument == "-") {
            options.names.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "--help-full" || argument == "--version") {
            const char* text = argument == "--help"        ? WhoisQuerySummary
                               : argument == "--help-full" ? WhoisQueryUsage
                                                           : WhoisQueryVersion;
            // A help text that did not reach its reader is a failure, as any other output's.
            if (std::fputs(text, stdout) == EOF || std::fflush(stdout) != 0) {
                std::fprintf(stderr, "%s: standard output: %s\n", WhoisQueryProgram, std::strerror(errno));
                return Ended(1);
            }
            return Ended(0);
        }
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--remember" || argument == "--changes" || argument == "--reread") {
            (argument == "--remember" ? options.store.remember
             : argument == "--changes" ? options.store.changes
                                       : options.store.reread) = true;
            continue;
        }

        if (argument == "--rdap" || argument == "--no-rdap") {
            options.rdap = argument == "--rdap" ? RdapUse::Always : RdapUse::Never;
            continue;
        }
        if (argument == "-e" || argument == "--english") {
            options.english = true;
            continue;
        }
        if (argument == "-4" || argument == "-6") {
            const AddressFamilies only = argument == "-4" ? AddressFamilies::Ipv4Only : AddressFamilies::Ipv6Only;
            if (options.families != AddressFamilies::Both && options.families != only)
                return Ended(UsageError("-4 and -6 cannot be given together"));
            options.families = only;
            continue;
        }
        if (argument == "--no-referral") {
            options.followReferrals = false;
            continue;
        }
        if (argument == "--dry-run") {
            options.dryRun = true;
            continue;
        }
        if (argument == "--exact") {
            options.exact = true;
            continue;
        }

        std::string_view option = argument;
        std::optional<std::string_view> value;
        if (std::size_t equals = argument.find('='); argument.starts_with("--") &&
                                                      equals != std::string_view::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (option != "-h" && option != "-p" && option != "-t" && option != "--output" &&
            option != "--connect-timeout" && option != "--charset" &&
            option != "--rdap-bootstrap" && option != "--cacert" && option != "--proxy" &&
            option != "--max-time" && option != "--max-reply" && option != "--reply-file" &&
            option != "--rdap-registrar-ids" && option != "--object" && option != "--batch" && option != "--expiring" &&
            option != "--history" && option != "--store" && option != "--ics-alarm" &&
            option != "--jobs" && option != "--pace") {
            return Ended(UsageError("unknown option '" + std::string(argument) + "'"));
        }
        if (!value) {
            if (i + 1 >= argc) return Ended(UsageError(std::string(option) + " needs a value"));
            value = argv[++i];
        }

        if (option == "-h") {
            options.host = std::string(*value);
        } else if (option == "-p") {
            std::optional<int> port = NumberInRange(*value, 1, 65535);
            if (!port) return Ended(UsageError("PORT must be a number from 1 to 65535"));
            options.port = *port;
        } else if (option == "-t") {
            std::optional<int> milliseconds = NumberInRange(*value, 0, INT_MAX);
            if (!milliseconds) return Ended(UsageError("MILLISECONDS must be a number from 0 up"));
            options.readTimeout = *milliseconds;
        } else if (option == "--connect-timeout") {
            std::optional<int> milliseconds = NumberInRange(*value, 0, INT_MAX);
            if (!milliseconds) return Ended(UsageError("MS must be a number from 0 up"));
            options.connectTimeout = *milliseconds;
        } else if (option == "--charset") {
            if (!IsKnownCharset(*value))
                return Ended(UsageError("unknown charset '" + std::string(*value) + "'"));
            options.charset = std::string(*value);
        } else if (option == "--rdap-bootstrap") {
            // Bootstrap and records alike come over HTTPS only.
            if (!value->starts_with("https://"))
                return Ended(UsageError("--rdap-bootstrap needs an https:// URL"));
            options.rdapBootstrap = std::string(*value);
        } else if (option == "--rdap-registrar-ids") {
            if (!value->starts_with("https://"))
                return Ended(UsageError("--rdap-registrar-ids needs an https:// URL"));
            options.rdapRegistrarIds = std::string(*value);
        } else if (option == "--object") {
            if (*value != "nameserver" && *value != "entity")
                return Ended(UsageError("--object is nameserver or entity"));
            options.rdapObject = std::string(*value);
            options.exact = true;  // a name server's or handle's name is asked as typed
        } else if (option == "--expiring") {
            std::optional<int> days = NumberInRange(*value, 0, 36500);
            if (!days) return Ended(UsageError("--expiring needs a number of days from 0 to 36500"));
            options.store.expiringDays = *days;
        } else if (option == "--ics-alarm") {
            std::optional<int> days = NumberInRange(*value, 0, 365);
            if (!days) return Ended(UsageError("--ics-alarm needs a number of days from 0 to 365"));
            options.store.alarmDays = *days;
        } else if (option == "--history") {
            if (value->empty()) return Ended(UsageError("--history needs a NAME"));
            options.store.history = std::string(*value);
        } else if (option == "--store") {
            if (value->empty()) return Ended(UsageError("--store needs a FILE"));
            options.store.file = std::string(*value);
        } else if (option == "--batch") {
            if (value->empty()) return Ended(UsageError("--batch needs a FILE, or - for standard input"));
            options.batch = std::string(*value);
        } else if (option == "--jobs") {
            std::optional<int> jobs = NumberInRange(*value, 1, MostJobs);
            if (!jobs) return Ended(UsageError("--jobs must be a number from 1 to " + std::to_string(MostJobs)));
            options.jobs = *jobs;
        } else if (option == "--pace") {
            std::optional<double> seconds = SecondsInRange(*value, LongestPace);
            if (!seconds) return Ended(UsageError("--pace must be a number of seconds from 0 to " + std::to_string(static_cast<int>(LongestPace))));
            options.pace = *seconds;
        } else if (option == "--cacert") {
            std::string problem;
            if (!ReadBoundedFile(std::string(*value), MaxCaFileSize, problem))
                return Ended(UsageError("cannot use the certificate file " + std::string(*value) +
                                        ": " + problem));
            options.caFile = std::string(*value);
        } else if (option == "--proxy") {
            options.proxy = std::string(*value);
        } else if (option == "--max-time") {
            std::optional<int> milliseconds = SecondsAsMilliseconds(*value);
            if (!milliseconds) return Ended(UsageError("SECONDS must be a number from 0 up, such as 60 or 2.5"));
            options.maxTimeMs = *milliseconds;
        } else if (option == "--max-reply") {
            std::optional<std::size_t> bytes = SizeInBytes(*value);
            if (!bytes) return Ended(UsageError("SIZE must be a number of bytes from 1 up to 4096M, with K or M after it for KiB or MiB"));
            options.maxReplySize = *bytes;
        } else if (option == "--reply-file") {
            if (value->empty()) return Ended(UsageError("--reply-file needs a FILE or -"));
            options.replyFile = std::string(*value);
        } else {
            std::optional<OutputForm> output = OutputNamed(*value);
            if (!output) return Ended(UsageError("unknown output '" + std::string(*value) + "'"));
            options.output = *output;
        }
    }
    const StoreOptions& store = options.store;
    if (store.expiringDays && store.history) return Ended(UsageError("--expiring and --history together"));
    if (store.AsksStoreOnly() && (!options.names.empty() || options.batch || store.Used()))
        return Ended(UsageError(std::string(store.history ? "--history" : "--expiring") +
                                " asks no server: no NAME, --batch, --remember or --changes with it"));
    if (store.reread && !store.history) return Ended(UsageError("--reread goes with --history"));
    if (options.output == OutputForm::Ics && !store.expiringDays)
        return Ended(UsageError("--output ics goes with --expiring"));
    if (store.alarmDays && options.output != OutputForm::Ics)
        return Ended(UsageError("--ics-alarm goes with --expiring and --output ics"));
    if (store.Used() && (options.replyFile || options.dryRun))
        return Ended(UsageError("--remember and --changes need a lookup: not with --reply-file or --dry-run"));
    // The default store's folders are made when missing; a store the user named must be in a
    // folder that is there, so that a mistyped path is not made silently.
    if (store.file) {
        const std::size_t slash = store.file->rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : store.file->substr(0, slash);
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            std::fprintf(stderr, "%s: --store %s: no folder %s\n", WhoisQueryProgram,
                         OutsideText(*store.file).c_str(), OutsideText(folder).c_str());
            return Ended(2);
        }
    }
    if (store.AsksStoreOnly()) return {std::move(options), std::nullopt};
    if (options.names.empty() && !options.batch) return Ended(UsageError("no NAME"));
    if (!options.names.empty() && options.batch) return Ended(UsageError("NAME and --batch together"));
    // The one place the proxy environment is read, for both protocols.
    std::string problem;
    std::optional<ProxySettings> whois =
        ChooseProxySettings(ProxiedProtocol::Whois, options.proxy, ProcessEnvironment, problem);
    std::optional<ProxySettings> https =
        ChooseProxySettings(ProxiedProtocol::Https, options.proxy, ProcessEnvironment, problem);
    if (!whois || !https) return Ended(UsageError(problem));
    options.whoisProxy = std::move(*whois);
    options.httpsProxy = std::move(*https);
    return {std::move(options), std::nullopt};
}

std::string NameToAsk(const WhoisQueryOptions& options, const std::string& typed, std::string& note) {
    note.clear();
    if (options.exact) return typed;
    const std::string stripped = StripText(typed);
    std::string name = RegisteredDomain(stripped);
    if (name == stripped) return typed;
    // The typed name's bytes are in the locale's set, where OutsideText cannot see every control.
    note = TerminalSafeText(std::string(WhoisQueryProgram) + ": asking " + OutsideText(name) + " for " +
                                OutsideText(stripped),
                            ::nl_langinfo(CODESET));
    return name;
}

LookupRequest LookupRequestFor(const WhoisQueryOptions& options, const std::string& name) {
    LookupRequest request;
    request.name = name;
    request.host = options.host;
    request.port = options.port;
    request.readTimeout = options.readTimeout;
    request.connectTimeout = options.connectTimeout;
    request.families = options.families;
    request.english = options.english;
    request.followReferrals = options.followReferrals;
    request.dryRun = options.dryRun;
    request.rdap = options.rdapObject.empty() ? options.rdap : RdapUse::Always;  // RDAP's objects
    request.rdapBootstrap = options.rdapBootstrap;
    request.caFile = options.caFile;
    request.cacheFolder = BootstrapCache::DefaultFolder();
    request.maxTimeMs = options.maxTimeMs;
    request.maxReplySize = options.maxReplySize;
    request.whoisProxy = options.whoisProxy;
    request.httpsProxy = options.httpsProxy;
    request.rdapObject = options.rdapObject;
    request.rdapRegistrarIds = options.rdapRegistrarIds;
    request.rdapServicesFile = DefaultUserServicesFile();
    request.verbose = options.verbose;
    // Where a record is what the user asked for, RDAP's structured answer goes first.
    request.recordFirst = options.output == OutputForm::Json || options.output == OutputForm::Brief ||
                          options.store.Used();
    return request;
}
