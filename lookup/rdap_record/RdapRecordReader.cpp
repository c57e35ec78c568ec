/*
 * Turns an RDAP answer into a Record. The HTTP status gives a verdict first. For a 200 answer of a
 * known class, one walk by Reader fills the record's facts, each with evidence (the URL and a JSON
 * pointer), and an RdapShown holding the text's lines, class, conformance notes and registrar
 * link. Reader.Read fixes the order of both the text and the walk: redactions are read first
 * because contact fields consult them, and the steps reporting what no contact took run after
 * every entity. RecordFromRdap parses the body within ParseBoundedJson's limits and passes a
 * discarded value when that fails.
 */
#include "RdapRecordReader.h"

#include <charconv>
#include <set>

#include "AsciiCase.h"
#include "EppStatus.h"
#include "RdapConformance.h"
#include "RdapContact.h"
#include "RdapJson.h"
#include "RdapObjectClass.h"
#include "RdapRedaction.h"
#include "RecordTime.h"

namespace {

using namespace rdapjson;

// Entities nest (a registrar holds its abuse contact); deeper than this is not a real record.
constexpr int DeepestEntity = 4;

// Only an ASCII lower-case first letter is raised: "expiration" gives "Expiration".
std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// What the URL asks: the path after its object type ("domain/NAME", "ip/ADDRESS/LENGTH", ...).
std::string NameAsked(std::string_view url) {
    for (std::string_view type : {"/domain/", "/nameserver/", "/entity/", "/ip/", "/autnum/"})
        if (std::size_t at = url.rfind(type); at != std::string_view::npos) {
            std::string_view name = url.substr(at + type.size());
            name = name.substr(0, name.find_first_of("?#"));
            return std::string(name);
        }
    return {};
}

bool HasRole(const Json& entity, std::string_view role) {
    for (const Json& each : Array(entity, "roles"))
        if (each.is_string() && each.get_ref<const std::string&>() == role) return true;
    return false;
}

// Non-string roles are dropped and order is kept, since Entity passes the first one on to
// role-less entities it holds.
std::vector<std::string> Roles(const Json& entity) {
    std::vector<std::string> roles;
    for (const Json& role : Array(entity, "roles"))
        if (role.is_string()) roles.push_back(role.get<std::string>());
    return roles;
}

// "registrant" gives "Registrant"; the label heads each contact line, as in "Tech Email".
std::string RoleLabel(const std::string& role) {
    if (role == "administrative") return "Admin";
    if (role == "technical") return "Tech";
    return Capitalised(role);
}

// The first link with this rel and a string href; a matching link without href is passed over for
// a later one, and a missing rel compares unequal.
std::optional<std::string> LinkHref(const Json& object, std::string_view rel) {
    for (const Json& link : Array(object, "links"))
        if (Text(link, "rel") == rel)
            if (std::optional<std::string> href = Text(link, "href")) return href;
    return std::nullopt;
}

// The registry's link to the registrar's record: a "related" link of the RDAP media type.
std::optional<std::string> RegistrarLink(const Json& object) {
    for (const Json& link : Array(object, "links")) {
        std::optional<std::string> type = Text(link, "type");
        // starts_with lets a type with parameters, such as a charset, still count.
        if (Text(link, "rel") == "related" && type && type->starts_with("application/rdap+json"))
            if (std::optional<std::string> href = Text(link, "href")) return href;
    }
    return std::nullopt;
}

// One walk over an object's tree: the record's facts and evidence, and beside them the lines its
// text shows. The text shows every value the server gave; the record takes the first of each
// fact, the first registrar's, and contacts outside the registrar's own entities.
class Reader {
public:
    Reader(const Json& document, std::string_view url, Record& record, RdapShown& shown)
        : document_(document), url_(url), record_(record), shown_(shown) {}

