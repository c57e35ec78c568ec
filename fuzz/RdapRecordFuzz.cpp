// The RDAP reading on any bytes and on any valid JSON built from them in the shape of RDAP
// records (their member names and values, nested): the record's text, the error text, the
// bootstrap registries, the query parser, the redactions, the contact cards (jCard and
// JSContact), the conformance notes, the registrar IDs and the record read from a document. None
// may throw or crash; a text is whole lines with no line break or tab inside a value; a query's
// URL path holds only the characters of names, and a name with a NUL or another control byte is
// never a query; every JSON pointer given as evidence leads to a member of the document.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "BoundedJson.h"
#include "FuzzCheck.h"
#include "NameBytes.h"
#include "RdapBootstrap.h"
#include "RdapConformance.h"
#include "RdapContact.h"
#include "RdapJson.h"
#include "RdapObjectClass.h"
#include "RdapQuery.h"
#include "RdapRecord.h"
#include "RdapRecordReader.h"
#include "RdapRedaction.h"
#include "RegistrarIds.h"

namespace {

using Json = nlohmann::json;

constexpr const char* Words[] = {
    "objectClassName", "domain", "ip network", "autnum", "entity", "nameserver", "ldhName",
    "unicodeName", "handle", "status", "events", "eventAction", "eventDate", "registration",
    "expiration", "last changed", "entities", "roles", "registrar", "abuse", "registrant",
    "technical", "vcardArray", "vcard", "fn", "org", "adr", "label", "email", "tel", "url", "text",
    "publicIds", "type", "IANA Registrar ID", "identifier", "links", "rel", "related", "href",
    "application/rdap+json", "nameservers", "ipAddresses", "v4", "v6", "secureDNS",
    "delegationSigned", "dsData", "keyData", "keyTag", "digest", "notices", "remarks", "title",
    "description", "startAddress", "endAddress", "cidr0_cidrs", "v4prefix", "length",
    "startAutnum", "endAutnum", "port43", "services", "https://x.example/", "com", "192.0.2.0/24",
    "2001:db8::/32", "1-65535", "errorCode",
    // Redactions, JSContact cards and what the conformance notes look at.
    "redacted", "name", "prePath", "postPath", "replacementPath", "pathLang", "jsonpath", "method",
    "removal", "emptyValue", "partialValue", "replacementValue", "reason", "Registrant Name",
    "Tech Email", "$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='fn')][3]",
    "$.entities[?(@.roles[0]=='technical')].vcardArray[1][?(@[0]=='adr')][3][5]",
    "$.entities[?(@.roles[0]=='administrative')].vcardArray[1][?(@[1].type=='fax')][3]",
    "jscontact_card", "full", "components", "kind", "value", "organizations", "emails", "address",
    "phones", "number", "features", "voice", "fax", "addresses", "locality", "postcode",
    "countryCode", "rdapConformance", "2026-01-02T03:04:05+09:00", "2026/01/02", "administrative",
    "ID,Registrar Name,Status,RDAP Base URL\n1,a,b,https://r.example/\n", "1",
};
constexpr std::size_t WordCount = sizeof Words / sizeof Words[0];

std::string TakeString(FuzzInput& input) {
    std::uint8_t choice = input.TakeByte();
    if (choice < 200) return Words[choice % WordCount];
    std::string raw;
    for (std::size_t n = input.TakeByte() % 16; n > 0; --n) raw += static_cast<char>(input.TakeByte());
    return raw;
}

Json TakeValue(FuzzInput& input, int depth) {
    switch (input.TakeByte() % (depth > 8 ? 5 : 7)) {
    case 0: return nullptr;
    case 1: return input.TakeByte() % 2 == 0;
    case 2: return input.TakeInt32();
    case 3: return input.TakeInt32() / 7.0;
    case 4: return TakeString(input);
    case 5: {
        Json array = Json::array();
        for (std::size_t n = input.TakeByte() % 6; n > 0 && !input.Empty(); --n)
            array.push_back(TakeValue(input, depth + 1));
        return array;
    }
    default: {
        Json object = Json::object();
        for (std::size_t n = input.TakeByte() % 8; n > 0 && !input.Empty(); --n)
            object[TakeString(input)] = TakeValue(input, depth + 1);
        return object;
    }
    }
}

void CheckLines(const std::string& text) {
    FUZZ_CHECK(text.empty() || text.back() == '\n');
    FUZZ_CHECK(text.find('\r') == std::string::npos && text.find('\t') == std::string::npos);
}

// Whether the pointer is well formed and leads to a member of the document.
bool Leads(const Json& document, const std::string& pointer) {
    try {
        return document.contains(Json::json_pointer(pointer));
    } catch (const Json::exception&) {
        return false;
    }
}

void CheckContacts(const Json& document) {
    std::vector<Redaction> redactions = ReadRedactions(document);
    for (const Redaction& redaction : redactions) {
        FUZZ_CHECK(Leads(document, redaction.pointer));
        FUZZ_CHECK(!redaction.name.empty() || !redaction.field.empty());
        const std::string mark = RedactionMark(redaction);
        FUZZ_CHECK(mark.starts_with("(") && mark.ends_with(")"));
    }
    auto check = [&](const std::optional<ContactValue>& value) {
        if (value) FUZZ_CHECK(!value->text.empty() && Leads(document, value->pointer));
    };
    const Json& entities = rdapjson::Array(document, "entities");
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const std::string at = "/entities/" + std::to_string(i);
        ContactCard card = ReadContactCard(entities[i], at);
        check(card.name);
        check(card.organisation);
        check(card.url);
        for (const auto* list : {&card.emails, &card.phones, &card.faxes})
            for (const ContactValue& value : *list) check(value);
        if (!card.addresses.empty()) FUZZ_CHECK(Leads(document, card.addressPointer));
    }
    for (const std::string& note : ConformanceNotes(document)) CheckLines(note + "\n");
}

