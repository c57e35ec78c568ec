#include "NameLookup.h"

#include <exception>
#include <utility>

#include "CharsetDecoding.h"
#include "Exception.h"
#include "FirstTurn.h"
#include "IdExceptions.h"
#include "QueryPlan.h"
#include "RdapSide.h"
#include "ReceivedRecord.h"
#include "Report.h"
#include "WhoisFailure.h"

namespace {

// Tells the hooks about the servers of a referral chain: each one's exchange has ended when the
// next is asked, and the last one's when the chain returns or raises.
class ContactTracker {
public:
    ContactTracker(const LookupServices& services, const ProxySettings& proxy, FirstTurn::Deadline& deadline)
        : services_(services), proxy_(proxy), turn_(services, deadline) {}
    ~ContactTracker() { End(); }

    void Begin(const WhoisServer& server, const std::string& line) {
        End();
        current_ = ServerContact{ServerContact::Protocol::Whois, server.host, server.port, line, {}, {}};
        if (std::optional<ProxyUrl> proxy = ProxyFor(proxy_, server.host)) current_->proxy = proxy->Label();
        turn_.BeforeContact(*current_);
    }
    void End() {
        if (!current_) return;
        if (services_.afterContact) services_.afterContact(*current_);
        current_.reset();
    }

private:
    const LookupServices& services_;
    const ProxySettings& proxy_;
    FirstTurn turn_;
    std::optional<ServerContact> current_;
};

void LookUpOverWhois(const FirstQuery& query, const LookupRequest& request,
                     const LookupServices& services, LookupAnswer& answer, bool rdapAfterFailure) {
    // The request's port-43 part, whole; the first turn moves the deadline the chain reads from
    // here on.
    LookupSettings settings = request;
    ContactTracker contacts(services, request.proxy, settings.deadline);
    settings.beforeAsking = [&contacts](const WhoisServer& server, const std::string& line) {
        contacts.Begin(server, line);
    };

    Report report(answer, services, LookupMessage::Encoding::ShiftJis);
    ReferralChain chain;
    try {
        chain = AskFollowingReferrals(query, settings, *services.sockets);
    } catch (const EIdSocketError& error) {
        contacts.End();
        const LookupFailure failure = WhoisFailure(std::current_exception(), query.server, settings);
        if (rdapAfterFailure && IsUnreachableServer(error.LastError())) {
            // RDAP goes on with the deadline as the first turn moved it.
            LookupRequest rdapRequest = request;
            rdapRequest.deadline = settings.deadline;
            LookUpOverRdap(answer.asciiName, rdapRequest, services, answer, failure);
            return;
        }
        report.Fail(LookupOutcome::Failed, failure);
        return;
    } catch (const std::exception&) {
        report.Fail(LookupOutcome::Failed, WhoisFailure(std::current_exception(), query.server, settings));
        return;
    }
    contacts.End();
    for (std::string& passedOver : chain.passedOver) report.Message(std::move(passedOver));
    // The time limit before any byte came is the lookup's failure.
    if (chain.replies.empty()) {
        report.Fail(LookupOutcome::Failed,
                    chain.failure ? *chain.failure : LookupFailure{FailureKind::Reset, {}, chain.note});
        return;
    }
    // The replies received count even when a referral after them failed.
    answer.cutShort = chain.cutShort;
    answer.outcome = LookupOutcome::Answered;
    answer.replies = std::move(chain.replies);
    answer.note = std::move(chain.note);
}

LookupAnswer LookUp(const LookupRequest& request, const LookupServices& services) {
    LookupAnswer answer;
    answer.started = services.clock->Now();
    struct StampAtExit {
        LookupAnswer& answer;
        Clock& clock;
        ~StampAtExit() { answer.finished = clock.Now(); }
    } stamp{answer, *services.clock};
    Report report(answer, services, LookupMessage::Encoding::ShiftJis);

    QueryPlan plan = PlanQuery(request);
    answer.asciiName = plan.asciiName;
    if (!plan.query && plan.exitStatus == 2) {
        report.Fail(LookupOutcome::BadRequest, {FailureKind::Input, {}, plan.message});
        return answer;
    }
    const LookupPlan protocol =
        PlanLookup(request.rdap, request.host.has_value(), plan.choice.service, request.recordFirst);
    if (protocol.rdapFirst) {
        std::optional<std::string> noAnswer;
        std::optional<std::string>* whoisBehind = protocol.whoisAfterRdapFailure ? &noAnswer : nullptr;
        if (request.dryRun) {
            PlanOverRdap(plan.asciiName, request, services, answer, whoisBehind);
        } else {
            LookUpOverRdap(plan.asciiName, request, services, answer,
                           protocol.rdapInsteadOfMissingWhois
                               ? std::optional(LookupFailure{FailureKind::Input, {}, plan.message})
                               : std::nullopt,
                           whoisBehind);
        }
        if (!noAnswer) return answer;
        // RDAP gave no answer: port 43 is asked as it would have been without it.
        if (request.verbose) report.Utf8("rdap: no answer (" + *noAnswer + "); asking WHOIS");
        answer.protocol = ServerContact::Protocol::Whois;
        answer.outcome = LookupOutcome::Failed;
        answer.error.clear();
        answer.documents.clear();
        answer.rdapNoMatch = false;
        answer.httpStatus = 0;
        answer.retryAfter.reset();
    }
    if (!plan.query) {
        report.Fail(LookupOutcome::NoService, {FailureKind::Input, {}, plan.message});
        return answer;
    }
    if (request.dryRun) {
        answer.outcome = LookupOutcome::Planned;
        answer.dryRunText = DryRunText(*plan.query, request.followReferrals);
        return answer;
    }
    LookUpOverWhois(*plan.query, request, services, answer, protocol.rdapAfterConnectFailure);
    return answer;
}

// What the lookup received, in order: WHOIS replies read by their bytes once, RDAP documents with
// the trees their fetch parsed and the records it read (moved out of the documents), or the
// registry's 429 at the URL first asked.
std::vector<Received> ReceivedOf(LookupAnswer& answer, const std::vector<ServerContact>& asked,
                                 const std::optional<std::string>& charset) {
    std::vector<Received> received;
    for (const ServerReply& reply : answer.replies)
        received.push_back(WhoisReceived(reply.server.host, reply.server.port, reply.reply, charset));
    for (RdapDocument& document : answer.documents) {
        received.push_back(
            RdapReceived(document.url, document.json, answer.rdapNoMatch ? 404 : 200, document.tree));
        received.back().record = std::move(document.record);
    }
    if (answer.protocol == ServerContact::Protocol::Rdap && answer.httpStatus == 429)
        for (const ServerContact& contact : asked)
            if (contact.protocol == ServerContact::Protocol::Rdap) {
                received.push_back(RdapReceived(contact.url, {}, 429, nullptr));
                received.back().retryAfter = answer.retryAfter;
                break;
            }
    return received;
}

// Why the lookup received nothing, in UTF-8: the WHOIS side's messages are Shift_JIS, as the window
// shows them; RDAP's are UTF-8.
Unanswered UnansweredOf(const LookupAnswer& answer) {
    Unanswered why;
    why.error = answer.protocol == ServerContact::Protocol::Rdap ? answer.error : DecodeToUtf8(answer.error, "CP932");
    if (answer.failure) why.errorKind = std::string(FailureKindName(answer.failure->kind));
    return why;
}

}  // namespace

