#include "WhoisQueryStore.h"

#include <langinfo.h>
#include <unistd.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "ByteStreams.h"
#include "DomainNameAscii.h"
#include "LocaleText.h"
#include "OutsideText.h"
#include "ReceivedRecord.h"
#include "RecordJson.h"
#include "RenewalCalendar.h"
#include "SearchTextQuery.h"
#include "StorePath.h"
#include "StoreText.h"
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

// A text from the store (values from registries among it) as it goes to standard output.
std::string StoreTextForStandardOutput(const std::string& utf8) {
    return OwnTextForStandardOutput(Utf8ToLocale(utf8, StandardOutputIsTerminal()));
}

// A JSON string of any bytes: every character outside printable ASCII escaped, so that a line
// is safe on a terminal as it stands.
std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string ComparisonMembers(const RecordComparison& comparison) {
    std::string members = std::string("\"first_seen\":") + (comparison.since ? "false" : "true");
    if (comparison.since) members += ",\"since\":" + JsonString(UtcTimeText(*comparison.since));
    members += ",\"changes\":[";
    for (std::size_t i = 0; i < comparison.changes.size(); ++i) {
        const FieldChange& change = comparison.changes[i];
        if (i) members += ',';
        members += "{\"field\":" + JsonString(change.field) + ",\"before\":" +
                   JsonString(change.before) + ",\"after\":" + JsonString(change.after) + "}";
    }
    return members + "]";
}

// The record's JSON object with more members at its end.
std::string WithMembers(std::string object, const std::string& members) {
    while (!object.empty() && object.back() == '\n') object.pop_back();
    if (object.empty() || object.back() != '}') return object;
    object.pop_back();
    return object + (object.ends_with('{') ? "" : ",") + members + "}";
}

KeptRecord KeptFrom(const LookupAnswer& answer, std::int64_t now) {
    KeptRecord kept;
    kept.askedAt = now;
    // The fields the store keeps of the record (KeptRecord); the whole record is in its JSON.
    const Record& record = answer.record;
    kept.record.query = record.query;
    kept.record.name = record.name;
    kept.record.kind = record.kind;
    kept.record.verdict = record.verdict;
    kept.record.registrar = record.registrar;
    kept.record.domain = record.domain;
    kept.record.contacts = record.contacts;
    kept.recordJson = RecordJson(record);
    for (const ServerReply& reply : answer.replies)
        kept.replies.push_back({{RecordSource::Protocol::Whois, reply.server.host, reply.server.port, {}},
                                reply.reply, 0});
    for (const RdapDocument& document : answer.documents)
        kept.replies.push_back({{RecordSource::Protocol::Rdap, {}, 0, document.url}, document.json,
                                static_cast<int>(document.httpStatus)});
    return kept;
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
    const std::string path = StorePathFor(options);
    if (path.empty()) {
        PrintError("no place for the record store: HOME and XDG_DATA_HOME are unset; use --store FILE");
        return std::nullopt;
    }
    if (access(path.c_str(), F_OK) != 0) {
        PrintError("no records are kept in " + path + " (--remember keeps them)");
        return std::nullopt;
    }
    try {
        return RecordStore::Open(path, RecordStore::Access::ReadOnly);
    } catch (const RecordStoreError& error) {
        PrintError(error.Message());
        return std::nullopt;
    }
}

}  // namespace

RunStore::RunStore(const StoreOptions& options)
    : options_(options),
      session_({StorePathFor(options), !options.file, options.remember, options.changes}, PrintError) {}

RunStore::Visit RunStore::Meet(const LookupAnswer& answer) {
    const Record& record = answer.record;
    Visit visit;
    if (!record.error.empty() || record.verdict == Verdict::Throttled) return visit;
    visit.comparison.emplace();
    if (options_.remember) visit.toKeep = KeptFrom(answer, NowSeconds());
    if (!options_.changes) return visit;
    if (std::optional<std::optional<KeptRecord>> last = session_.LastKept(record.name)) {
        if (*last) {
            visit.comparison->since = (*last)->askedAt;
            visit.comparison->changes = ChangesBetween((*last)->record, record);
        }
    } else {
        visit.comparison->storeUnread = true;
    }
    return visit;
}

