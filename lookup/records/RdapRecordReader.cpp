/*
 * Turns an RDAP HTTP reply into a Record. Any status but 200 decides the verdict by itself, and a
 * 200 reply is read only when its JSON is recognized as an RDAP object class. Reader then fills
 * the facts for that class (domain, ip network, autnum or nameserver), walks the entities into the
 * registrar and the contacts, and adds the conformance notes. Each value kept is paired in
 * record.evidence with the URL and the JSON pointer it came from, under a dotted field name such
 * as "domain.expires" or "contacts.0.email". Redactions are read before any contact, so a withheld
 * field stays empty and is listed as redacted.
 */
#include "RdapRecordReader.h"

#include <charconv>

#include "AsciiCase.h"
#include "EppStatus.h"
#include "RdapContact.h"
#include "RdapJson.h"
#include "RdapObjectClass.h"
#include "RdapRedaction.h"
#include "RdapConformance.h"
#include "RecordTime.h"

namespace {

using namespace rdapjson;

// Entities nest (a registrar holds its abuse contact); deeper than this is not a real record.
constexpr int DeepestEntity = 4;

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

// Only string roles count, and only on an exact, case-sensitive match.
bool HasRole(const Json& entity, std::string_view role) {
    for (const Json& each : Array(entity, "roles"))
        if (each.is_string() && each.get_ref<const std::string&>() == role) return true;
    return false;
}

class Reader {
public:
    Reader(const Json& document, std::string_view url, Record& record)
        : document_(document), url_(url), record_(record) {}

    // The order matters: redactions first, then the object's own facts, then the entities, then
    // the whole-role redactions, which need every contact to exist already.
    void Read(const std::string& objectClass) {
        redactions_ = ReadRedactions(document_);
        if (objectClass == "domain") Domain();
        else if (objectClass == "ip network") Network();
        else if (objectClass == "autnum") Autnum();
        else if (objectClass == "nameserver") NameserverObject();
        // An entity document is the entity itself, at depth 0 with an empty pointer; otherwise
        // top-level entities start at depth 1, so nesting down to depth 4 is read and a fifth
        // level is dropped.
        if (objectClass == "entity") {
            Entity(document_, "", 0);
        } else {
            const Json& entities = Array(document_, "entities");
            for (std::size_t i = 0; i < entities.size(); ++i)
                Entity(entities[i], "/entities/" + std::to_string(i), 1);
        }
        // Runs after all entities, so only roles that got no contact from any entity gain one
        // here.
        RedactedWithoutContact();
        for (std::string& note : ConformanceNotes(document_, url_))
            record_.notes.push_back(std::string(url_) + ": " + note);
    }

private:
    // Keyed by field name, so a later call for the same field replaces the earlier pointer.
    void Evidence(const std::string& field, const std::string& pointer) {
        record_.evidence[field] = {std::string(url_), pointer};
    }

    // The member's text into target, with its evidence; false when the member is no text.
    bool Take(std::string& target, const Json& object, const char* key, const std::string& pointer,
              const std::string& field) {
        std::optional<std::string> value = TextOrNumber(object, key);
        // A missing or empty member leaves the target as it was and records no evidence.
        if (!value || value->empty()) return false;
        target = *value;
        Evidence(field, pointer + "/" + key);
        return true;
    }

