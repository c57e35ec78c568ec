#pragma once

// The name a registry holds for what a user typed: a URL, a mail address or a host name becomes
// its registered domain by the Public Suffix List (https://www.example.co.uk/path, user@mail.
// example.co.uk and www.example.co.uk all become example.co.uk); mailto: before an address, and
// the headers after it, are dropped as a URL's scheme is.
//
// Left as typed: an IPv4 or IPv6 address or block, an AS number, a handle or any text without a
// dot, a name that is itself a public suffix (co.uk), and anything but letters, digits, hyphens,
// dots and non-ASCII bytes once the URL or mail parts are taken off. Letters keep the case they
// were typed in; non-ASCII names are expected in UTF-8.

#include <string>
#include <string_view>

std::string RegisteredDomain(std::string_view typed);
