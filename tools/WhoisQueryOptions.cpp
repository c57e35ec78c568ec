#include "WhoisQueryOptions.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <cstdio>
#include <string_view>

#include "BootstrapCache.h"
#include "OutsideText.h"
#include "RdapServices.h"
#include "RegisteredDomain.h"
#include "TerminalSafeText.h"
#include "TextOps.h"
#include "WhoisQueryOptionsTable.h"
#include "WhoisQueryUsage.h"

namespace {

ParsedCommandLine Ended(int status) { return {{}, status}; }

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
        const ToolOption* option = FindOption(argument);
        std::string_view spelt = argument;
        std::optional<std::string_view> value;
        if (!option) {
            // A long option's value may follow an "=".
            const std::size_t equals = argument.find('=');
            if (argument.starts_with("--") && equals != std::string_view::npos) {
                spelt = argument.substr(0, equals);
                value = argument.substr(equals + 1);
                option = FindOption(spelt);
            }
            if (!option || option->value.empty())
                return Ended(UsageError("unknown option '" + std::string(argument) + "'"));
        }
        if (!option->value.empty() && !value) {
            if (i + 1 >= argc) return Ended(UsageError(std::string(spelt) + " needs a value"));
            value = argv[++i];
        }
        if (Ending ending = option->apply(options, spelt, value.value_or(std::string_view{})))
            return Ended(*ending);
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
        ChooseProxySettings(ProxiedProtocol::Whois, options.proxyUrl, ProcessEnvironment, problem);
    std::optional<ProxySettings> https =
        ChooseProxySettings(ProxiedProtocol::Https, options.proxyUrl, ProcessEnvironment, problem);
    if (!whois || !https) return Ended(UsageError(problem));
    options.proxy = std::move(*whois);
    options.httpsProxy = std::move(*https);
    // What every lookup of the run gets besides the options themselves.
    if (!options.rdapObject.empty()) options.rdap = RdapUse::Always;  // RDAP's objects
    options.rdapSettings.cacheFolder = BootstrapCache::DefaultFolder();
    options.rdapSettings.userServicesFile = DefaultUserServicesFile();
    // Where a record is what the user asked for, RDAP's structured answer goes first.
    options.recordFirst = options.output == OutputForm::Json || options.output == OutputForm::Brief ||
                          options.store.Used();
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
    LookupRequest request = options;
    request.name = name;
    return request;
}