    void Domain() {
        DomainFacts& domain = record_.domain.emplace();
        // Only a taken name is lowered and stripped of its trailing root dot: "Example.COM."
        // becomes "example.com".
        if (Take(domain.name, document_, "ldhName", "", "domain.name")) {
            domain.name = AsciiLowered(domain.name);
            if (domain.name.ends_with('.')) domain.name.pop_back();
        }
        Take(domain.unicodeName, document_, "unicodeName", "", "domain.unicode_name");
        Take(domain.handle, document_, "handle", "", "domain.handle");
        const Json& status = Array(document_, "status");
        // Non-string and empty entries are skipped; each other entry is mapped to its EPP name.
        for (const Json& state : status)
            if (state.is_string() && !state.get_ref<const std::string&>().empty())
                domain.status.push_back(EppStatusName(state.get_ref<const std::string&>()));
        // The evidence points at the whole status array, not at one entry.
        if (!domain.status.empty()) Evidence("domain.status", "/status");
        const Json& events = Array(document_, "events");
        for (std::size_t i = 0; i < events.size(); ++i) {
            std::optional<std::string> action = Text(events[i], "eventAction");
            std::optional<std::string> date = Text(events[i], "eventDate");
            if (!action || !date) continue;
            std::string* target = *action == "registration" ? &domain.created
                                  : *action == "expiration" ? &domain.expires
                                  : *action == "last changed" ? &domain.updated
                                                              : nullptr;
            // The first event of each action wins, and any other action is ignored; when
            // NormalizedTime gives "" the target stays empty, so a later event with the same
            // action can still fill it.
            if (!target || !target->empty()) continue;
            *target = NormalizedTime(*date);
            // Evidence is written only when a time was kept, under the name of the target that was
            // filled.
            if (!target->empty())
                Evidence("domain." + std::string(target == &domain.created   ? "created"
                                                 : target == &domain.expires ? "expires"
                                                                             : "updated"),
                         "/events/" + std::to_string(i) + "/eventDate");
        }
        const Json& nameservers = Array(document_, "nameservers");
        for (std::size_t i = 0; i < nameservers.size(); ++i) {
            std::optional<std::string> name = Text(nameservers[i], "ldhName");
            if (!name || name->empty()) continue;
            std::string host = AsciiLowered(*name);
            if (host.ends_with('.')) host.pop_back();
            // A name that was only "." is empty here and is skipped.
            if (host.empty()) continue;
            // The list is empty only before the first push, so the evidence points at the first
            // name server kept.
            if (domain.nameServers.empty()) Evidence("domain.name_servers", "/nameservers/" + std::to_string(i) + "/ldhName");
            domain.nameServers.push_back(std::move(host));
        }
        // Only a JSON boolean sets dnssec; an absent member or any other type leaves it untouched.
        if (const Json* secure = Member(document_, "secureDNS"))
            if (const Json* delegation = Member(*secure, "delegationSigned"); delegation && delegation->is_boolean()) {
                domain.dnssec = delegation->get<bool>();
                Evidence("domain.dnssec", "/secureDNS/delegationSigned");
            }
    }

    void Network() {
        NetworkFacts& network = record_.network.emplace();
        Take(network.handle, document_, "handle", "", "network.handle");
        Take(network.name, document_, "name", "", "network.name");
        std::optional<std::string> start = Text(document_, "startAddress");
        std::optional<std::string> end = Text(document_, "endAddress");
        // Both ends are needed; the evidence points at startAddress although the range is built
        // from both.
        if (start && end && !start->empty() && !end->empty()) {
            network.range = *start + " - " + *end;
            Evidence("network.range", "/startAddress");
        }
        const Json& cidrs = Array(document_, "cidr0_cidrs");
        for (std::size_t i = 0; i < cidrs.size(); ++i) {
            std::optional<std::string> prefix = Text(cidrs[i], "v4prefix");
            if (!prefix) prefix = Text(cidrs[i], "v6prefix");
            std::optional<std::string> length = TextOrNumber(cidrs[i], "length");
            if (!prefix || !length || prefix->empty()) continue;
            if (network.cidr.empty()) Evidence("network.cidr", "/cidr0_cidrs/" + std::to_string(i));
            network.cidr.push_back(*prefix + "/" + *length);
        }
        Take(network.country, document_, "country", "", "network.country");
        Take(network.type, document_, "type", "", "network.type");
        Take(network.parent, document_, "parentHandle", "", "network.parent");
    }

