#include "WhoisQueryStore.h"

#include <langinfo.h>
#include <unistd.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "ByteStreams.h"
#include "DomainNameAscii.h"
#include "OutsideText.h"
#include "ReceivedRecord.h"
#include "RecordJson.h"
#include "SearchTextQuery.h"
#include "StorePath.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryUsage.h"

namespace {

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string StorePathFor(const StoreOptions& options) {
    return options.file ? *options.file : DefaultStorePath();
}

void PrintError(const std::string& message) {
    (void)WriteWhole(STDERR_FILENO, std::string(WhoisQueryProgram) + ": " + message + "\n");
}

// The answer's replies as the store keeps them, byte for byte, for --history --reread.
std::vector<KeptReply> KeptReplies(const LookupAnswer& answer) {
    std::vector<KeptReply> replies;
    for (const ServerReply& reply : answer.replies)
        replies.push_back({{RecordSource::Protocol::Whois, reply.server.host, reply.server.port, {}}, reply.reply, 0});
    for (const RdapDocument& document : answer.documents)
        replies.push_back({{RecordSource::Protocol::Rdap, {}, 0, document.url}, document.json,
                           static_cast<int>(document.httpStatus)});
    return replies;
}

// A kept record read again from its replies by this version's readers, each RDAP body parsed once.
Record Reread(const KeptRecord& kept) {
    if (kept.replies.empty()) return kept.record;
    std::vector<Received> received;
    std::vector<ServerContact> asked;
    for (const KeptReply& reply : kept.replies) {
        const RecordSource& source = reply.source;
        if (source.protocol == RecordSource::Protocol::Rdap) {
            std::optional<nlohmann::json> tree = ParseBoundedJson(reply.bytes, nullptr);
            received.push_back(RdapReceived(
                source.url, reply.bytes, reply.httpStatus == 404 ? 404 : 200,
                tree ? std::make_shared<const nlohmann::json>(std::move(*tree)) : nullptr));
            asked.push_back({ServerContact::Protocol::Rdap, UrlHost(source.url), 0, {}, source.url, {}});
        } else {
            received.push_back(WhoisReceived(source.server, source.port, reply.bytes, std::nullopt));
            asked.push_back({ServerContact::Protocol::Whois, source.server, source.port, {}, {}, {}});
        }
    }
    return RecordFromReceived(kept.record.query, kept.record.name, received, asked);
}

// NAME as the records name it: its ASCII form, as the lookup asks it.
std::string AsciiNameOf(const std::string& typed) {
    return std::string(WithoutEnglishSuffix(QueryTextForCommandLine(typed, ::nl_langinfo(CODESET))));
}

std::optional<RecordStore> OpenForReading(const StoreOptions& options) {
    std::string why;
    std::optional<RecordStore> store = OpenToRead(StorePathFor(options), why);
    if (!store) PrintError(why);
    return store;
}

}  // namespace

RunStore::RunStore(const StoreOptions& options)
    : session_({StorePathFor(options), !options.file, options.remember, options.changes}, PrintError) {}

RunStore::Visit RunStore::Meet(const LookupAnswer& answer) {
    Visit visit = session_.Meet(answer.record, NowSeconds());
    if (visit.toKeep) {
        visit.toKeep->recordJson = RecordJson(answer.record);
        visit.toKeep->replies = KeptReplies(answer);
    }
    return visit;
}

void RunStore::Keep(const KeptRecord& kept) { session_.Keep({&kept}); }

bool RunStore::Finish() {
    const std::optional<std::string> shortfall = session_.Shortfall();
    if (shortfall) PrintError(*shortfall);
    return !shortfall;
}

int PrintExpiring(const WhoisQueryOptions& options) {
    std::optional<RecordStore> store = OpenForReading(options.store);
    if (!store) return 1;
    const std::int64_t now = NowSeconds();
    std::vector<ExpiringName> names;
    try {
        names = store->Expiring(*options.store.expiringDays, now);
    } catch (const RecordStoreError& error) {
        PrintError(error.Message());
        return 1;
    }
    store.reset();
    return PrintOutput(PrintedExpiring(names, options.output, *options.store.expiringDays,
                                       options.store.alarmDays.value_or(7), now))
               ? 0
               : 1;
}

int PrintHistory(const WhoisQueryOptions& options) {
    std::optional<RecordStore> store = OpenForReading(options.store);
    if (!store) return 1;
    std::vector<KeptRecord> history;
    try {
        history = store->History(AsciiNameOf(*options.store.history), options.store.reread);
    } catch (const RecordStoreError& error) {
        PrintError(error.Message());
        return 1;
    }
    store.reset();
    // As grep finds no line: nothing on standard output, and status 1.
    if (history.empty()) {
        PrintError("no record of " + OutsideText(*options.store.history) + " is kept in " +
                   StorePathFor(options.store));
        return 1;
    }
    if (options.store.reread)
        for (KeptRecord& kept : history) {
            kept.record = Reread(kept);
            kept.recordJson = RecordJson(kept.record);
        }
    return PrintOutput(PrintedHistory(history, options.output)) ? 0 : 1;
}
