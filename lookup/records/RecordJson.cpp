#include "RecordJson.h"

#include "JsonWriter.h"

namespace {

void WriteSource(JsonWriter& json, const RecordSource& source) {
    json.BeginObject();
    if (source.protocol == RecordSource::Protocol::Rdap) {
        json.Field("protocol", "rdap");
        json.Field("url", source.url);
    } else {
        json.Field("protocol", "whois");
        json.Field("server", source.server);
        json.Key("port");
        json.Number(source.port);
    }
    json.EndObject();
}

void WriteDomain(JsonWriter& json, const DomainFacts& domain) {
    json.Key("domain");
    json.BeginObject();
    json.Member("name", domain.name);
    json.Member("unicode_name", domain.unicodeName);
    json.Member("handle", domain.handle);
    json.Member("status", domain.status);
    json.Member("created", domain.created);
    json.Member("updated", domain.updated);
    json.Member("expires", domain.expires);
    json.Member("name_servers", domain.nameServers);
    json.Key("dnssec");
    if (domain.dnssec) {
        json.Bool(*domain.dnssec);
    } else {
        json.Null();
    }
    json.EndObject();
}

void WriteRegistrar(JsonWriter& json, const RegistrarFacts& registrar) {
    json.Key("registrar");
    json.BeginObject();
    json.Member("name", registrar.name);
    json.Member("iana_id", registrar.ianaId);
    json.Member("url", registrar.url);
    json.Member("whois_server", registrar.whoisServer);
    json.Member("abuse_email", registrar.abuseEmail);
    json.Member("abuse_phone", registrar.abusePhone);
    json.EndObject();
}

void WriteContact(JsonWriter& json, const Contact& contact) {
    json.BeginObject();
    json.Member("role", contact.role);
    json.Member("handle", contact.handle);
    json.Member("name", contact.name);
    json.Member("organization", contact.organization);
    json.Member("street", contact.street);
    json.Member("city", contact.city);
    json.Member("region", contact.region);
    json.Member("postal_code", contact.postalCode);
    json.Member("country", contact.country);
    json.Member("email", contact.email);
    json.Member("phone", contact.phone);
    json.Member("fax", contact.fax);
    json.Member("redacted", contact.redacted);
    json.EndObject();
}

void WriteNetwork(JsonWriter& json, const NetworkFacts& network) {
    json.Key("network");
    json.BeginObject();
    json.Member("handle", network.handle);
    json.Member("name", network.name);
    json.Member("range", network.range);
    json.Member("cidr", network.cidr);
    json.Member("country", network.country);
    json.Member("type", network.type);
    json.Member("parent", network.parent);
    json.EndObject();
}

void WriteAsn(JsonWriter& json, const AsnFacts& asn) {
    json.Key("asn");
    json.BeginObject();
    json.Member("handle", asn.handle);
    json.Member("name", asn.name);
    json.Member("start", asn.start);
    json.Member("end", asn.end);
    json.Member("country", asn.country);
    json.EndObject();
}

}  // namespace

std::string RecordJson(const Record& record) {
    // No tree is built for a record printed once; the members go out in the documented order.
    JsonWriter json(JsonWriter::Escaping::Utf8, 1024);
    json.BeginObject();
    json.Field("query", record.query);
    json.Field("name", record.name);
    json.Field("kind", KindName(record.kind));
    json.Field("verdict", VerdictName(record.verdict));
    json.Field("verdict_line", record.verdictLine);
    json.Member("error", record.error);
    json.Member("error_kind", record.errorKind);

    json.Key("sources");
    json.BeginArray();
    for (const RecordSource& source : record.sources) WriteSource(json, source);
    json.EndArray();

    if (record.domain) WriteDomain(json, *record.domain);
    if (record.registrar) WriteRegistrar(json, *record.registrar);
    if (!record.contacts.empty()) {
        json.Key("contacts");
        json.BeginArray();
        for (const Contact& contact : record.contacts) WriteContact(json, contact);
        json.EndArray();
    }
    if (record.network) WriteNetwork(json, *record.network);
    if (record.asn) WriteAsn(json, *record.asn);

    json.Key("evidence");
    json.BeginObject();
    for (const auto& [field, evidence] : record.evidence) {
        json.OutsideKey(field);
        json.String(evidence.source + ": " + evidence.line);
    }
    json.EndObject();
    json.EndObject();
    return json.Take();
}