    // The class string moves into shown_ and is read back through a reference. The class readers
    // run before Statuses and Events because, whenever domain is true, Statuses, Events,
    // Nameservers and Dnssec dereference the domain facts that Domain emplaces.
    void Read(std::string objectClass) {
        shown_.objectClass = std::move(objectClass);
        const std::string& objectClass_ = shown_.objectClass;
        // Read before any contact field, since ContactField and AddContact look them up by role
        // and field.
        redactions_ = ReadRedactions(document_);
        const bool domain = objectClass_ == "domain";
        if (domain) Domain();
        else if (objectClass_ == "ip network") Network();
        else if (objectClass_ == "autnum") Autnum();
        else if (objectClass_ == "nameserver") NameserverObject();
        else if (objectClass_ == "entity") Entity(document_, "", "", 0, true);
        else {
            Field("Object Class", objectClass_);
            Field("Handle", Text(document_, "handle"));
        }
        Statuses(domain);
        Events(domain);
        Field("WHOIS Server", Text(document_, "port43"));
        // An entity object's own entities are walked inside Entity from depth 0, so walking them
        // here would show them twice.
        if (objectClass_ != "entity") {
            const Json& entities = Array(document_, "entities");
            for (std::size_t i = 0; i < entities.size(); ++i)
                Entity(entities[i], "/entities/" + std::to_string(i), "", 1, true);
        }
        if (domain) {
            Nameservers();
            Dnssec();
        }
        // Unplaced and RedactedWithoutContact must follow every Entity call: they rely on placed_
        // and record_.contacts being complete.
        Unplaced();
        RedactedWithoutContact();
        Notes(document_, "remarks", "Remark");
        Notes(document_, "notices", "Notice");
        shown_.conformance = ConformanceNotes(document_, url_);
        // Each note enters the record prefixed with the URL asked and ": ".
        for (const std::string& note : shown_.conformance)
            record_.notes.push_back(std::string(url_) + ": " + note);
        if (domain) shown_.registrarLink = RegistrarLink(document_);
    }

private:
    // The text's lines; an empty value shows nothing.
    void Field(std::string label, std::string value) {
        if (!value.empty()) shown_.lines.push_back({std::move(label), std::move(value)});
    }
    void Field(std::string label, const std::optional<std::string>& value) {
        if (value) Field(std::move(label), *value);
    }
    // A line with no label, used for notes and their indented parts.
    void Line(std::string line) { shown_.lines.push_back({{}, std::move(line), true}); }

    // The field is the record's path, such as "registrar.iana_id"; the pointer locates the value
    // in the document at url_.
    void Evidence(const std::string& field, const std::string& pointer) {
        record_.evidence[field] = {std::string(url_), pointer};
    }

    // The member's text into target, with its evidence; false when the member is no text.
    bool Take(std::string& target, const Json& object, const char* key, const std::string& pointer,
              const std::string& field) {
        // Numbers are taken as their JSON text, so an identifier 292 becomes "292". An empty
        // string leaves target untouched. Pointer "/entities/0" with key "port43" gives
        // "/entities/0/port43".
        std::optional<std::string> value = TextOrNumber(object, key);
        if (!value || value->empty()) return false;
        target = std::move(*value);
        Evidence(field, pointer + "/" + key);
        return true;
    }

    void Domain() {
        DomainFacts& domain = record_.domain.emplace();
        std::optional<std::string> ldh = Text(document_, "ldhName");
        Field("Domain Name", ldh);
        std::optional<std::string> unicode = Text(document_, "unicodeName");
        // Both absent compare equal and show nothing; a Unicode name is shown only when it differs
        // from the LDH one.
        if (unicode != ldh) Field("Domain Name (Unicode)", unicode);
        Field("Handle", Text(document_, "handle"));
        if (Take(domain.name, document_, "ldhName", "", "domain.name")) {
            // The text keeps the server's form, while the fact is lowered with one trailing dot
            // dropped: "Example.COM." becomes "example.com".
            domain.name = AsciiLowered(domain.name);
            if (domain.name.ends_with('.')) domain.name.pop_back();
        }
        Take(domain.unicodeName, document_, "unicodeName", "", "domain.unicode_name");
        Take(domain.handle, document_, "handle", "", "domain.handle");
    }

