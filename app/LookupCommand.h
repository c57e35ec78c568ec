#pragma once

#include <string>

#include "LookupWindow.h"

inline constexpr const char* JpWhoisHost = "whois.jprs.jp";
inline constexpr const char* OrgWhoisHost = "whois.publicinterestregistry.org";

// The server for a search text by its ending (JP, ORG, COM, NET, EDU, any case), or
// currentHost when the text is 3 bytes or shorter or no ending matches.
std::string ChooseWhoisHost(const std::string& searchText, const std::string& currentHost);

// The "Whois" button: tidy the boxes, choose the server, query it, show the reply as the display
// decision (ReplyDisplay.h) reads it for the server asked. Errors from the query or the memo pass
// through uncaught.
void RunLookup(LookupWindow& window);
