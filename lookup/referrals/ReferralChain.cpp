#include "ReferralChain.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "Exception.h"
#include "IdExceptions.h"
#include "ReferralLine.h"
#include "WhoisFailure.h"
#include "ReferralScope.h"
#include "HostAddress.h"
#include "Socks5Client.h"
#include "ServerAddress.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Passed(const LookupSettings& settings) {
    return settings.deadline && Clock::now() >= *settings.deadline;
}

// The connect limit, no longer than what is left before the deadline.
int ConnectTimeout(const LookupSettings& settings) {
    if (!settings.deadline) return settings.connectTimeout;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*settings.deadline - Clock::now());
    int leftMs = static_cast<int>(std::clamp<long long>(left.count(), 1, INT_MAX));
    return settings.connectTimeout > 0 ? std::min(settings.connectTimeout, leftMs) : leftMs;
}

void Configure(TIdTCPClient& client, const WhoisServer& server, const LookupSettings& settings) {
    client.SetHost(server.host);
    client.SetPort(server.port);
    client.SetReadTimeout(settings.readTimeout);
    client.SetConnectTimeout(ConnectTimeout(settings));
    client.SetTryEveryAddress(settings.tryEveryAddress);
    client.SetDualStack(settings.families);
    client.SetReadDeadline(settings.deadline);
    client.SetMaxReplySize(settings.maxReplySize);
}

// The chain ends early with a failure; its note tells it.
void EndWith(ReferralChain& chain, LookupFailure failure, const std::string& before = {}) {
    chain.note = before + failure.Text();
    chain.failure = std::move(failure);
}

void EndAtTimeLimit(ReferralChain& chain, const WhoisServer& server) {
    EndWith(chain, TimeLimitFailure(server));
    chain.cutShort = true;
}

// The server asked through the proxy: at its first address when this side resolves (socks5://),
// by its name when the proxy does (socks5h://).
ReceivedReply AskThroughProxy(const ProxyUrl& proxy, const WhoisServer& server,
                              const std::string& target, const std::string& line,
                              const LookupSettings& settings, SocketApi& api) {
    TIdTCPClient client(api);
    Configure(client, server, settings);
    ConnectThroughSocks5(client, proxy, target, server.port);
    struct DisconnectAtExit {
        TIdTCPClient& client;
        ~DisconnectAtExit() { client.Disconnect(); }
    } disconnect{client};
    client.WriteLn(line);
    return client.ReadReply();
}

bool IsAddressLiteral(const std::string& host) {
    return LiteralHostAddress(host) || LiteralIpv6Address(host);
}

// Adds what the server sent to the chain; false when the lookup ends there, the note saying
// why. A failure before any byte is left to the caller (rethrown).
bool Take(ReferralChain& chain, const WhoisServer& server, ReceivedReply received,
          const LookupSettings& settings) {
    if (received.end == ReplyEnd::Failed && received.bytes.empty())
        std::rethrow_exception(received.failure);
    const bool whole = received.end == ReplyEnd::Closed;
    if (whole || !received.bytes.empty()) chain.replies.push_back({server, std::move(received.bytes)});
    if (whole) return true;
    chain.cutShort = true;
    switch (received.end) {
    case ReplyEnd::SizeLimit:
        EndWith(chain, {FailureKind::Limit, FailureServer(server.host, server.port),
                        "the reply is longer than " + GroupedCount(settings.maxReplySize) + " bytes; it is cut there"});
        break;
    case ReplyEnd::Deadline: EndAtTimeLimit(chain, server); break;
    default:
        EndWith(chain, WhoisFailure(received.failure, server, settings, chain.replies.empty() ? 0 : chain.replies.back().reply.size()));
    }
    return false;
}

// Host names are compared in lower case; a port makes a server of its own.
std::pair<std::string, int> ServerKey(const WhoisServer& server) {
    return {AsciiLowered(server.host), server.port};
}

// The first server's addresses; none when its name no longer resolves.
std::vector<ServerAddress> AddressesOrNone(const WhoisServer& server, const LookupSettings& settings,
                                           SocketApi& api) {
    try {
        return ResolveServer(server.host, server.port, settings.families, api);
    } catch (const Exception&) {
        return {};
    }
}

// The addresses with their ports connected to in this lookup, each the same server however its
// name is spelt.
using ConnectedServers = std::set<std::string>;

void Remember(ConnectedServers& connected, const TIdTCPClient& client) {
    if (client.ConnectedAddress()) connected.insert(client.ConnectedAddress()->TextWithPort());
}

bool AskedBefore(const ConnectedServers& connected, const std::vector<ServerAddress>& addresses) {
    for (const ServerAddress& address : addresses)
        if (connected.contains(address.TextWithPort())) return true;
    return false;
}