    // The whole text must be decimal digits that fit in 32 bits: "64496" gives 64496, while
    // "AS64496", "" or "4294967296" give nullopt and no evidence.
    std::optional<std::uint32_t> Number(const char* key, const std::string& field) {
        std::optional<std::string> text = TextOrNumber(document_, key);
        std::uint32_t value = 0;
        if (!text) return std::nullopt;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (text->empty() || error != std::errc() || end != text->data() + text->size()) return std::nullopt;
        Evidence(field, std::string("/") + key);
        return value;
    }

    void Autnum() {
        AsnFacts& asn = record_.asn.emplace();
        Take(asn.handle, document_, "handle", "", "asn.handle");
        Take(asn.name, document_, "name", "", "asn.name");
        // A missing or malformed bound leaves that end nullopt.
        asn.start = Number("startAutnum", "asn.start");
        asn.end = Number("endAutnum", "asn.end");
        Take(asn.country, document_, "country", "", "asn.country");
    }

    // A name server asked for itself: its name stands as the domain facts' name server.
    void NameserverObject() {
        std::optional<std::string> name = Text(document_, "ldhName");
        if (!name || name->empty()) return;
        // emplace replaces any domain facts; only the name server list is set, and the domain name
        // stays empty.
        DomainFacts& facts = record_.domain.emplace();
        std::string host = AsciiLowered(*name);
        if (host.ends_with('.')) host.pop_back();
        facts.nameServers.push_back(host);
        Evidence("domain.name_servers", "/ldhName");
    }

    void Entity(const Json& entity, const std::string& pointer, int depth) {
        // A non-object or too-deep entity is dropped together with everything nested in it.
        if (!entity.is_object() || depth > DeepestEntity) return;
        // The registrar role takes the whole entity: its other roles make no contact, and its
        // nested entities are read only for abuse contacts, in Registrar.
        if (HasRole(entity, "registrar")) {
            Registrar(entity, pointer);
            return;
        }
        ContactCard card = ReadContactCard(entity, pointer);
        // Each role but "abuse" adds its own contact from the same card, so roles ["registrant",
        // "administrative"] give two contacts; abuse entities outside a registrar are not kept.
        for (const Json& role : Array(entity, "roles"))
            if (role.is_string() && role.get_ref<const std::string&>() != "abuse")
                AddContact(role.get<std::string>(), entity, pointer, card);
        // Nested entities are walked whatever roles this entity had.
        const Json& inner = Array(entity, "entities");
        for (std::size_t i = 0; i < inner.size(); ++i)
            Entity(inner[i], pointer + "/entities/" + std::to_string(i), depth + 1);
    }

    void Registrar(const Json& entity, const std::string& pointer) {
        if (record_.registrar) return;  // the first registrar stands
        RegistrarFacts& registrar = record_.registrar.emplace();
        ContactCard card = ReadContactCard(entity, pointer);
        // The card's name is preferred, and its organisation stands in when there is none.
        const std::optional<ContactValue>& name = card.name ? card.name : card.organisation;
        if (name) {
            registrar.name = name->text;
            Evidence("registrar.name", name->pointer);
        }
        const Json& ids = Array(entity, "publicIds");
        // The search stops at the first publicId of this type whose identifier is non-empty; a
        // matching one with an empty identifier lets it go on.
        for (std::size_t i = 0; i < ids.size() && registrar.ianaId.empty(); ++i)
            if (Text(ids[i], "type") == "IANA Registrar ID")
                Take(registrar.ianaId, ids[i], "identifier", pointer + "/publicIds/" + std::to_string(i),
                     "registrar.iana_id");
        // The card's URL is preferred; otherwise the first "about" link with a non-empty href is
        // kept.
        if (card.url) {
            registrar.url = card.url->text;
            Evidence("registrar.url", card.url->pointer);
        } else {
            const Json& links = Array(entity, "links");
            for (std::size_t i = 0; i < links.size() && registrar.url.empty(); ++i)
                if (Text(links[i], "rel") == "about")
                    Take(registrar.url, links[i], "href", pointer + "/links/" + std::to_string(i), "registrar.url");
        }
        Take(registrar.whoisServer, entity, "port43", pointer, "registrar.whois_server");
        const Json& inner = Array(entity, "entities");
        // Across all abuse entities, the first email and the first phone found each stand,
        // possibly from different entities.
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (!HasRole(inner[i], "abuse")) continue;
            ContactCard abuse = ReadContactCard(inner[i], pointer + "/entities/" + std::to_string(i));
            if (registrar.abuseEmail.empty() && !abuse.emails.empty()) {
                registrar.abuseEmail = abuse.emails[0].text;
                Evidence("registrar.abuse_email", abuse.emails[0].pointer);
            }
            if (registrar.abusePhone.empty() && !abuse.phones.empty()) {
                registrar.abusePhone = abuse.phones[0].text;
                Evidence("registrar.abuse_phone", abuse.phones[0].pointer);
            }
        }
    }

