#pragma once

// Where an RDAP document departs from RFC 9083 in ways that readers meet: no "rdapConformance",
// an object without "objectClassName", an event date that is not RFC 3339, a link without "rel".
// The document is read all the same; these are notes for --verbose.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// One line per departure, naming the member by its JSON pointer; a missing "objectClassName" with
// the class the document is read as (RdapObjectClass.h), url being where it was asked.
std::vector<std::string> ConformanceNotes(const nlohmann::json& document, std::string_view url = {});

// Whether the text is an RFC 3339 date-time ("2026-08-13T04:00:00Z", "...T04:00:00.5+09:00").
bool IsRfc3339DateTime(std::string_view text);