    void Statuses(bool domain) {
        // Outside the domain class, statuses are only shown. For a domain each is stored through
        // EppStatusName, with evidence pointing at the whole array once any was taken.
        std::vector<std::string>* facts = domain ? &record_.domain->status : nullptr;
        for (const Json& state : Array(document_, "status")) {
            if (!state.is_string()) continue;
            const std::string& text = state.get_ref<const std::string&>();
            Field("Status", text);
            if (facts && !text.empty()) facts->push_back(EppStatusName(text));
        }
        if (facts && !facts->empty()) Evidence("domain.status", "/status");
    }

    void Events(bool domain) {
        DomainFacts* facts = domain ? &*record_.domain : nullptr;
        const Json& events = Array(document_, "events");
        for (std::size_t i = 0; i < events.size(); ++i) {
            std::optional<std::string> action = Text(events[i], "eventAction");
            std::optional<std::string> date = Text(events[i], "eventDate");
            // Only events with both action and date as strings count.
            if (!action || !date) continue;
            // "last changed" is spelt out to capitalise both words; other actions get only a
            // capital first letter.
            Field(*action == "last changed" ? "Last Changed" : Capitalised(*action), *date);
            if (!facts) continue;
            std::string* target = *action == "registration"   ? &facts->created
                                  : *action == "expiration"   ? &facts->expires
                                  : *action == "last changed" ? &facts->updated
                                                              : nullptr;
            // Only the first event of each action fills its fact. When NormalizedTime yields
            // empty, the target stays empty and no evidence is kept, so a later event of the same
            // action may still fill it. Evidence looks like "/events/2/eventDate".
            if (!target || !target->empty()) continue;
            *target = NormalizedTime(*date);
            if (!target->empty())
                Evidence("domain." + std::string(target == &facts->created   ? "created"
                                                 : target == &facts->expires ? "expires"
                                                                             : "updated"),
                         "/events/" + std::to_string(i) + "/eventDate");
        }
    }

    // A name server's lines: its name and addresses.
    void NameserverLines(const Json& nameserver) {
        std::optional<std::string> name = Text(nameserver, "ldhName");
        // The LDH name is preferred for display; addresses are listed v4 first, then v6.
        if (!name) name = Text(nameserver, "unicodeName");
        Field("Name Server", name);
        const Json* addresses = Member(nameserver, "ipAddresses");
        if (!addresses) return;
        for (const char* family : {"v4", "v6"})
            for (const Json& address : Array(*addresses, family))
                if (address.is_string()) Field("Name Server Address", address.get<std::string>());
    }

    void Nameservers() {
        DomainFacts& domain = *record_.domain;
        const Json& nameservers = Array(document_, "nameservers");
        for (std::size_t i = 0; i < nameservers.size(); ++i) {
            // Every entry is shown, but only an LDH name becomes a fact: "ns1.Example.net." gives
            // "ns1.example.net", and "." empties and is skipped. Evidence points at the first
            // entry taken.
            NameserverLines(nameservers[i]);
            std::optional<std::string> name = Text(nameservers[i], "ldhName");
            if (!name || name->empty()) continue;
            std::string host = AsciiLowered(*name);
            if (host.ends_with('.')) host.pop_back();
            if (host.empty()) continue;
            if (domain.nameServers.empty())
                Evidence("domain.name_servers", "/nameservers/" + std::to_string(i) + "/ldhName");
            domain.nameServers.push_back(std::move(host));
        }
    }

    void Dnssec() {
        const Json* secure = Member(document_, "secureDNS");
        if (!secure) return;
        const Json* delegation = Member(*secure, "delegationSigned");
        // A non-boolean delegationSigned gives neither line nor fact.
        if (delegation && delegation->is_boolean()) {
            const bool signedDelegation = delegation->get<bool>();
            Field("DNSSEC", std::string(signedDelegation ? "signedDelegation" : "unsigned"));
            record_.domain->dnssec = signedDelegation;
            Evidence("domain.dnssec", "/secureDNS/delegationSigned");
        }
        // Joins the present parts, numbers or strings, with spaces and skips missing ones. keyTag
        // 12345, algorithm 13, digestType 2 and digest "AB" give "12345 13 2 AB"; a record with no
        // parts gives an empty line, which Field drops.
        auto joined = [](const Json& data, std::initializer_list<const char*> keys) {
            std::string line;
            for (const char* key : keys)
                if (std::optional<std::string> part = TextOrNumber(data, key))
                    line += (line.empty() ? "" : " ") + *part;
            return line;
        };
        for (const Json& ds : Array(*secure, "dsData"))
            Field("DNSSEC DS Data", joined(ds, {"keyTag", "algorithm", "digestType", "digest"}));
        for (const Json& key : Array(*secure, "keyData"))
            Field("DNSSEC Key Data", joined(key, {"flags", "protocol", "algorithm", "publicKey"}));
    }

