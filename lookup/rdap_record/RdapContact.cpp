/*
 * Reads an RDAP entity's contact details into a ContactCard, from its jCard ("vcardArray") and its
 * JSContact card ("jscontact_card"). Each value keeps the JSON pointer where it was found.
 * ReadContactCard reads the jCard first, then fills only the fields the jCard left empty from the
 * JSContact card, so jCard values take precedence. Within each form, the first name, organisation
 * and URL are kept. Emails, phones, faxes and addresses collect every usable entry, and
 * addressPointer names the first address kept.
 */
#include "RdapContact.h"

#include "RdapJson.h"

namespace {

using namespace rdapjson;

// A jCard value as one text: structured values (an address's parts, a name's) joined by ", ".
void Flatten(const Json& value, std::vector<std::string>& parts, int depth) {
    // Empty strings and non-string scalars are dropped. Arrays are entered only while depth < 3,
    // so deeper nesting is ignored.
    if (value.is_string()) {
        if (!value.get_ref<const std::string&>().empty()) parts.push_back(value.get<std::string>());
    } else if (value.is_array() && depth < 3) {
        for (const Json& part : value) Flatten(part, parts, depth + 1);
    }
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string joined;
    // Example: {"Main St", "Suite 2"} gives "Main St, Suite 2".
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

std::string JoinedComponents(const Json& value) {
    std::vector<std::string> parts;
    Flatten(value, parts, 0);
    return Joined(parts);
}

std::string Component(const Json& value, std::size_t index) {
    // A missing component reads as the empty string.
    if (!value.is_array() || index >= value.size()) return {};
    return JoinedComponents(value[index]);
}

// The jCard's "adr" value: post office box, extended address, street, locality, region, postal
// code, country (RFC 6350).
ContactAddress JcardAddress(const Json& parameters, const Json& value) {
    ContactAddress address;
    std::vector<std::string> street;
    // The first three components go to street in order, each flattened from depth 1.
    if (value.is_array())
        for (std::size_t index : {0u, 1u, 2u})
            if (index < value.size()) Flatten(value[index], street, 1);
    address.street = std::move(street);
    address.city = Component(value, 3);
    address.region = Component(value, 4);
    address.postalCode = Component(value, 5);
    address.country = Component(value, 6);
    // The label parameter, when present, is what Line shows in place of the parts.
    if (std::optional<std::string> label = Text(parameters, "label")) address.label = *label;
    // The "cc" parameter fills the country only when the country component is empty.
    if (std::optional<std::string> code = Text(parameters, "cc"); code && address.country.empty())
        address.country = *code;
    return address;
}

bool IsFax(const Json& parameters) {
    // "type" may be a single string or an array of strings; only the exact "fax" counts.
    const Json* type = Member(parameters, "type");
    if (!type) return false;
    if (type->is_string()) return type->get_ref<const std::string&>() == "fax";
    if (type->is_array())
        for (const Json& each : *type)
            if (each.is_string() && each.get_ref<const std::string&>() == "fax") return true;
    return false;
}

std::string PhoneNumber(std::string text) {
    // Only a lower-case "tel:" prefix is stripped.
    if (text.starts_with("tel:")) text.erase(0, 4);
    return text;
}

void ReadJcard(const Json& entity, const std::string& pointer, ContactCard& card) {
    const Json& vcard = Array(entity, "vcardArray");
    // vcardArray is ["vcard", [properties]], and each property is [name, parameters, type,
    // value...]. Only the value at index 3 is read.
    if (vcard.size() < 2 || !vcard[1].is_array()) return;
    const std::string base = pointer + "/vcardArray/1/";
    for (std::size_t i = 0; i < vcard[1].size(); ++i) {
        const Json& property = vcard[1][i];
        if (!property.is_array() || property.size() < 4 || !property[0].is_string()) continue;
        const std::string& name = property[0].get_ref<const std::string&>();
        const Json& parameters = property[1];
        const Json& value = property[3];
        // Points at the value. Example: pointer "/entities/0" and property 5 give
        // "/entities/0/vcardArray/1/5/3".
        const std::string at = base + std::to_string(i) + "/3";
        if (name == "adr") {
            ContactAddress address = JcardAddress(parameters, value);
            // Addresses with nothing to show are skipped and do not set addressPointer.
            if (address.Line().empty()) continue;
            if (card.addresses.empty()) card.addressPointer = at;
            card.addresses.push_back(std::move(address));
            continue;
        }
        std::string text = JoinedComponents(value);
        if (text.empty()) continue;
        // The first non-empty fn, org and url win, and later ones are ignored.
        if (name == "fn" && !card.name) {
            card.name = ContactValue{text, at};
        } else if (name == "org" && !card.organisation) {
            card.organisation = ContactValue{text, at};
        } else if (name == "url" && !card.url) {
            card.url = ContactValue{text, at};
        } else if (name == "email") {
            card.emails.push_back({text, at});
        } else if (name == "tel") {
            text = PhoneNumber(text);
            // A number typed as fax goes only to faxes; every other number goes to phones.
            if (!text.empty()) (IsFax(parameters) ? card.faxes : card.phones).push_back({text, at});
        }
    }
}

// A member name as a JSON pointer's token (RFC 6901).
std::string PointerToken(const std::string& key) {
    std::string token;
    // Example: "a/b~c" becomes "a~1b~0c".
    for (char c : key) token += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return token;
}

// JSContact's maps of id to object, walked in the document's order of ids.
template <typename Visit>
void EachOf(const Json& card, const char* key, const std::string& base, Visit visit) {
    const Json* map = Member(card, key);
    if (!map || !map->is_object()) return;
    // Entries that are not objects are skipped.
    for (auto entry = map->begin(); entry != map->end(); ++entry)
        if (entry->is_object()) visit(*entry, base + "/" + key + "/" + PointerToken(entry.key()));
}

ContactAddress JscontactAddress(const Json& address) {
    ContactAddress read;
    for (const Json& part : Array(address, "components")) {
        std::optional<std::string> kind = Text(part, "kind");
        std::optional<std::string> value = Text(part, "value");
        // Components without a kind or value, or with an empty value, are skipped. Separators are
        // dropped, and every other kind is appended to street in order.
        if (!kind || !value || value->empty()) continue;
        if (*kind == "locality") read.city = *value;
        else if (*kind == "region") read.region = *value;
        else if (*kind == "postcode") read.postalCode = *value;
        else if (*kind == "country") read.country = *value;
        else if (*kind != "separator") read.street.push_back(*value);
    }
    if (std::optional<std::string> code = Text(address, "countryCode"); code && read.country.empty())
        read.country = *code;
    // The "full" text becomes the label, which Line prefers.
    if (std::optional<std::string> full = Text(address, "full")) read.label = *full;
    return read;
}

bool HasFeature(const Json& phone, const char* feature) {
    const Json* features = Member(phone, "features");
    const Json* flag = features ? Member(*features, feature) : nullptr;
    // Only a boolean true counts; a missing flag or any other value is false.
    return flag && flag->is_boolean() && flag->get<bool>();
}

ContactCard ReadJscontact(const Json& entity, const std::string& pointer) {
    ContactCard card;
    const Json* jscard = Member(entity, "jscontact_card");
    if (!jscard || !jscard->is_object()) return card;
    const std::string base = pointer + "/jscontact_card";
    if (const Json* name = Member(*jscard, "name")) {
        // The full name is preferred. Otherwise the component values are joined with spaces, and
        // the pointer names the components array.
        if (std::optional<std::string> full = Text(*name, "full"); full && !full->empty()) {
            card.name = ContactValue{*full, base + "/name/full"};
        } else {
            std::vector<std::string> parts;
            for (const Json& component : Array(*name, "components"))
                if (std::optional<std::string> value = Text(component, "value"); value && !value->empty())
                    parts.push_back(*value);
            std::string joined;
            for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
            if (!joined.empty()) card.name = ContactValue{joined, base + "/name/components"};
        }
    }
    EachOf(*jscard, "organizations", base, [&](const Json& organisation, const std::string& at) {
        std::optional<std::string> name = Text(organisation, "name");
        if (!card.organisation && name && !name->empty()) card.organisation = ContactValue{*name, at + "/name"};
    });
    EachOf(*jscard, "emails", base, [&](const Json& email, const std::string& at) {
        std::optional<std::string> address = Text(email, "address");
        if (address && !address->empty()) card.emails.push_back({*address, at + "/address"});
    });
    EachOf(*jscard, "phones", base, [&](const Json& phone, const std::string& at) {
        std::optional<std::string> number = Text(phone, "number");
        if (!number) return;
        std::string text = PhoneNumber(*number);
        if (text.empty()) return;
        bool fax = HasFeature(phone, "fax");
        if (fax) card.faxes.push_back({text, at + "/number"});
        // Example: features {"fax": true, "voice": true} put the number in both lists; no features
        // put it only in phones.
        if (!fax || HasFeature(phone, "voice")) card.phones.push_back({text, at + "/number"});
    });
    EachOf(*jscard, "addresses", base, [&](const Json& address, const std::string& at) {
        ContactAddress read = JscontactAddress(address);
        if (read.Line().empty()) return;
        if (card.addresses.empty()) card.addressPointer = at;
        card.addresses.push_back(std::move(read));
    });
    EachOf(*jscard, "links", base, [&](const Json& link, const std::string& at) {
        std::optional<std::string> uri = Text(link, "uri");
        if (!card.url && uri && !uri->empty()) card.url = ContactValue{*uri, at + "/uri"};
    });
    return card;
}

}  // namespace

std::string ContactAddress::Line() const {
    // The label wins whole. Otherwise the street parts come first, then the non-empty city,
    // region, postal code and country, joined by ", ".
    if (!label.empty()) return label;
    std::vector<std::string> parts = street;
    for (const std::string* part : {&city, &region, &postalCode, &country})
        if (!part->empty()) parts.push_back(*part);
    return Joined(parts);
}

ContactCard ReadContactCard(const nlohmann::json& entity, const std::string& pointer) {
    ContactCard card;
    ReadJcard(entity, pointer, card);
    ContactCard other = ReadJscontact(entity, pointer);
    if (!card.name) card.name = std::move(other.name);
    if (!card.organisation) card.organisation = std::move(other.organisation);
    if (!card.url) card.url = std::move(other.url);
    // Addresses and their pointer move together, so the pointer always matches the list.
    if (card.addresses.empty()) {
        card.addresses = std::move(other.addresses);
        card.addressPointer = std::move(other.addressPointer);
    }
    // Each list is taken whole from one form, never merged across the two.
    if (card.emails.empty()) card.emails = std::move(other.emails);
    if (card.phones.empty()) card.phones = std::move(other.phones);
    if (card.faxes.empty()) card.faxes = std::move(other.faxes);
    return card;
}
