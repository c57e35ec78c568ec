#pragma once

#include <string>

#include "LookupWindow.h"
#include "WhoisHosts.h"

// The server for a search text (its ASCII form) by its ending (JP, ORG, COM, NET, EDU, any
// case); for any other text the port-43 server the tool's table gives for it (a domain ending,
// an address, an AS number). currentHost when the text is 3 bytes or shorter, or neither an
// ending nor the table names a server.
std::string ChooseWhoisHost(const std::string& searchText, const std::string& currentHost);

// The "Whois" button: tidy the boxes, choose the server, query it, show the reply as the display
// decision (ReplyDisplay.h) reads it for the server asked. An internationalized domain name is
// asked in its ASCII form (日本語.jp as "xn--wgv71a119e.jp"), every other text as typed; Auto
// reads the ending of what is asked, a trailing "/e" or "/E" left aside. The boxes keep what the
// user typed. Errors from the query or the memo pass through uncaught.
void RunLookup(LookupWindow& window);
