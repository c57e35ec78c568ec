#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IdWhois.h"
#include "LookupFailure.h"
#include "ProxyChoice.h"
#include "SocketApi.h"
#include "WhoisServerChoice.h"

// A WHOIS lookup that follows the referrals of thin registries, ARIN and IANA from server to
// server, the way a user of the command line expects. The window does not use it.

struct WhoisServer {
    std::string host;
    int port = DefaultWhoisPort;
};

// "host", or "host:port" when the port is not 43: how a server is named in headings and notes.
std::string ServerLabel(const WhoisServer& server);

// The first question of a lookup.
struct FirstQuery {
    WhoisServer server;
    std::string line;           // the query line for that server, without CR LF
    std::string referralLine;   // the line a referred server is asked: the name without any form
    ReferralKind referral = ReferralKind::None;  // how that server's reply names the next one
};

// A lookup's request (NameLookup.h) is made of these, its port-43 part, and hands them down whole.
struct LookupSettings {
    int readTimeout = 2000;       // as TIdTCPClient::SetReadTimeout
    int connectTimeout = 0;       // as TIdTCPClient::SetConnectTimeout
    bool tryEveryAddress = false; // as TIdTCPClient::SetTryEveryAddress
    bool followReferrals = true;  // in a lookup, the RDAP registrar's record's too
    AddressFamilies families = AddressFamilies::Both;  // as TIdTCPClient::SetDualStack
    // When the whole lookup must be over: each connect and each read wait gets at most what is
    // left. None: no limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::size_t maxReplySize = 0;  // the most bytes read from one server; 0: no limit
    // The SOCKS5 proxy that carries each server's connection, unless no_proxy exempts the host.
    // Through socks5h:// a name is left to the proxy to resolve for the connection; it is still
    // resolved here to be judged by the scope rule below, and not asked when that fails.
    ProxySettings proxy;
    // The port of a referral that names a host only. WHOIS listens on 43, which tests cannot
    // bind, so they set their listener's port here.
    int bareReferralPort = DefaultWhoisPort;
    // Called before each server is asked, with the line it is sent (without CR LF), before the
    // server's limits are read from these settings.
    std::function<void(const WhoisServer& server, const std::string& line)> beforeAsking;
};

// Referrals followed at most in one lookup.
inline constexpr int MaxReferrals = 3;

struct ServerReply {
    WhoisServer server;
    std::string reply;  // byte for byte as received
};

struct ReferralChain {
    // The first server's reply, then one for each referral followed.
    std::vector<ServerReply> replies;
    // Why the referral in the last reply was not followed or why asking it failed, in the words of
    // a Unix tool ("referral to HOST port N: connection refused"); empty when the last reply
    // referred nowhere. Also why
    // the lookup stopped early: the deadline passed, a reply passed the size limit, or the first
    // server's reply broke off after some bytes.
    std::string note;
    // The failure that ended the chain early (its note tells it), when one did.
    std::optional<LookupFailure> failure;
    // The lookup was cut short: a limit was reached, or a reply broke off after some of it had
    // arrived (that part is the last reply).
    bool cutShort = false;
    // Why referrals in the replies were passed over (ReferralLine.h), for standard error.
    std::vector<std::string> passedOver;
};

// Asks the first server, then each server its reply refers to, while:
// - settings.followReferrals is set and at most MaxReferrals have been followed;
// - the referred host and port were not asked before in this lookup (host in any case), and no
//   address it stands for was connected to at that port (127.0.0.1, localhost, 127.1 are one);
// - each address the referred host stands for, in the families allowed, is public or in a scope
//   (loopback, private, link-local) that an address of the first server is in too, so that a
//   reply cannot steer the lookup into the user's own networks unless the user started there.
//   The referred server is then asked at those very addresses (raced as TIdTCPClient's dual
//   stack does, the first only unless tryEveryAddress is set), never by a second resolution.
// Every server is reached over both families as settings.families allows.
// A registrar's and an IANA-named registry's replies are not read for referrals; ARIN's referred
// servers are read as ARIN's. api carries every system call, the resolver's included.
// Raises the first query's failure as TIdWhois::Query does when no byte of a reply came; later
// failures, the limits and a reply broken off end in the note, with what was received kept.
ReferralChain AskFollowingReferrals(const FirstQuery& first, const LookupSettings& settings,
                                    SocketApi& api = SystemSocketApi());
