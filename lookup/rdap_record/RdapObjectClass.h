#pragma once

// Which RDAP class a document is read as. RFC 9083 asks every object to name its
// "objectClassName"; a document that leaves it out is read as the class of the path it was asked
// at, or, when no path is known (a saved file), as the class its members show, with a note.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

struct RdapObjectClass {
    std::string name;  // "domain", "ip network", "autnum", "nameserver", "entity", ...; empty: none
    std::string note;  // how it was found when the document does not name it; empty otherwise
};

// url: where the document was asked (an https:// URL); anything else stands for no path.
RdapObjectClass ObjectClassOf(const nlohmann::json& document, std::string_view url);