LookupAnswer RunLookup(const LookupRequest& given, const LookupServices& services) {
    // The limit is the lookup's own: each name of a batch gets it whole.
    LookupRequest request = given;
    if (request.maxTimeMs > 0)
        request.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.maxTimeMs);
    if (!request.readRecord) return LookUp(request, services);
    // The servers asked become the record's sources.
    std::vector<ServerContact> asked;
    LookupServices watched = services;
    watched.beforeContact = [&asked, &services](const ServerContact& contact) {
        asked.push_back(contact);
        if (services.beforeContact) services.beforeContact(contact);
    };
    LookupAnswer answer = LookUp(request, watched);
    answer.received = ReceivedOf(answer, asked, request.charset);
    answer.record = RecordTakenFromReceived(request.name, answer.asciiName, answer.received, asked, UnansweredOf(answer));
    return answer;
}

int ExitStatusFor(const LookupAnswer& answer) {
    const int status = ExitStatusFor(answer.outcome);
    return status == 0 && answer.cutShort ? 1 : status;
}

int ExitStatusFor(LookupOutcome outcome) {
    switch (outcome) {
    case LookupOutcome::Answered:
    case LookupOutcome::Planned: return 0;
    case LookupOutcome::BadRequest: return 2;
    case LookupOutcome::NoService:
    case LookupOutcome::Failed: break;
    }
    return 1;
}