    void Network() {
        NetworkFacts& network = record_.network.emplace();
        std::optional<std::string> start = Text(document_, "startAddress");
        std::optional<std::string> end = Text(document_, "endAddress");
        Field("Handle", Text(document_, "handle"));
        Field("Start Address", start);
        Field("End Address", end);
        Take(network.handle, document_, "handle", "", "network.handle");
        Take(network.name, document_, "name", "", "network.name");
        if (start && end && !start->empty() && !end->empty()) {
            network.range = *start + " - " + *end;
            Evidence("network.range", "/startAddress");
        }
        const Json& cidrs = Array(document_, "cidr0_cidrs");
        for (std::size_t i = 0; i < cidrs.size(); ++i) {
            std::optional<std::string> prefix = Text(cidrs[i], "v4prefix");
            // v4prefix is preferred; an entry with neither prefix, or with no length, is skipped.
            if (!prefix) prefix = Text(cidrs[i], "v6prefix");
            std::optional<std::string> length = TextOrNumber(cidrs[i], "length");
            if (!prefix || !length) continue;
            std::string cidr = *prefix + "/" + *length;
            Field("CIDR", cidr);
            // An empty prefix is still shown (as "/24") but not taken as a fact. Evidence points
            // at the first CIDR taken.
            if (prefix->empty()) continue;
            if (network.cidr.empty()) Evidence("network.cidr", "/cidr0_cidrs/" + std::to_string(i));
            network.cidr.push_back(std::move(cidr));
        }
        Field("IP Version", Text(document_, "ipVersion"));
        Field("Name", Text(document_, "name"));
        Field("Type", Text(document_, "type"));
        Field("Country", Text(document_, "country"));
        Field("Parent Handle", Text(document_, "parentHandle"));
        Take(network.country, document_, "country", "", "network.country");
        Take(network.type, document_, "type", "", "network.type");
        Take(network.parent, document_, "parentHandle", "", "network.parent");
    }

    std::optional<std::uint32_t> Number(const std::optional<std::string>& text, const char* key,
                                        const std::string& field) {
        std::uint32_t value = 0;
        if (!text) return std::nullopt;
        // The whole string must parse as an unsigned 32-bit number: "64496" gives 64496. "",
        // "AS64496", "-1", "4294967296" and any trailing character all give nullopt and leave no
        // evidence.
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (text->empty() || error != std::errc() || end != text->data() + text->size()) return std::nullopt;
        Evidence(field, std::string("/") + key);
        return value;
    }

    void Autnum() {
        AsnFacts& asn = record_.asn.emplace();
        // TextOrNumber lets the bounds be JSON integers or strings; a fractional number is neither
        // and counts as absent.
        std::optional<std::string> start = TextOrNumber(document_, "startAutnum");
        std::optional<std::string> end = TextOrNumber(document_, "endAutnum");
        Field("Handle", Text(document_, "handle"));
        Field("Start Autnum", start);
        Field("End Autnum", end);
        Field("Name", Text(document_, "name"));
        Field("Type", Text(document_, "type"));
        Field("Country", Text(document_, "country"));
        Take(asn.handle, document_, "handle", "", "asn.handle");
        Take(asn.name, document_, "name", "", "asn.name");
        asn.start = Number(start, "startAutnum", "asn.start");
        asn.end = Number(end, "endAutnum", "asn.end");
        Take(asn.country, document_, "country", "", "asn.country");
    }

