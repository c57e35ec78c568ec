#pragma once

// The servers the window's Auto picks by a name's ending. The tool's server choice keeps them
// for the same endings, so this header stands alone: it needs neither sockets nor the window.

inline constexpr const char* JpWhoisHost = "whois.jprs.jp";
inline constexpr const char* OrgWhoisHost = "whois.publicinterestregistry.org";
// The server that answers for .com, .net and .edu.
inline constexpr const char* DefaultWhoisHost = "whois.internic.net";
