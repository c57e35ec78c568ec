#include "AnswerRecord.h"

#include "CharsetDecoding.h"
#include "RdapQuery.h"
#include "RdapRecordReader.h"
#include "RecordMerge.h"
#include "ReplyByBytes.h"
#include "WhoisRecordReader.h"

namespace {

// The reply as text for the readers, read by its bytes with its server's set as a prior.
std::string Utf8Reply(std::string reply, std::string_view host,
                      const std::optional<std::string>& charset) {
    return ReplyTextUtf8(std::move(reply), host,
                         charset ? std::optional<std::string_view>(*charset) : std::nullopt);
}

RecordSource SourceOf(const ServerContact& contact) {
    if (contact.protocol == ServerContact::Protocol::Rdap)
        return {RecordSource::Protocol::Rdap, {}, 0, contact.url};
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

std::vector<Record> WhoisRecords(const LookupAnswer& answer, ObjectKind kind,
                                 const std::optional<std::string>& charset) {
    std::vector<Record> records;
    for (const ServerReply& reply : answer.replies)
        records.push_back(RecordFromWhoisReply(Utf8Reply(reply.reply, reply.server.host, charset),
                                               reply.server.host, answer.asciiName, kind));
    return records;
}

std::vector<Record> RdapRecords(const LookupAnswer& answer, ObjectKind kind) {
    std::vector<Record> records;
    for (const RdapDocument& document : answer.documents)
        records.push_back(
            RecordFromRdap(document.json, document.url, answer.rdapNoMatch ? 404 : 200, kind));
    return records;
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

Record AnswerRecord(const std::string& query, const LookupAnswer& answer,
                    const std::vector<ServerContact>& asked,
                    const std::optional<std::string>& charset) {
    const ObjectKind kind = KindOf(answer.asciiName);
    const bool rdap = answer.protocol == ServerContact::Protocol::Rdap;
    std::optional<Record> read;
    if (answer.outcome == LookupOutcome::Answered)
        read = Chained(rdap ? RdapRecords(answer, kind) : WhoisRecords(answer, kind, charset));
    // A registry that refused for query rate answered all the same: throttled, by its status.
    if (rdap && answer.httpStatus == 429)
        for (const ServerContact& contact : asked)
            if (contact.protocol == ServerContact::Protocol::Rdap) {
                read = RecordFromRdap({}, contact.url, 429, kind);
                break;
            }

    Record record = read ? std::move(*read) : Record{};
    if (!read) {
        record.verdict = Verdict::Unknown;
        // The WHOIS side's messages are Shift_JIS, as the window shows them; RDAP's are UTF-8.
        record.error = rdap ? answer.error : DecodeToUtf8(answer.error, "CP932");
        if (record.error.empty()) record.error = "no answer";
        record.errorKind = answer.failure ? std::string(FailureKindName(answer.failure->kind)) : "reset";
    }
    record.query = query;
    if (record.name.empty()) record.name = answer.asciiName;
    record.kind = kind;
    record.sources.clear();
    // An RDAP registrar's record is fetched within the registry's lookup: its documents name
    // every URL read.
    if (rdap && !answer.documents.empty()) {
        for (const RdapDocument& document : answer.documents)
            record.sources.push_back({RecordSource::Protocol::Rdap, {}, 0, document.url});
    } else {
        for (const ServerContact& contact : asked) record.sources.push_back(SourceOf(contact));
    }
    return record;
}
