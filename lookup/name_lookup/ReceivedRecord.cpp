#include "ReceivedRecord.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "RdapQuery.h"
#include "RdapRecordReader.h"
#include "RecordMerge.h"
#include "WhoisRecordReader.h"

namespace {

using Protocol = ServerContact::Protocol;

RecordSource SourceOf(const ServerContact& contact) {
    if (contact.protocol == Protocol::Rdap) return {RecordSource::Protocol::Rdap, {}, 0, contact.url};
    return {RecordSource::Protocol::Whois, contact.host, contact.port, {}};
}

// The registry's record first; each later one (the registrar's) fills what it left out.
std::optional<Record> Chained(std::vector<Record> records) {
    if (records.empty()) return std::nullopt;
    Record merged = std::move(records.front());
    for (std::size_t i = 1; i < records.size(); ++i)
        merged = MergedRecord(std::move(merged), records[i]);
    return merged;
}

bool IsThrottle(const Received& received) {
    return received.protocol == Protocol::Rdap && received.httpStatus == 429;
}

const nlohmann::json& TreeOf(const Received& received) {
    static const nlohmann::json notJson(nlohmann::json::value_t::discarded);
    return received.tree ? *received.tree : notJson;
}

// The record a fetch read; moved when take is set and nothing else holds it.
Record FetchedRecord(const Received& received, bool take) {
    if (take && received.record.use_count() == 1) return std::move(*received.record);
    return *received.record;
}

// The records of the documents or the replies: RDAP's when any document came.
std::optional<Record> ReadRecords(const std::vector<Received>& received, const std::string& asciiName,
                                  ObjectKind kind, bool take, bool& rdapDocuments) {
    bool noMatch = false;
    for (const Received& one : received) {
        if (one.protocol != Protocol::Rdap || IsThrottle(one)) continue;
        rdapDocuments = true;
        noMatch |= one.httpStatus == 404;
    }
    std::vector<Record> records;
    for (const Received& one : received) {
        if (rdapDocuments) {
            // A registry that has no such object said so in its one document.
            if (one.protocol == Protocol::Rdap && !IsThrottle(one)) {
                // The fetch read the object already; its record needs only the kind asked.
                records.push_back(one.record && !noMatch ? FetchedRecord(one, take)
                                                         : RecordFromRdapTree(TreeOf(one), one.url, noMatch ? 404 : 200, kind));
                records.back().kind = kind;
            }
        } else if (one.protocol == Protocol::Whois) {
            records.push_back(RecordFromWhoisReply(Utf8Text(one), one.host, asciiName, kind));
        }
    }
    return Chained(std::move(records));
}

}  // namespace

ObjectKind KindOf(std::string_view asciiName) {
    std::optional<RdapQuery> query = ParseRdapQuery(asciiName);
    if (!query) return ObjectKind::Other;
    using Kind = RdapQuery::Kind;
    if (query->kind == Kind::Ipv4 || query->kind == Kind::Ipv6) return ObjectKind::Ip;
    if (query->kind == Kind::Autnum) return ObjectKind::Asn;
    if (query->kind == Kind::Domain && asciiName.find('.') != std::string_view::npos)
        return ObjectKind::Domain;
    return ObjectKind::Other;
}

namespace {

// The record of received; take: a fetch's record is moved where received holds it alone.
Record RecordOf(const std::string& query, const std::string& asciiName, const std::vector<Received>& received,
                const std::vector<ServerContact>& asked, const Unanswered& unanswered, bool take) {
    const ObjectKind kind = KindOf(asciiName);
    bool rdapDocuments = false;
    std::optional<Record> read = ReadRecords(received, asciiName, kind, take, rdapDocuments);
    // A registry that refused for query rate answered all the same: throttled, by its status.
    for (const Received& one : received)
        if (IsThrottle(one)) {
            read = RecordFromRdapTree(TreeOf(one), one.url, 429, kind);
            break;
        }

    Record record = read ? std::move(*read) : Record{};
    if (!read) {
        record.verdict = Verdict::Unknown;
        record.error = unanswered.error.empty() ? "no answer" : unanswered.error;
        record.errorKind = unanswered.errorKind;
    }
    record.query = query;
    if (record.name.empty()) record.name = asciiName;
    record.kind = kind;
    record.sources.clear();
    // An RDAP registrar's record is fetched within the registry's lookup: its documents name
    // every URL read.
    if (rdapDocuments) {
        for (const Received& one : received)
            if (one.protocol == Protocol::Rdap && !IsThrottle(one))
                record.sources.push_back({RecordSource::Protocol::Rdap, {}, 0, one.url});
    } else {
        for (const ServerContact& contact : asked) record.sources.push_back(SourceOf(contact));
    }
    return record;
}

}  // namespace

Record RecordFromReceived(const std::string& query, const std::string& asciiName,
                          const std::vector<Received>& received,
                          const std::vector<ServerContact>& asked, const Unanswered& unanswered) {
    return RecordOf(query, asciiName, received, asked, unanswered, false);
}

Record RecordTakenFromReceived(const std::string& query, const std::string& asciiName,
                               std::vector<Received>& received, const std::vector<ServerContact>& asked,
                               const Unanswered& unanswered) {
    Record record = RecordOf(query, asciiName, received, asked, unanswered, true);
    for (Received& one : received) one.record.reset();
    return record;
}
