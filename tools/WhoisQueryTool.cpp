// tovrel-whois-query: WHOIS lookups on the command line. The lookup itself is the name_lookup
// library's, a run of several names the batch library's; options, usage text and the printing
// of the answer live in files of their own.

#include <unistd.h>

#include <clocale>

#include "ByteStreams.h"
#include "NameLookup.h"
#include "WhoisQueryBatch.h"
#include "WhoisQueryOptions.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryReplyFile.h"
#include "WhoisQueryStore.h"
#include "WhoisQueryUsage.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    ParsedCommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitStatus) return *commandLine.exitStatus;
    const WhoisQueryOptions& options = commandLine.options;
    if (options.store.expiringDays) return PrintExpiring(options);
    if (options.store.history) return PrintHistory(options);
    if (IsBatch(options)) return RunBatch(options);

    LookupServices services;
    services.onMessage = [](const LookupMessage& message) {
        (void)WriteWhole(STDERR_FILENO, MessageLine(message));
    };
    if (options.verbose)
        services.beforeContact = [](const ServerContact& contact) {
            (void)WriteWhole(STDERR_FILENO, ContactReport(contact));
        };
    const std::string& typed = options.names.front();
    std::string note;
    const std::string name = NameToAsk(options, typed, note);
    if (!note.empty()) (void)WriteWhole(STDERR_FILENO, note + "\n");
    if (options.replyFile) return PrintSavedReply(typed, name, options);

    LookupRequest request = LookupRequestFor(options, name);
    request.readRecord = PrintsRecord(options.output) || options.store.Used();
    request.charset = options.charset;
    LookupAnswer answer = RunLookup(request, services);
    // Opened once the servers have answered, so that a stop during the lookup leaves no -wal or
    // -shm beside the store.
    std::optional<RunStore> store;
    if (options.store.Used()) store.emplace(options.store);
    answer.record.query = typed;
    // A failed lookup still prints its record; an answer cut short is printed all the same.
    int status = ExitStatusFor(answer);

    RunStore::Visit visit;
    if (store) visit = store->Meet(answer);
    PrintedAnswer printed =
        PrintAnswer(std::move(answer), options, visit.toKeep ? &visit.toKeep->recordJson : nullptr);
    if (options.store.changes) printed.out = WithComparison(std::move(printed.out), visit.comparison, options.output);
    if (visit.toKeep) store->Keep(*visit.toKeep);
    if (!PrintOutput(printed.out)) return 1;
    for (const LookupMessage& message : printed.after)
        (void)WriteWhole(STDERR_FILENO, MessageLine(message));
    // A record that was printed but not kept fails the run, so that a job run by cron notices.
    if (store && !store->Finish() && status == 0) status = 1;
    return status;
}
