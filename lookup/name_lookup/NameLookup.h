#pragma once

// One lookup of one name, whole: the server from the table (or the one named), port 43 with its
// referrals, RDAP when the registry has no port-43 service, when it is asked for, when the
// port-43 server cannot be reached, or first when the record is wanted (port 43 then when RDAP
// gives no answer). The command-line tool, the batch runner and any later front
// end call this one function. It throws nothing for a failure of the lookup (a refused
// connection, a server that is not known): the outcome and the messages tell it.
//
// It may be called from several threads at once: everything it shares (the server tables, the
// bootstrap cache on disk, libcurl) is set up once and only read afterwards.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "IdWhois.h"
#include "LookupFailure.h"
#include "LookupProtocol.h"
#include "RdapLookup.h"
#include "ProxyChoice.h"
#include "Received.h"
#include "Record.h"
#include "ReferralChain.h"
#include "ServerContact.h"
#include "SocketApi.h"

// What is asked. Its port-43 part, the referral chain's settings (the time-outs, the address
// families, referrals, the deadline, the reply size, the SOCKS5 proxy), is handed to the chain
// whole; its RDAP part (rdapSettings) to the RDAP lookup, with what both sides share taken from
// the port-43 part: each setting is written once. The chain's beforeAsking is the lookup's own
// (LookupServices has the caller's hooks).
struct LookupRequest : LookupSettings {
    // A lookup races a name's addresses and waits 10 s for a connection (0: the system's limit).
    LookupRequest() {
        connectTimeout = 10000;
        tryEveryAddress = true;
    }

    std::string name;                 // as typed, not yet stripped
    std::optional<std::string> host;  // the server to ask (-h); chosen from the name without it
    int port = DefaultWhoisPort;      // the first server's port
    bool english = false;             // the English form for the servers that have one
    bool dryRun = false;              // only plan: nothing but the RDAP bootstrap is fetched
    RdapUse rdap = RdapUse::Auto;
    // RDAP's own settings: the bootstrap's base and its cache, the trust anchors added, the
    // registrar IDs, the user's services, waiting out one HTTP 429 inside the fetch (a caller that
    // paces servers itself turns it off). What port 43 shares with it is set from the fields of
    // LookupSettings and of this request as the RDAP side starts: the connection time-out, the
    // address family, the deadline, following the registrar's record and the proxy (httpsProxy);
    // so are the hooks around each fetch.
    RdapSettings rdapSettings;
    // The longest the whole lookup may take, referrals and RDAP included, in milliseconds; 0: no
    // limit. What was received by then is kept, and the answer is cut short. A wait in
    // beforeContact before the first server is asked (a batch's turn) is not counted. RunLookup
    // sets the deadline from it as it starts.
    int maxTimeMs = 0;
    ProxySettings httpsProxy;  // the proxy for RDAP (port 43's is LookupSettings::proxy)
    // RDAP: "nameserver" or "entity" to ask for that object (NAME a host name or a tagged
    // handle, asked as typed); empty: the name's own kind.
    std::string rdapObject;
    // RDAP's details among the messages: the services file or list used, the way to the
    // registrar's record, where a document departs from RFC 9083.
    bool verbose = false;
    // Read the answer into answer.record (ReceivedRecord.h), from answer.received; charset: the
    // WHOIS replies' set, as for display, when the caller names one.
    bool readRecord = false;
    std::optional<std::string> charset;
    // The record is what the user asked for, not the replies as text: RDAP is asked first when a
    // service is known for the name, port 43 when RDAP gives no answer (LookupProtocol.h).
    bool recordFirst = false;
};

// A message for standard error, in the order it arose.
struct LookupMessage {
    enum class Encoding {
        ShiftJis,  // the WHOIS side's messages, as the window shows them
        Utf8,      // RDAP's, with every text from outside already made safe
    } encoding = Encoding::ShiftJis;
    std::string text;  // without a line end
};

// What a lookup is given to work with.
struct LookupServices {
    SocketApi* sockets = &SystemSocketApi();  // every system call of port 43, the resolver's too
    Clock* clock = &SystemClock();
    // Called before each server is asked and after that server's exchange has ended (also when it
    // failed), each time from the calling thread. May block: the batch runner waits here for its
    // turn at a server.
    std::function<void(const ServerContact&)> beforeContact;
    std::function<void(const ServerContact&)> afterContact;
    // Called with each message as it arises, besides collecting it in the answer.
    std::function<void(const LookupMessage&)> onMessage;
};

enum class LookupOutcome {
    Answered,    // replies or RDAP documents came ("No match" answers too)
    Planned,     // dry run: the plan is in dryRunText
    BadRequest,  // an empty name or server; nothing was asked
    NoService,   // no server is known for the name; nothing was asked
    Failed,      // the first query failed
};

struct LookupAnswer {
    LookupOutcome outcome = LookupOutcome::Failed;
    ServerContact::Protocol protocol = ServerContact::Protocol::Whois;  // of the answer or plan
    std::string asciiName;              // the name asked, in ASCII form, without /e
    std::vector<ServerReply> replies;   // WHOIS: the first server's reply, then each referral's
    std::vector<RdapDocument> documents;  // RDAP: the registry's record, then the registrar's
    bool rdapNoMatch = false;           // RDAP: the registry has no record for the name
    long httpStatus = 0;                // RDAP: the registry's HTTP status; 0 when none came
    // RDAP: the wait the registry's 429 asked for (Retry-After); nullopt when it did not say.
    std::optional<std::chrono::seconds> retryAfter;
    std::string dryRunText;             // Planned: the plan, one "key: value" a line
    // Every message in order; the failure's own message (also in error) among them.
    std::vector<LookupMessage> messages;
    // WHOIS: why the referral in the last reply was not followed or failed, for after the replies;
    // empty when none.
    std::string note;
    std::string error;  // Failed, BadRequest, NoService: the failure's text (LookupFailure::Text)
    std::optional<LookupFailure> failure;  // the same as a value
    // Answered, but the last reply is not whole: a limit was reached or the reply broke off (the
    // note says which). It is printed all the same, and the tool ends with status 1.
    bool cutShort = false;
    // With readRecord: what was received (the replies, the documents, a 429), each reply read by
    // its bytes once, for the record and for printing; and what they say, or unknown with the error.
    std::vector<Received> received;
    Record record;
    Clock::TimePoint started{};
    Clock::TimePoint finished{};
};

LookupAnswer RunLookup(const LookupRequest& request, const LookupServices& services = {});

// The tool's exit status for an outcome: 0 answered or planned, 2 for a bad request, 1 otherwise.
int ExitStatusFor(LookupOutcome outcome);
// The same for an answer: 1 also for one cut short.
int ExitStatusFor(const LookupAnswer& answer);
