#pragma once

// An RDAP entity's contact details, read alike from its jCard ("vcardArray", RFC 7095) and its
// JSContact card ("jscontact_card", RFC 9553), so that the text and the record show one contact
// whichever form, or both, the server sent.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

struct ContactAddress {
    std::vector<std::string> street;
    std::string city, region, postalCode, country;
    std::string label;  // the address as the server would have it printed, when given
    // One line: the label, else the parts joined by ", ".
    std::string Line() const;
};

// Where a value sits in the document, as a JSON pointer ("/vcardArray/1/3/3").
struct ContactValue {
    std::string text;
    std::string pointer;
};

struct ContactCard {
    std::optional<ContactValue> name, organisation, url;
    std::vector<ContactAddress> addresses;
    std::string addressPointer;  // of the first address
    std::vector<ContactValue> emails, phones, faxes;
};

// The entity's card at pointer (the entity's own JSON pointer, "" for the document). Values of
// the wrong shape are skipped; empty values count as absent. Where both forms are given, the
// jCard's values stand and the JSContact card fills what the jCard lacks.
ContactCard ReadContactCard(const nlohmann::json& entity, const std::string& pointer);