// Every field the record reports was read at a member of the document.
void CheckRecord(const Json& document, const std::string& text) {
    for (ObjectKind kind : {ObjectKind::Domain, ObjectKind::Ip}) {
        Record record = RecordFromRdapTree(document, "https://r.example/domain/a.example", 200, kind);
        FUZZ_CHECK(record.name == "a.example");
        // Read as the class it names, or as the class of the path asked.
        FUZZ_CHECK((record.verdict == Verdict::Registered) ==
                   !ObjectClassOf(document, "https://r.example/domain/a.example").name.empty());
        for (const auto& [field, evidence] : record.evidence) {
            FUZZ_CHECK(evidence.source == "https://r.example/domain/a.example");
            FUZZ_CHECK(Leads(document, evidence.line));
        }
        if (record.domain)
            for (const std::string& server : record.domain->nameServers)
                FUZZ_CHECK(!server.empty() && !server.ends_with('.'));
        for (const Contact& contact : record.contacts)
            for (const std::string& field : contact.redacted)
                FUZZ_CHECK(!field.empty());
    }
    Record missing = RecordFromRdap(text, "https://r.example/domain/a.example", 404, ObjectKind::Domain);
    FUZZ_CHECK(missing.verdict == Verdict::Available && missing.evidence.size() == 1);
    FUZZ_CHECK(missing.evidence["verdict"].source == "https://r.example/domain/a.example" &&
               missing.evidence["verdict"].line == "HTTP 404");
    (void)RegistrarRdapBase(text, "1");
}

void CheckReading(const std::string& document) {
    RdapReading reading = ReadRdapRecord(document);
    std::string error;
    std::optional<Json> parsed = ParseBoundedJson(document, &error);
    if (!parsed) {
        // Refused within the limits, or by JSON's own grammar: the same verdict either way.
        FUZZ_CHECK(!reading.record && reading.error == error);
        FUZZ_CHECK(!ReadRdapError(document).isJson);
        if (error == "not JSON") FUZZ_CHECK(Json::parse(document, nullptr, false).is_discarded());
    }
    // Without a path, a document that names no class is read by its members.
    bool isRecord = parsed && !ObjectClassOf(*parsed, {}).name.empty();
    FUZZ_CHECK(reading.record.has_value() == isRecord);
    if (reading.record) {
        FUZZ_CHECK(reading.error.empty());
        CheckLines(reading.record->text);
    } else if (parsed) {
        FUZZ_CHECK(reading.error == "not an RDAP record");
    }
    CheckLines(RdapErrorText(document));
    if (parsed) {
        CheckContacts(*parsed);
        CheckRecord(*parsed, document);
    }

    if (std::optional<RdapBootstrap> bootstrap = RdapBootstrap::Parse(document))
        for (const char* name : {"a.b.com", "192.0.2.1", "2001:db8::1", "AS2500"}) {
            RdapQuery query = *ParseRdapQuery(name);
            if (std::optional<std::string> url = bootstrap->ServiceFor(query)) {
                FUZZ_CHECK(url->size() >= 9 && url->back() == '/');
                FUZZ_CHECK(RdapRecordUrl(*url, query).ends_with(RdapPath(query)));
            }
        }
}

void CheckQuery(const std::string& name) {
    std::optional<RdapQuery> query = ParseRdapQuery(name);
    if (HasControlByte(name)) FUZZ_CHECK(!query);
    if (!query) return;
    for (char c : RdapPath(*query))
        FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '-' || c == ':' || c == '/');
    for (const char* type : {"nameserver", "entity"})
        if (std::optional<RdapQuery> object = ParseRdapObjectQuery(type, name))
            for (char c : RdapPath(*object))
                FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_' || c == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    if (input.TakeByte() % 2 == 0) {
        const std::string bytes = input.TakeRest();
        CheckReading(bytes);
        CheckQuery(bytes);
        return 0;
    }
    Json document = TakeValue(input, 0);
    if (document.is_object() && input.TakeByte() % 4 != 0)
        document["objectClassName"] = Words[1 + input.TakeByte() % 5];
    CheckReading(document.dump(-1, ' ', false, Json::error_handler_t::replace));
    return 0;
}