void RunStore::Keep(const KeptRecord& kept) { session_.Keep({&kept}); }

void RunStore::Hold(std::shared_ptr<const KeptRecord> kept) {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(kept));
}

void RunStore::KeepHeld() {
    std::vector<std::shared_ptr<const KeptRecord>> held;
    {
        std::lock_guard lock(mutex_);
        held.swap(held_);
    }
    std::vector<const KeptRecord*> records;
    for (const auto& kept : held) records.push_back(kept.get());
    session_.Keep(records);
}

bool RunStore::Finish() {
    const std::optional<std::string> shortfall = session_.Shortfall();
    if (shortfall) PrintError(*shortfall);
    return !shortfall;
}

void RunStore::Close() { session_.Close(); }

void AddComparison(PrintedAnswer& printed, const std::optional<RecordComparison>& comparison,
                   OutputForm output) {
    if (output == OutputForm::Json) {
        if (comparison && !comparison->storeUnread) printed.out = WithMembers(std::move(printed.out), ComparisonMembers(*comparison)) + "\n";
        return;
    }
    const std::string text = !comparison ? std::string("not compared: no record was read\n")
                             : comparison->storeUnread
                                 ? std::string("not compared: the record store cannot be read\n")
                                 : ChangesText(comparison->changes, comparison->since);
    // Marked as the tool's own lines, as the headings of referrals are.
    std::string marked;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        marked += "# " + text.substr(start, end - start) + "\n";
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (!printed.out.empty() && !printed.out.ends_with('\n')) printed.out += '\n';
    printed.out += StoreTextForStandardOutput(marked);
}

int PrintExpiring(const WhoisQueryOptions& options) {
    std::optional<RecordStore> store = OpenForReading(options.store);
    if (!store) return 1;
    std::vector<ExpiringName> names;
    try {
        names = store->Expiring(*options.store.expiringDays, NowSeconds());
    } catch (const RecordStoreError& error) {
        PrintError(error.Message());
        return 1;
    }
    store.reset();
    std::string out;
    if (options.output == OutputForm::Ics) {
        std::vector<RenewalDate> dates;
        for (const ExpiringName& name : names) dates.push_back({name.name, name.expires, name.registrar});
        // UTF-8 whatever the locale, as RFC 5545 wants; made safe only on a terminal.
        out = ForStandardOutput({RenewalCalendar(dates, {options.store.alarmDays.value_or(7), NowSeconds(),
                                                         "-//Tovrel//tovrel-whois-query " TOVREL_VERSION "//EN"}),
                                 "UTF-8"});
    } else if (options.output == OutputForm::Json) {
        for (const ExpiringName& name : names)
            out += "{\"name\":" + JsonString(name.name) + ",\"expires\":" + JsonString(name.expires) +
                   ",\"days_left\":" + std::to_string(name.daysLeft) +
                   ",\"registrar\":" + JsonString(name.registrar) + "}\n";
    } else {
        out = StoreTextForStandardOutput(ExpiringText(names, *options.store.expiringDays));
    }
    return PrintOutput(out) ? 0 : 1;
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
    std::string out;
    if (options.output == OutputForm::Json) {
        for (std::size_t i = 0; i < history.size(); ++i) {
            RecordComparison comparison;
            if (i + 1 < history.size()) {
                comparison.since = history[i + 1].askedAt;
                comparison.changes = ChangesBetween(history[i + 1].record, history[i].record);
            }
            out += "{\"asked_at\":" + JsonString(UtcTimeText(history[i].askedAt)) + "," +
                   ComparisonMembers(comparison) + ",\"record\":" + history[i].recordJson + "}\n";
        }
    } else {
        out = StoreTextForStandardOutput(HistoryText(history));
    }
    return PrintOutput(out) ? 0 : 1;
}