    // A name server asked for itself: its name stands as the domain facts' name server.
    void NameserverObject() {
        // Read passes domain=false for this class, so the domain facts get only this name server,
        // lowered with a trailing dot dropped. The lines are shown even when ldhName is absent.
        NameserverLines(document_);
        std::optional<std::string> name = Text(document_, "ldhName");
        if (!name || name->empty()) return;
        DomainFacts& facts = record_.domain.emplace();
        std::string host = AsciiLowered(*name);
        if (host.ends_with('.')) host.pop_back();
        facts.nameServers.push_back(host);
        Evidence("domain.name_servers", "/ldhName");
    }

    // An entity and those it holds. The text shows each under each of its roles (one without
    // roles under its holder's); the record takes contacts while keep holds, which the
    // registrar's own entities do not.
    void Entity(const Json& entity, const std::string& pointer, const std::string& outerRole, int depth,
                bool keep, const ContactCard* known = nullptr) {
        // Non-objects and entities past DeepestEntity show nothing and stop the descent.
        if (!entity.is_object() || depth > DeepestEntity) return;
        std::vector<std::string> roles = Roles(entity);
        const bool hasRoles = !roles.empty();
        // A role-less entity is shown under its holder's first role, or "entity" at the top. It
        // never becomes a contact, since AddContact needs hasRoles.
        if (!hasRoles) roles.push_back(outerRole.empty() ? "entity" : outerRole);
        std::optional<ContactCard> read;
        // A known card (the registrar's abuse contact, already read for RegistrarAbuse) is reused;
        // otherwise read keeps the freshly read card alive for this call.
        const ContactCard& card = known ? *known : read.emplace(ReadContactCard(entity, pointer));
        auto text = [](const std::optional<ContactValue>& value) {
            return value ? std::optional<std::string>(value->text) : std::nullopt;
        };
        bool registrar = false;
        for (const std::string& role : roles) {
            if (role == "registrar") {
                // An inherited registrar role shows the registrar lines but does not make the
                // entity the record's registrar.
                registrar = hasRoles;
                Field("Registrar", card.name ? text(card.name) : text(card.organisation));
                for (const Json& id : Array(entity, "publicIds"))
                    if (Text(id, "type") == "IANA Registrar ID") {
                        std::optional<std::string> number = TextOrNumber(id, "identifier");
                        // The lookup asks by the first number a registrar among the object's own
                        // entities gives.
                        if (depth == 1 && number && !lookupIdFound_ && shown_.objectClass == "domain") {
                            shown_.registrarIanaId = *number;
                            lookupIdFound_ = true;
                        }
                        Field("Registrar IANA ID", number);
                    }
                // The card's URL wins over an "about" link.
                Field("Registrar URL", card.url ? text(card.url) : LinkHref(entity, "about"));
            } else if (role == "abuse") {
                for (const ContactValue& email : card.emails) Field("Abuse Contact Email", email.text);
                for (const ContactValue& phone : card.phones) Field("Abuse Contact Phone", phone.text);
            } else {
                ContactLines(role, entity, card);
            }
        }
        // Only the first registrar met with keep set fills the record. An entity that is a
        // registrar among other roles gives no contact for those roles.
        const bool firstRegistrar = keep && registrar && !record_.registrar;
        if (firstRegistrar) Registrar(entity, pointer, card);
        if (keep && !registrar)
            for (const std::string& role : roles)
                if (hasRoles && role != "abuse") AddContact(role, entity, pointer, card);
        const Json& inner = Array(entity, "entities");
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const std::string at = pointer + "/entities/" + std::to_string(i);
            std::optional<ContactCard> abuse;
            // Abuse contacts directly under the first registrar fill its abuse email and phone,
            // and their card is passed down so it is not read twice. Entities under any registrar
            // are walked with keep false.
            if (firstRegistrar && HasRole(inner[i], "abuse")) {
                abuse = ReadContactCard(inner[i], at);
                RegistrarAbuse(*abuse);
            }
            Entity(inner[i], at, roles.front(), depth + 1, keep && !registrar, abuse ? &*abuse : nullptr);
        }
    }

