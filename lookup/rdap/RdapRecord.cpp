#include "RdapRecord.h"

#include "BoundedJson.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "RdapConformance.h"
#include "RdapContact.h"
#include "RdapObjectClass.h"
#include "RdapJson.h"
#include "RdapRedaction.h"

namespace {

using namespace rdapjson;

// Entities nest (a registrar holds its abuse contact); deeper than this is not a real record.
constexpr int DeepestEntity = 4;

// A value on one line.
std::string OneLine(std::string_view value) {
    std::string line(value);
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return line;
}

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

class Writer {
public:
    void Field(std::string_view label, const std::string& value) {
        if (value.empty()) return;
        text_.append(label).append(": ").append(OneLine(value)).append("\n");
    }
    void Field(std::string_view label, const char* value) { Field(label, std::string(value)); }
    void Field(std::string_view label, const std::optional<std::string>& value) {
        if (value) Field(label, *value);
    }
    void Line(std::string_view line) { text_.append(OneLine(line)).append("\n"); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

std::vector<std::string> Roles(const Json& entity) {
    std::vector<std::string> roles;
    for (const Json& role : Array(entity, "roles"))
        if (role.is_string()) roles.push_back(role.get<std::string>());
    return roles;
}

std::string RoleLabel(const std::string& role) {
    if (role == "administrative") return "Admin";
    if (role == "technical") return "Tech";
    return Capitalised(role);
}

std::optional<std::string> LinkHref(const Json& object, std::string_view rel) {
    for (const Json& link : Array(object, "links"))
        if (Text(link, "rel") == rel)
            if (std::optional<std::string> href = Text(link, "href")) return href;
    return std::nullopt;
}

class Renderer {
public:
    std::string Render(const Json& object, const std::string& objectClass) {
        redactions_ = ReadRedactions(object);
        if (objectClass == "domain") {
            out_.Field("Domain Name", Text(object, "ldhName"));
            std::optional<std::string> unicode = Text(object, "unicodeName");
            if (unicode != Text(object, "ldhName")) out_.Field("Domain Name (Unicode)", unicode);
            out_.Field("Handle", Text(object, "handle"));
        } else if (objectClass == "ip network") {
            out_.Field("Handle", Text(object, "handle"));
            out_.Field("Start Address", Text(object, "startAddress"));
            out_.Field("End Address", Text(object, "endAddress"));
            for (const Json& cidr : Array(object, "cidr0_cidrs")) {
                std::optional<std::string> prefix = Text(cidr, "v4prefix");
                if (!prefix) prefix = Text(cidr, "v6prefix");
                std::optional<std::string> length = TextOrNumber(cidr, "length");
                if (prefix && length) out_.Field("CIDR", *prefix + "/" + *length);
            }
            out_.Field("IP Version", Text(object, "ipVersion"));
            out_.Field("Name", Text(object, "name"));
            out_.Field("Type", Text(object, "type"));
            out_.Field("Country", Text(object, "country"));
            out_.Field("Parent Handle", Text(object, "parentHandle"));
        } else if (objectClass == "autnum") {
            out_.Field("Handle", Text(object, "handle"));
            out_.Field("Start Autnum", TextOrNumber(object, "startAutnum"));
            out_.Field("End Autnum", TextOrNumber(object, "endAutnum"));
            out_.Field("Name", Text(object, "name"));
            out_.Field("Type", Text(object, "type"));
            out_.Field("Country", Text(object, "country"));
        } else if (objectClass == "nameserver") {
            Nameserver(object);
        } else if (objectClass == "entity") {
            Entity(object, "", "", 0);
        } else {
            out_.Field("Object Class", objectClass);
            out_.Field("Handle", Text(object, "handle"));
        }
        for (const Json& status : Array(object, "status"))
            if (status.is_string()) out_.Field("Status", status.get<std::string>());
        Events(object);
        out_.Field("WHOIS Server", Text(object, "port43"));
        if (objectClass != "entity") {
            const Json& entities = Array(object, "entities");
            for (std::size_t i = 0; i < entities.size(); ++i)
                Entity(entities[i], "/entities/" + std::to_string(i), "", 1);
        }
        if (objectClass == "domain") {
            for (const Json& nameserver : Array(object, "nameservers")) Nameserver(nameserver);
            Dnssec(object);
        }
        Unplaced();
        Notes(object, "remarks", "Remark");
        Notes(object, "notices", "Notice");
        return out_.Take();
    }

    void Notes(const Json& object, const char* key, std::string_view label) {
        for (const Json& note : Array(object, key)) {
            std::optional<std::string> title = Text(note, "title");
            out_.Line(std::string(label) + ":" + (title ? " " + *title : ""));
            for (const Json& line : Array(note, "description"))
                if (line.is_string()) out_.Line("    " + line.get<std::string>());
            for (const Json& link : Array(note, "links"))
                if (std::optional<std::string> href = Text(link, "href")) out_.Line("    " + *href);
        }
    }

    void Line(std::string_view line) { out_.Line(line); }
    std::string Take() { return out_.Take(); }

private:
    void Events(const Json& object) {
        for (const Json& event : Array(object, "events")) {
            std::optional<std::string> action = Text(event, "eventAction");
            std::optional<std::string> date = Text(event, "eventDate");
            if (!action || !date) continue;
            out_.Field(*action == "last changed" ? "Last Changed" : Capitalised(*action), *date);
        }
    }

    void Nameserver(const Json& nameserver) {
        std::optional<std::string> name = Text(nameserver, "ldhName");
        if (!name) name = Text(nameserver, "unicodeName");
        out_.Field("Name Server", name);
        const Json* addresses = Member(nameserver, "ipAddresses");
        if (!addresses) return;
        for (const char* family : {"v4", "v6"})
            for (const Json& address : Array(*addresses, family))
                if (address.is_string()) out_.Field("Name Server Address", address.get<std::string>());
    }

    void Dnssec(const Json& object) {
        const Json* secure = Member(object, "secureDNS");
        if (!secure) return;
        const Json* signedDelegation = Member(*secure, "delegationSigned");
        if (signedDelegation && signedDelegation->is_boolean())
            out_.Field("DNSSEC", signedDelegation->get<bool>() ? "signedDelegation" : "unsigned");
        for (const Json& ds : Array(*secure, "dsData")) {
            std::string record;
            for (const char* key : {"keyTag", "algorithm", "digestType", "digest"})
                if (std::optional<std::string> part = TextOrNumber(ds, key))
                    record += (record.empty() ? "" : " ") + *part;
            out_.Field("DNSSEC DS Data", record);
        }
        for (const Json& key : Array(*secure, "keyData")) {
            std::string record;
            for (const char* part : {"flags", "protocol", "algorithm", "publicKey"})
                if (std::optional<std::string> value = TextOrNumber(key, part))
                    record += (record.empty() ? "" : " ") + *value;
            out_.Field("DNSSEC Key Data", record);
        }
    }

    void Entity(const Json& entity, const std::string& pointer, const std::string& outerRole,
                int depth) {
        if (!entity.is_object() || depth > DeepestEntity) return;
        std::vector<std::string> roles = Roles(entity);
        if (roles.empty()) roles.push_back(outerRole.empty() ? "entity" : outerRole);
        ContactCard card = ReadContactCard(entity, pointer);
        auto text = [](const std::optional<ContactValue>& value) {
            return value ? std::optional<std::string>(value->text) : std::nullopt;
        };
        for (const std::string& role : roles) {
            if (role == "registrar") {
                out_.Field("Registrar", card.name ? text(card.name) : text(card.organisation));
                for (const Json& id : Array(entity, "publicIds"))
                    if (Text(id, "type") == "IANA Registrar ID")
                        out_.Field("Registrar IANA ID", TextOrNumber(id, "identifier"));
                std::optional<std::string> url = card.url ? text(card.url) : LinkHref(entity, "about");
                out_.Field("Registrar URL", url);
            } else if (role == "abuse") {
                for (const ContactValue& email : card.emails) out_.Field("Abuse Contact Email", email.text);
                for (const ContactValue& phone : card.phones) out_.Field("Abuse Contact Phone", phone.text);
            } else {
                Contact(role, entity, card);
            }
        }
        const Json& inner = Array(entity, "entities");
        for (std::size_t i = 0; i < inner.size(); ++i)
            Entity(inner[i], pointer + "/entities/" + std::to_string(i), roles.front(), depth + 1);
    }

    void Contact(const std::string& role, const Json& entity, const ContactCard& card) {
        const std::string label = RoleLabel(role) + " ";
        auto values = [](const std::vector<ContactValue>& list) {
            std::vector<std::string> texts;
            for (const ContactValue& value : list) texts.push_back(value.text);
            return texts;
        };
        auto one = [](const std::optional<std::string>& value) {
            return value ? std::vector<std::string>{*value} : std::vector<std::string>{};
        };
        auto oneOf = [&](const std::optional<ContactValue>& value) {
            return value ? std::vector<std::string>{value->text} : std::vector<std::string>{};
        };
        ContactField(label + "Handle", role, "handle", one(Text(entity, "handle")));
        ContactField(label + "Name", role, "name", oneOf(card.name));
        ContactField(label + "Organization", role, "organization", oneOf(card.organisation));
        for (const ContactAddress& address : card.addresses) out_.Field(label + "Address", address.Line());
        for (const auto& [field, name] : AddressFieldLabels) ContactField(label + name, role, field, {});
        ContactField(label + "Email", role, "email", values(card.emails));
        ContactField(label + "Phone", role, "phone", values(card.phones));
        ContactField(label + "Fax", role, "fax", values(card.faxes));
    }

    // A contact's field with what the server says it withheld: the mark alone where the value
    // was removed or emptied, beside the value when it was cut or replaced.
    void ContactField(const std::string& label, const std::string& role, const char* field,
                      const std::vector<std::string>& values) {
        const Redaction* redaction = nullptr;
        for (std::size_t i = 0; i < redactions_.size(); ++i)
            if (redactions_[i].role == role && redactions_[i].field == field) {
                redaction = &redactions_[i];
                placed_.insert(i);
                break;
            }
        if (!redaction) {
            for (const std::string& value : values) out_.Field(label, value);
            return;
        }
        const std::string mark = RedactionMark(*redaction);
        bool shown = false;
        if (ShowsValue(*redaction))
            for (const std::string& value : values)
                if (!value.empty()) {
                    out_.Field(label, value + " " + mark);
                    shown = true;
                }
        if (!shown) out_.Field(label, mark);
    }

    // Redactions no contact's field took: the server's name for each, with its mark.
    void Unplaced() {
        for (std::size_t i = 0; i < redactions_.size(); ++i) {
            if (placed_.count(i)) continue;
            const Redaction& redaction = redactions_[i];
            std::string name = redaction.name;
            if (name.empty()) name = RoleLabel(redaction.role) + " " + redaction.field;
            out_.Field(name, RedactionMark(redaction));
        }
    }

    static constexpr std::pair<const char*, const char*> AddressFieldLabels[] = {
        {"street", "Street"}, {"city", "City"}, {"region", "State/Province"},
        {"postal_code", "Postal Code"}, {"country", "Country"}};

    std::vector<Redaction> redactions_;
    std::set<std::size_t> placed_;
    Writer out_;
};

// The registry's link to the registrar's record: a "related" link of the RDAP media type.
std::optional<std::string> RegistrarLink(const Json& object) {
    for (const Json& link : Array(object, "links")) {
        std::optional<std::string> type = Text(link, "type");
        if (Text(link, "rel") == "related" && type && type->starts_with("application/rdap+json"))
            if (std::optional<std::string> href = Text(link, "href")) return href;
    }
    return std::nullopt;
}

std::string RegistrarIanaId(const Json& object) {
    for (const Json& entity : Array(object, "entities")) {
        bool registrar = false;
        for (const Json& role : Array(entity, "roles")) registrar |= role == "registrar";
        if (!registrar) continue;
        for (const Json& id : Array(entity, "publicIds"))
            if (Text(id, "type") == "IANA Registrar ID")
                if (std::optional<std::string> number = TextOrNumber(id, "identifier")) return *number;
    }
    return {};
}

}  // namespace

RdapReading ReadRdapRecord(std::string_view json, std::string_view url) {
    std::string error;
    std::optional<Json> document = ParseBoundedJson(json, &error);
    if (!document) return {std::nullopt, error};
    return ReadRdapTree(*document, url);
}

RdapReading ReadRdapTree(const nlohmann::json& document, std::string_view url) {
    RdapObjectClass objectClass = ObjectClassOf(document, url);
    if (objectClass.name.empty()) return {std::nullopt, "not an RDAP record"};
    RdapRecord record;
    record.text = Renderer().Render(document, objectClass.name);
    record.objectClass = std::move(objectClass.name);
    record.conformance = ConformanceNotes(document, url);
    if (record.objectClass == "domain") {
        record.registrarUrl = RegistrarLink(document);
        record.domainName = Text(document, "ldhName").value_or("");
        record.registrarIanaId = RegistrarIanaId(document);
    }
    return {std::move(record), {}};
}

RdapErrorDocument ReadRdapError(std::string_view json) {
    std::optional<Json> parsed = ParseBoundedJson(json, nullptr);
    if (!parsed) return {};
    return {true, RdapErrorTextOf(*parsed)};
}

std::string RdapErrorTextOf(const nlohmann::json& document) {
    if (!document.is_object()) return {};
    Renderer out;
    if (std::optional<std::string> title = Text(document, "title")) out.Line(*title);
    for (const Json& line : Array(document, "description"))
        if (line.is_string()) out.Line(line.get<std::string>());
    out.Notes(document, "notices", "Notice");
    return out.Take();
}

std::string RdapErrorText(std::string_view json) { return ReadRdapError(json).text; }