// The referred server at the addresses it was judged by, raced as the first server's were; only
// the first of them unless every address is to be tried.
ReceivedReply AskAt(std::vector<ServerAddress> addresses, const WhoisServer& server,
                    const std::string& line, const LookupSettings& settings, SocketApi& api,
                    ConnectedServers& connected) {
    if (!settings.tryEveryAddress) addresses.resize(1);
    TIdTCPClient client(api);
    Configure(client, server, settings);
    client.SetServerAddresses(std::move(addresses));
    client.Connect();
    Remember(connected, client);
    struct DisconnectAtExit {
        TIdTCPClient& client;
        ~DisconnectAtExit() { client.Disconnect(); }
    } disconnect{client};
    client.WriteLn(line);
    return client.ReadReply();
}

ReferralKind KindAfter(ReferralKind kind) {
    return kind == ReferralKind::Arin ? ReferralKind::Arin : ReferralKind::None;
}

}  // namespace

std::string ServerLabel(const WhoisServer& server) {
    if (server.port == DefaultWhoisPort) return server.host;
    const bool ipv6 = server.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
}

ReferralChain AskFollowingReferrals(const FirstQuery& first, const LookupSettings& settings,
                                    SocketApi& api) {
    ReferralChain chain;
    ConnectedServers connected;
    {
        // Told first: the caller may wait for its turn and move the deadline by that wait.
        if (settings.beforeAsking) settings.beforeAsking(first.server, first.line);
        TIdWhois whois(api);
        Configure(whois, first.server, settings);
        ReceivedReply received;
        try {
            if (std::optional<ProxyUrl> proxy = ProxyFor(settings.proxy, first.server.host)) {
                const bool here = proxy->scheme == ProxyScheme::Socks5;
                const std::string target =
                    here ? ResolveServer(first.server.host, first.server.port, settings.families, api).front().Text()
                         : first.server.host;
                received = AskThroughProxy(*proxy, first.server, target, first.line, settings, api);
            } else {
                received = whois.QueryReceived(first.line);
            }
        } catch (const Exception&) {
            // A connect cut short by the deadline is the time limit, not the server's fault.
            if (!Passed(settings)) throw;
            EndAtTimeLimit(chain, first.server);
            return chain;
        }
        Remember(connected, whois);
        if (!Take(chain, first.server, std::move(received), settings)) return chain;
    }
    if (!settings.followReferrals) return chain;

    std::set<std::pair<std::string, int>> asked = {ServerKey(first.server)};
    std::optional<std::vector<ServerAddress>> firstAddresses;
    ReferralKind kind = first.referral;
    for (int followed = 0;; ++followed) {
        ReferralSearch search = SearchReferral(chain.replies.back().reply, kind);
        chain.passedOver.insert(chain.passedOver.end(), search.passedOver.begin(), search.passedOver.end());
        std::optional<ReferredServer>& referred = search.server;
        if (!referred) return chain;
        WhoisServer next{referred->host, referred->port.value_or(settings.bareReferralPort)};
        const std::string referralTo = "referral to " + FailureServer(next.host, next.port);
        const std::string notFollowed = referralTo + " not followed: ";
        if (followed == MaxReferrals) {
            chain.note = notFollowed + std::to_string(MaxReferrals) + " referrals were followed already";
            return chain;
        }
        if (!asked.insert(ServerKey(next)).second) {
            chain.note = notFollowed + "that server was asked already";
            return chain;
        }
        try {
            const std::optional<ProxyUrl> proxy = ProxyFor(settings.proxy, next.host);
            const bool resolveHere =
                !proxy || proxy->scheme == ProxyScheme::Socks5 || IsAddressLiteral(next.host);
            // Judged by its own addresses, resolved here also when the proxy resolves the name
            // for the connection: the proxy's address says nothing of where it leads.
            std::vector<ServerAddress> addresses;
            try {
                addresses = ResolveServer(next.host, next.port, settings.families, api);
            } catch (const Exception&) {
                if (resolveHere) throw;
                chain.note = notFollowed + "it cannot be resolved here to judge where it leads";
                return chain;
            }
            if (AskedBefore(connected, addresses)) {
                chain.note = notFollowed + "that server was asked already";
                return chain;
            }
            if (!firstAddresses) firstAddresses = AddressesOrNone(first.server, settings, api);
            if (std::optional<std::string> refusal = ReferralRefusal(addresses, *firstAddresses)) {
                chain.note = notFollowed + *refusal;
                return chain;
            }
            if (Passed(settings)) {
                EndAtTimeLimit(chain, next);
                return chain;
            }
            if (settings.beforeAsking) settings.beforeAsking(next, first.referralLine);
            ReceivedReply received =
                proxy ? AskThroughProxy(*proxy, next, resolveHere ? addresses.front().Text() : next.host,
                                        first.referralLine, settings, api)
                      : AskAt(std::move(addresses), next, first.referralLine, settings, api, connected);
            const bool brokenOff = received.end == ReplyEnd::Failed;
            if (!Take(chain, next, std::move(received), settings)) {
                if (brokenOff) chain.note = "referral to " + chain.note;
                return chain;
            }
        } catch (const Exception&) {
            if (Passed(settings))
                EndAtTimeLimit(chain, next);
            else
                EndWith(chain, WhoisFailure(std::current_exception(), next, settings), "referral to ");
            return chain;
        }
        kind = KindAfter(kind);
    }
}