    void Registrar(const Json& entity, const std::string& pointer, const ContactCard& card) {
        RegistrarFacts& registrar = record_.registrar.emplace();
        // The name falls back to the organisation; its evidence is the pointer the card read it
        // from.
        const std::optional<ContactValue>& name = card.name ? card.name : card.organisation;
        if (name) {
            registrar.name = name->text;
            Evidence("registrar.name", name->pointer);
        }
        const Json& ids = Array(entity, "publicIds");
        // Stops at the first IANA Registrar ID whose identifier is non-empty text or a number; an
        // empty one lets the next be tried.
        for (std::size_t i = 0; i < ids.size() && registrar.ianaId.empty(); ++i)
            if (Text(ids[i], "type") == "IANA Registrar ID")
                Take(registrar.ianaId, ids[i], "identifier", pointer + "/publicIds/" + std::to_string(i),
                     "registrar.iana_id");
        if (card.url) {
            registrar.url = card.url->text;
            Evidence("registrar.url", card.url->pointer);
        } else {
            const Json& links = Array(entity, "links");
            // Likewise, the first "about" link with a non-empty href.
            for (std::size_t i = 0; i < links.size() && registrar.url.empty(); ++i)
                if (Text(links[i], "rel") == "about")
                    Take(registrar.url, links[i], "href", pointer + "/links/" + std::to_string(i), "registrar.url");
        }
        Take(registrar.whoisServer, entity, "port43", pointer, "registrar.whois_server");
    }

    void RegistrarAbuse(const ContactCard& abuse) {
        RegistrarFacts& registrar = *record_.registrar;
        // Several abuse entities may run here: the first with an email fills the email, and the
        // phone is filled the same way, independently.
        if (registrar.abuseEmail.empty() && !abuse.emails.empty()) {
            registrar.abuseEmail = abuse.emails[0].text;
            Evidence("registrar.abuse_email", abuse.emails[0].pointer);
        }
        if (registrar.abusePhone.empty() && !abuse.phones.empty()) {
            registrar.abusePhone = abuse.phones[0].text;
            Evidence("registrar.abuse_phone", abuse.phones[0].pointer);
        }
    }

    void ContactLines(const std::string& role, const Json& entity, const ContactCard& card) {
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
        for (const ContactAddress& address : card.addresses) Field(label + "Address", address.Line());
        // Address lines above are shown whole. These per-field calls pass no values, so each shows
        // only a redaction mark: a redacted registrant region gives a "Registrant State/Province"
        // line with its mark.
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
        // Only the first redaction matching role and field is used and marked placed. A second one
        // for the same pair stays unplaced, and Unplaced shows it.
        for (std::size_t i = 0; i < redactions_.size(); ++i)
            if (redactions_[i].role == role && redactions_[i].field == field) {
                redaction = &redactions_[i];
                placed_.insert(i);
                break;
            }
        if (!redaction) {
            for (const std::string& value : values) Field(label, value);
            return;
        }
        const std::string mark = RedactionMark(*redaction);
        bool shown = false;
        // When the value is shown beside the mark, empty values are skipped. If none remains the
        // mark stands alone, as it does when ShowsValue is false.
        if (ShowsValue(*redaction))
            for (const std::string& value : values)
                if (!value.empty()) {
                    Field(label, value + " " + mark);
                    shown = true;
                }
        if (!shown) Field(label, mark);
    }

    // Redactions no contact's field took: the server's name for each, with its mark.
    void Unplaced() {
        for (std::size_t i = 0; i < redactions_.size(); ++i) {
            if (placed_.count(i)) continue;
            const Redaction& redaction = redactions_[i];
            std::string name = redaction.name;
            // Without a server name the label is built from role and field: role "technical" with
            // field "email" gives "Tech email".
            if (name.empty()) name = RoleLabel(redaction.role) + " " + redaction.field;
            Field(std::move(name), RedactionMark(redaction));
        }
    }