    // A linear search on role and the field name as written in the evidence keys, such as
    // "postal_code".
    const Redaction* RedactionOf(const std::string& role, std::string_view field) const {
        for (const Redaction& redaction : redactions_)
            if (redaction.role == role && redaction.field == field) return &redaction;
        return nullptr;
    }

    void AddContact(const std::string& role, const Json& entity, const std::string& pointer,
                    const ContactCard& card) {
        Contact contact;
        contact.role = role;
        // The index is the count before this contact is pushed at the end, so it is the contact's
        // own position: the third contact's keys start "contacts.2.".
        const std::string prefix = "contacts." + std::to_string(record_.contacts.size()) + ".";
        // A withheld field is named, never filled, whatever the server left in its place.
        auto set = [&](std::string& target, std::string_view field, const std::string& value,
                       const std::string& at) {
            // The redaction is checked before the value, so whatever placeholder the server wrote
            // never lands in the field.
            if (RedactionOf(role, field)) return;
            if (value.empty()) return;
            target = value;
            Evidence(prefix + std::string(field), at);
        };
        set(contact.handle, "handle", Text(entity, "handle").value_or(""), pointer + "/handle");
        if (card.name) set(contact.name, "name", card.name->text, card.name->pointer);
        if (card.organisation)
            set(contact.organization, "organization", card.organisation->text, card.organisation->pointer);
        if (!card.addresses.empty()) {
            const ContactAddress& address = card.addresses.front();
            // The street does not go through set but keeps the same rule: redaction first, then a
            // non-empty value.
            if (!RedactionOf(role, "street") && !address.street.empty()) {
                contact.street = address.street;
                Evidence(prefix + "street", card.addressPointer);
            }
            set(contact.city, "city", address.city, card.addressPointer);
            set(contact.region, "region", address.region, card.addressPointer);
            set(contact.postalCode, "postal_code", address.postalCode, card.addressPointer);
            set(contact.country, "country", address.country, card.addressPointer);
        }
        // Only the first email, phone and fax of the card are kept.
        if (!card.emails.empty()) set(contact.email, "email", card.emails[0].text, card.emails[0].pointer);
        if (!card.phones.empty()) set(contact.phone, "phone", card.phones[0].text, card.phones[0].pointer);
        if (!card.faxes.empty()) set(contact.fax, "fax", card.faxes[0].text, card.faxes[0].pointer);
        // Every field redaction for this role is listed on the contact, even for a field the card
        // does not hold.
        for (const Redaction& redaction : redactions_)
            if (redaction.role == role && !redaction.field.empty()) Redacted(contact, prefix, redaction);
        record_.contacts.push_back(std::move(contact));
    }

    void Redacted(Contact& contact, const std::string& prefix, const Redaction& redaction) {
        // Keeps the list free of repeats; the evidence key reads like "contacts.0.redacted.email".
        for (const std::string& field : contact.redacted)
            if (field == redaction.field) return;
        contact.redacted.push_back(redaction.field);
        Evidence(prefix + "redacted." + redaction.field, redaction.pointer);
    }

