#include "RecordJson.h"

#include <array>
#include <string_view>

#include "Readings.h"

namespace {

// A small writer rather than a DOM: the members go out in the documented order, with no tree
// built for a record printed once.
class JsonLine {
public:
    std::string text;

    void Text(std::string_view value) {
        text += '"';
        if (CountNonAscii(value) == 0) {
            Escaped(value);
        } else {
            Escaped(RepairedUtf8(std::string(value)));
        }
        text += '"';
    }

    // The writer's own ASCII names.
    void Key(std::string_view key) {
        Comma();
        text += '"';
        text += key;
        text += "\":";
        first_ = false;
    }
    // A name that came from a reader, escaped like any text.
    void OutsideKey(std::string_view key) {
        Comma();
        Text(key);
        text += ':';
        first_ = false;
    }

    void Open(char bracket) {
        text += bracket;
        first_ = true;
    }
    void Close(char bracket) {
        text += bracket;
        first_ = false;
    }
    void Element() {
        Comma();
        first_ = false;
    }

    // Members left out when empty.
    void Member(std::string_view key, const std::string& value) {
        if (value.empty()) return;
        Key(key);
        Text(value);
    }
    void Member(std::string_view key, const std::vector<std::string>& values) {
        if (values.empty()) return;
        Key(key);
        Open('[');
        for (const std::string& value : values) {
            Element();
            Text(value);
        }
        Close(']');
    }
    void Member(std::string_view key, const std::optional<std::uint32_t>& value) {
        if (!value) return;
        Key(key);
        text += std::to_string(*value);
    }

private:
    bool first_ = true;

    void Comma() {
        if (!first_) text += ',';
    }

    void Escaped(std::string_view value) {
        static constexpr char hex[] = "0123456789abcdef";
        std::size_t plain = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(value[i]);
            if (!Special[c]) continue;
            // C1 controls (U+0080-U+009F, C2 80-C2 9F in valid UTF-8) are escaped too, so the
            // line is safe on a terminal as it stands.
            const bool c1 = c == 0xC2 && i + 1 < value.size() &&
                            static_cast<unsigned char>(value[i + 1]) < 0xA0;
            if (c == 0xC2 && !c1) continue;
            text.append(value, plain, i - plain);
            if (c1) c = static_cast<unsigned char>(value[++i]);
            plain = i + 1;
            switch (c) {
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                text += "\\u00";
                text += hex[c >> 4];
                text += hex[c & 0xF];
            }
        }
        text.append(value, plain, value.size() - plain);
    }

    // The bytes that end a run copied as it stands: controls, the quote, the backslash, DEL, and
    // the first byte of a C1 control. Most texts hold none, and are copied whole.
    static constexpr std::array<bool, 256> Special = [] {
        std::array<bool, 256> special{};
        for (int c = 0; c < 0x20; ++c) special[c] = true;
        special['"'] = special['\\'] = special[0x7F] = special[0xC2] = true;
        return special;
    }();
};

void WriteSource(JsonLine& json, const RecordSource& source) {
    json.Element();
    json.Open('{');
    if (source.protocol == RecordSource::Protocol::Rdap) {
        json.Key("protocol");
        json.Text("rdap");
        json.Key("url");
        json.Text(source.url);
    } else {
        json.Key("protocol");
        json.Text("whois");
        json.Key("server");
        json.Text(source.server);
        json.Key("port");
        json.text += std::to_string(source.port);
    }
    json.Close('}');
}

void WriteDomain(JsonLine& json, const DomainFacts& domain) {
    json.Key("domain");
    json.Open('{');
    json.Member("name", domain.name);
    json.Member("unicode_name", domain.unicodeName);
    json.Member("handle", domain.handle);
    json.Member("status", domain.status);
    json.Member("created", domain.created);
    json.Member("updated", domain.updated);
    json.Member("expires", domain.expires);
    json.Member("name_servers", domain.nameServers);
    json.Key("dnssec");
    json.text += !domain.dnssec ? "null" : *domain.dnssec ? "true" : "false";
    json.Close('}');
}

void WriteRegistrar(JsonLine& json, const RegistrarFacts& registrar) {
    json.Key("registrar");
    json.Open('{');
    json.Member("name", registrar.name);
    json.Member("iana_id", registrar.ianaId);
    json.Member("url", registrar.url);
    json.Member("whois_server", registrar.whoisServer);
    json.Member("abuse_email", registrar.abuseEmail);
    json.Member("abuse_phone", registrar.abusePhone);
    json.Close('}');
}

void WriteContact(JsonLine& json, const Contact& contact) {
    json.Element();
    json.Open('{');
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
    json.Close('}');
}

void WriteNetwork(JsonLine& json, const NetworkFacts& network) {
    json.Key("network");
    json.Open('{');
    json.Member("handle", network.handle);
    json.Member("name", network.name);
    json.Member("range", network.range);
    json.Member("cidr", network.cidr);
    json.Member("country", network.country);
    json.Member("type", network.type);
    json.Member("parent", network.parent);
    json.Close('}');
}

void WriteAsn(JsonLine& json, const AsnFacts& asn) {
    json.Key("asn");
    json.Open('{');
    json.Member("handle", asn.handle);
    json.Member("name", asn.name);
    json.Member("start", asn.start);
    json.Member("end", asn.end);
    json.Member("country", asn.country);
    json.Close('}');
}

}  // namespace

std::string RecordJson(const Record& record) {
    JsonLine json;
    json.text.reserve(1024);
    json.Open('{');
    json.Key("query");
    json.Text(record.query);
    json.Key("name");
    json.Text(record.name);
    json.Key("kind");
    json.Text(KindName(record.kind));
    json.Key("verdict");
    json.Text(VerdictName(record.verdict));
    json.Key("verdict_line");
    json.Text(record.verdictLine);
    json.Member("error", record.error);
    json.Member("error_kind", record.errorKind);

    json.Key("sources");
    json.Open('[');
    for (const RecordSource& source : record.sources) WriteSource(json, source);
    json.Close(']');

    if (record.domain) WriteDomain(json, *record.domain);
    if (record.registrar) WriteRegistrar(json, *record.registrar);
    if (!record.contacts.empty()) {
        json.Key("contacts");
        json.Open('[');
        for (const Contact& contact : record.contacts) WriteContact(json, contact);
        json.Close(']');
    }
    if (record.network) WriteNetwork(json, *record.network);
    if (record.asn) WriteAsn(json, *record.asn);

    json.Key("evidence");
    json.Open('{');
    for (const auto& [field, evidence] : record.evidence) {
        json.OutsideKey(field);
        json.Text(evidence.source + ": " + evidence.line);
    }
    json.Close('}');
    json.Close('}');
    return std::move(json.text);
}
