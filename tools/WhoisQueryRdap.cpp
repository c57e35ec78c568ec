#include "WhoisQueryRdap.h"

#include <unistd.h>

#include "BootstrapCache.h"
#include "ByteStreams.h"
#include "OutsideText.h"
#include "QueryReport.h"
#include "RdapLookup.h"
#include "WhoisQueryUsage.h"

namespace {

// RDAP's messages are UTF-8 with every text from outside already made safe.
void PrintRdapMessage(const std::string& message) {
    (void)WriteWhole(STDERR_FILENO, message + "\n");
}

void PrintNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) PrintRdapMessage("note: " + note);
}

// A record's values are the server's: on a terminal no control character but the line breaks
// and tabs goes out as it is, so that a record can never steer the terminal.
std::string ForTerminal(const std::string& text) {
    std::string shown;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\t\n", start);
        if (end == std::string::npos) end = text.size();
        shown += OutsideText(std::string_view(text).substr(start, end - start), false);
        if (end < text.size()) shown += text[end];
        start = end + 1;
    }
    return shown;
}

RdapSettings SettingsFrom(const WhoisQueryOptions& options) {
    RdapSettings settings;
    if (options.rdapBootstrap) settings.bootstrapBase = *options.rdapBootstrap;
    settings.cacheFolder = BootstrapCache::DefaultFolder();
    settings.https.extraCaFile = options.caFile;
    return settings;
}

// The record's URL for the name, or nullopt once the reason is printed.
std::optional<std::string> RecordUrl(const std::string& name, const RdapSettings& settings,
                                     const std::optional<std::string>& whenNoService) {
    std::optional<RdapQuery> query = ParseRdapQuery(name);
    if (!query) {
        if (whenNoService) PrintRdapMessage(*whenNoService);
        PrintRdapMessage(OutsideText(name) +
                         " is not a domain name, address, block or AS number that RDAP can look up");
        return std::nullopt;
    }
    RdapService service = FindRdapService(*query, settings);
    PrintNotes(service.notes);
    if (service.status == RdapService::Status::Found) return service.recordUrl;
    if (whenNoService) PrintRdapMessage(*whenNoService);
    if (!whenNoService || service.status != RdapService::Status::NoService)
        PrintRdapMessage(service.error);
    return std::nullopt;
}

}  // namespace

int PrintRdapDryRun(const std::string& name, const WhoisQueryOptions& options) {
    std::optional<std::string> url = RecordUrl(name, SettingsFrom(options), std::nullopt);
    if (!url) return 1;
    return PrintOutput(ForTerminal("rdap: " + *url + "\n")) ? 0 : 1;
}

int RunRdapLookup(const std::string& name, const WhoisQueryOptions& options,
                  const std::optional<std::string>& whenNoService) {
    const RdapSettings settings = SettingsFrom(options);
    std::optional<std::string> url = RecordUrl(name, settings, whenNoService);
    if (!url) return 1;
    if (options.verbose)
        PrintRdapMessage(std::string(WhoisQueryProgram) + ": RDAP record \"" + EscapedBytes(*url) + "\"");

    RdapLookup lookup = LookUpRdap(*url, settings);
    PrintNotes(lookup.notes);
    if (lookup.outcome == RdapLookup::Outcome::Failed) {
        PrintRdapMessage(lookup.error);
        return 1;
    }
    if (options.output == OutputForm::Json) {
        std::string json = RdapOutputJson(lookup);
        if (json.empty()) {
            const std::string& text = lookup.documents.front().text;
            PrintRdapMessage(OutsideText(text.substr(0, text.find('\n'))));
        }
        return PrintOutput(isatty(STDOUT_FILENO) ? ForTerminal(json) : json) ? 0 : 1;
    }
    std::string text = RdapOutputText(lookup);
    return PrintOutput(isatty(STDOUT_FILENO) ? ForTerminal(text) : text) ? 0 : 1;
}