    void Notes(const Json& object, const char* key, std::string_view label) {
        for (const Json& note : Array(object, key)) {
            std::optional<std::string> title = Text(note, "title");
            // A remark titled "Terms" gives "Remark: Terms"; without a title it is just "Remark:".
            // Descriptions and hrefs follow, indented four spaces.
            Line(std::string(label) + ":" + (title ? " " + *title : ""));
            for (const Json& line : Array(note, "description"))
                if (line.is_string()) Line("    " + line.get<std::string>());
            for (const Json& link : Array(note, "links"))
                if (std::optional<std::string> href = Text(link, "href")) Line("    " + *href);
        }
    }

    // First match only; AddContact uses it to leave withheld fields unfilled.
    const Redaction* RedactionOf(const std::string& role, std::string_view field) const {
        for (const Redaction& redaction : redactions_)
            if (redaction.role == role && redaction.field == field) return &redaction;
        return nullptr;
    }

    void AddContact(const std::string& role, const Json& entity, const std::string& pointer,
                    const ContactCard& card) {
        Contact contact;
        contact.role = role;
        // The index this contact will take once pushed, such as "contacts.2." for the third, so
        // evidence keys line up with its position.
        const std::string prefix = "contacts." + std::to_string(record_.contacts.size()) + ".";
        // A withheld field is named, never filled, whatever the server left in its place.
        auto set = [&](std::string& target, std::string_view field, const std::string& value,
                       const std::string& at) {
            if (RedactionOf(role, field)) return;
            if (value.empty()) return;
            target = value;
            Evidence(prefix + std::string(field), at);
        };
        set(contact.handle, "handle", Text(entity, "handle").value_or(""), pointer + "/handle");
        if (card.name) set(contact.name, "name", card.name->text, card.name->pointer);
        if (card.organisation)
            set(contact.organization, "organization", card.organisation->text, card.organisation->pointer);
        // Only the first address is taken, and every address field's evidence points at that
        // address as a whole.
        if (!card.addresses.empty()) {
            const ContactAddress& address = card.addresses.front();
            // street is a list, so it bypasses set but keeps the same redaction and emptiness
            // rules.
            if (!RedactionOf(role, "street") && !address.street.empty()) {
                contact.street = address.street;
                Evidence(prefix + "street", card.addressPointer);
            }
            set(contact.city, "city", address.city, card.addressPointer);
            set(contact.region, "region", address.region, card.addressPointer);
            set(contact.postalCode, "postal_code", address.postalCode, card.addressPointer);
            set(contact.country, "country", address.country, card.addressPointer);
        }
        if (!card.emails.empty()) set(contact.email, "email", card.emails[0].text, card.emails[0].pointer);
        if (!card.phones.empty()) set(contact.phone, "phone", card.phones[0].text, card.phones[0].pointer);
        if (!card.faxes.empty()) set(contact.fax, "fax", card.faxes[0].text, card.faxes[0].pointer);
        // Every contact with this role lists all of the role's redacted fields, whether or not it
        // had a value for them.
        for (const Redaction& redaction : redactions_)
            if (redaction.role == role && !redaction.field.empty()) Redacted(contact, prefix, redaction);
        record_.contacts.push_back(std::move(contact));
    }

    void Redacted(Contact& contact, const std::string& prefix, const Redaction& redaction) {
        // A field is listed once; its evidence key looks like "contacts.0.redacted.email".
        for (const std::string& field : contact.redacted)
            if (field == redaction.field) return;
        contact.redacted.push_back(redaction.field);
        Evidence(prefix + "redacted." + redaction.field, redaction.pointer);
    }

    // A role the server withheld whole: a contact that holds only what was withheld.
    void RedactedWithoutContact() {
        for (const Redaction& redaction : redactions_) {
            if (redaction.role.empty() || redaction.field.empty()) continue;
            bool known = false;
            // Once the first contact for a role is pushed, that role is known, so each withheld
            // role gets one contact. Redactions without a role or field are skipped.
            for (const Contact& contact : record_.contacts) known |= contact.role == redaction.role;
            if (known) continue;
            Contact contact;
            contact.role = redaction.role;
            const std::string prefix = "contacts." + std::to_string(record_.contacts.size()) + ".";
            for (const Redaction& each : redactions_)
                if (each.role == redaction.role && !each.field.empty()) Redacted(contact, prefix, each);
            record_.contacts.push_back(std::move(contact));
        }
    }

