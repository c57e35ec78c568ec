#pragma once

#include <string>
#include <string_view>

// What --verbose prints before the query: the server, its port and the exact query line, on two
// lines of standard error:
//     tovrel-whois-query: server whois.jprs.jp port 43
//     tovrel-whois-query: query line "xn--wgv71a119e.jp\r\n"
// The host and the line come from the user, so every byte that is not printable ASCII shows as
// \r, \n, \t or \xHH, and a backslash or double quote gets a backslash: nothing reaches the
// terminal as a control, and the bytes on the wire can be read back exactly.
std::string QueryReport(std::string_view host, int port, std::string_view queryLine);

// The bytes with the escapes above.
std::string EscapedBytes(std::string_view bytes);