    // A role the server withheld whole: a contact that holds only what was withheld.
    void RedactedWithoutContact() {
        for (const Redaction& redaction : redactions_) {
            // Redactions naming no role or no field cannot make a contact and are skipped.
            if (redaction.role.empty() || redaction.field.empty()) continue;
            bool known = false;
            // The contacts include those added by earlier passes of this loop, so a role with
            // several redactions gets just one contact.
            for (const Contact& contact : record_.contacts) known |= contact.role == redaction.role;
            if (known) continue;
            Contact contact;
            contact.role = redaction.role;
            const std::string prefix = "contacts." + std::to_string(record_.contacts.size()) + ".";
            // All of this role's redactions are gathered at once, which is why later redactions of
            // the role find it known.
            for (const Redaction& each : redactions_)
                if (each.role == redaction.role && !each.field.empty()) Redacted(contact, prefix, each);
            record_.contacts.push_back(std::move(contact));
        }
    }

    const Json& document_;
    std::string_view url_;
    Record& record_;
    std::vector<Redaction> redactions_;
};

// The server's own words for an error: its title, else the first line of its description.
std::string ServerWords(const Json& document) {
    // A non-empty title is preferred; otherwise the first non-empty string in the description,
    // with non-strings skipped.
    if (std::optional<std::string> title = Text(document, "title"); title && !title->empty()) return *title;
    for (const Json& line : Array(document, "description"))
        if (line.is_string() && !line.get_ref<const std::string&>().empty()) return line.get<std::string>();
    return {};
}

// Keeps server text fit for the one-line verdict: "Not\nFound" becomes "Not Found".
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
    // The name comes from the URL whatever the status, so even a failed reply says what was asked.
    record.name = NameAsked(url);
    // A failed parse arrives as a discarded value; it and a JSON null both count as no JSON.
    const bool isJson = !document.is_discarded() && !document.is_null();
    std::string status = "HTTP " + std::to_string(httpStatus);
    if (httpStatus != 200) {
        if (std::string words = isJson ? OneLine(ServerWords(document)) : ""; !words.empty())
            status += ": " + words;
        record.verdictLine = status;
        // The registry's own status is what decided: the URL asked and the status stand as evidence.
        if (httpStatus == 404 || httpStatus == 429)
            record.evidence["verdict"] = {std::string(url), "HTTP " + std::to_string(httpStatus)};
        if (httpStatus == 404) {
            // Not found means available only for a domain; for any other kind the verdict stays
            // unknown.
            record.verdict = kind == ObjectKind::Domain ? Verdict::Available : Verdict::Unknown;
        } else if (httpStatus == 429) {
            record.verdict = Verdict::Throttled;
        } else {
            record.verdict = Verdict::Unknown;
            record.error = status;
        }
        return record;
    }
    // A reply that is not JSON gets an empty class and so falls into the error below.
    const RdapObjectClass objectClass = isJson ? ObjectClassOf(document, url) : RdapObjectClass{};
    if (objectClass.name.empty()) {
        record.verdict = Verdict::Unknown;
        record.verdictLine = status;
        record.error = !isJson ? "the answer is not JSON" : "the answer is not an RDAP record";
        return record;
    }
    // A recognized 200 object counts as registered before it is read, and the shown Reader code
    // never changes the verdict.
    record.verdict = Verdict::Registered;
    record.verdictLine = status;
    Reader(document, url, record).Read(objectClass.name);
    return record;
}

Record RecordFromRdap(std::string_view json, std::string_view url, int httpStatus, ObjectKind kind) {
    // A failed parse becomes a discarded value, so with status 200 the record carries the error
    // "the answer is not JSON", and with any other status the status alone decides.
    std::optional<nlohmann::json> document = ParseBoundedJson(json, nullptr);
    return RecordFromRdapTree(document ? *document : nlohmann::json(nlohmann::json::value_t::discarded),
                              url, httpStatus, kind);
}