    // The first of each pair matches the redactions' field names; the second is the label shown.
    static constexpr std::pair<const char*, const char*> AddressFieldLabels[] = {
        {"street", "Street"}, {"city", "City"}, {"region", "State/Province"},
        {"postal_code", "Postal Code"}, {"country", "Country"}};

    const Json& document_;
    std::string_view url_;
    Record& record_;
    RdapShown& shown_;
    std::vector<Redaction> redactions_;
    std::set<std::size_t> placed_;  // redactions a contact's field took
    // Set once the lookup's registrar IANA ID is taken, so later ones are shown but not used.
    bool lookupIdFound_ = false;
};

// The server's own words for an error: its title, else the first line of its description.
std::string ServerWords(const Json& document) {
    if (std::optional<std::string> title = Text(document, "title"); title && !title->empty()) return *title;
    for (const Json& line : Array(document, "description"))
        if (line.is_string() && !line.get_ref<const std::string&>().empty()) return line.get<std::string>();
    return {};
}

// Used for the verdict line, which must stay on one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

}  // namespace

Record RecordFromRdapTree(const nlohmann::json& document, std::string_view url, int httpStatus,
                          ObjectKind kind) {
    Record record;
    record.kind = kind;
    // Taken from the URL whatever the status, so a 404 still names what was asked.
    record.name = NameAsked(url);
    // A discarded value marks a parse failure from RecordFromRdap; a JSON null also counts as no
    // JSON.
    const bool isJson = !document.is_discarded() && !document.is_null();
    std::string status = "HTTP " + std::to_string(httpStatus);
    if (httpStatus != 200) {
        // A non-JSON body adds nothing. A 500 titled "Internal error" gives "HTTP 500: Internal
        // error", which below also becomes the error.
        if (std::string words = isJson ? OneLine(ServerWords(document)) : ""; !words.empty())
            status += ": " + words;
        record.verdictLine = status;
        // The registry's own status is what decided: the URL asked and the status stand as evidence.
        if (httpStatus == 404 || httpStatus == 429)
            record.evidence["verdict"] = {std::string(url), "HTTP " + std::to_string(httpStatus)};
        if (httpStatus == 404) {
            // Not found means available only when a domain was asked; for other kinds it is just
            // unknown, with no error set.
            record.verdict = kind == ObjectKind::Domain ? Verdict::Available : Verdict::Unknown;
        } else if (httpStatus == 429) {
            record.verdict = Verdict::Throttled;
        } else {
            record.verdict = Verdict::Unknown;
            record.error = status;
        }
        return record;
    }
    RdapObjectClass objectClass = isJson ? ObjectClassOf(document, url) : RdapObjectClass{};
    // Non-object JSON, objects of no known class and error documents naming no class end here.
    // record.rdap stays empty, which ReadRdapTree reads as "not an RDAP record".
    if (objectClass.name.empty()) {
        record.verdict = Verdict::Unknown;
        record.verdictLine = status;
        record.error = !isJson ? "the answer is not JSON" : "the answer is not an RDAP record";
        return record;
    }
    // Any class read with status 200 counts as registered.
    record.verdict = Verdict::Registered;
    record.verdictLine = status;
    auto shown = std::make_shared<RdapShown>();
    Reader(document, url, record, *shown).Read(std::move(objectClass.name));
    record.rdap = std::move(shown);
    return record;
}

Record RecordFromRdap(std::string_view json, std::string_view url, int httpStatus, ObjectKind kind) {
    std::optional<nlohmann::json> document = ParseBoundedJson(json, nullptr);
    // A failed parse becomes a discarded value, which RecordFromRdapTree treats as no JSON: "the
    // answer is not JSON" for 200, the bare status otherwise.
    return RecordFromRdapTree(document ? *document : nlohmann::json(nlohmann::json::value_t::discarded),
                              url, httpStatus, kind);
}
