#pragma once

#include <string>

#include "LookupWindow.h"
#include "WhoisHosts.h"

// The server for a search text by its ending (JP, ORG, COM, NET, EDU, any case), or
// currentHost when the text is 3 bytes or shorter or no ending matches.
std::string ChooseWhoisHost(const std::string& searchText, const std::string& currentHost);

// A reply in the form the memo takes it. The .jp registry answers in UTF-8, which the Japanese
// code detection would take for Shift_JIS or EUC-JP: a reply that is valid UTF-8 with some
// non-ASCII byte stays as it is (isUtf8); any other is converted to Shift_JIS.
struct MemoReply {
    std::string text;
    bool isUtf8 = false;
};
MemoReply ReplyForMemo(std::string reply);

// The "Whois" button: tidy the boxes, choose the server, query it, show the reply. An
// internationalized domain name is asked in its ASCII form (日本語.jp as "xn--wgv71a119e.jp"),
// every other text as typed; Auto reads the ending of what is asked, a trailing "/e" or "/E"
// left aside. The boxes keep what the user typed.
// Errors from the query or the memo pass through uncaught.
void RunLookup(LookupWindow& window);
