// tovrel-whois-query: one WHOIS lookup on the command line: the server from the table, the
// referrals it gives followed, the replies handled as the window handles them. Options, usage
// text, the plan of the query and the output live in files of their own.

#include <unistd.h>

#include <clocale>
#include <exception>
#include <string>

#include "ByteStreams.h"
#include "Exception.h"
#include "IdExceptions.h"
#include "QueryReport.h"
#include "ReferralChain.h"
#include "TextOps.h"
#include "WhoisQueryOptions.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryPlan.h"
#include "WhoisQueryRdap.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    ParsedCommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitStatus) return *commandLine.exitStatus;
    const WhoisQueryOptions& options = commandLine.options;

    QueryPlan plan = PlanQuery(options);
    if (!plan.query && plan.exitStatus == 2) {
        PrintMessage(plan.message);
        return plan.exitStatus;
    }
    const LookupPlan protocol = PlanLookup(options.rdap, options.host.has_value(), plan.choice.service);
    if (protocol.rdapFirst) {
        if (options.dryRun) return PrintRdapDryRun(plan.asciiName, options);
        return RunRdapLookup(plan.asciiName, options,
                             protocol.rdapInsteadOfMissingWhois ? std::optional(plan.message)
                                                                : std::nullopt);
    }
    if (!plan.query) {
        PrintMessage(plan.message);
        return plan.exitStatus;
    }
    if (options.dryRun) {
        std::string text = DryRunText(*plan.query, options.followReferrals);
        return PrintOutput(OwnTextForStandardOutput(std::move(text))) ? 0 : 1;
    }

    LookupSettings settings;
    settings.readTimeout = options.readTimeout;
    settings.connectTimeout = options.connectTimeout;
    settings.tryEveryAddress = true;
    settings.followReferrals = options.followReferrals;
    if (options.verbose)
        settings.beforeAsking = [](const WhoisServer& server, const std::string& line) {
            (void)WriteWhole(STDERR_FILENO, QueryReport(server.host, server.port, line + "\r\n"));
        };
    ReferralChain chain;
    try {
        chain = AskFollowingReferrals(*plan.query, settings);
    } catch (const EIdSocketError& error) {
        const std::string message = WithFinalPeriod(error.Message());
        if (protocol.rdapAfterConnectFailure && IsUnreachableServer(error.LastError()))
            return RunRdapLookup(plan.asciiName, options, message);
        PrintMessage(message);
        return 1;
    } catch (const Exception& error) {
        PrintMessage(WithFinalPeriod(error.Message()));
        return 1;
    } catch (const std::exception& error) {
        PrintMessage(WithFinalPeriod(error.what()));
        return 1;
    }
    // The replies received count even when a referral after them failed.
    if (!PrintOutput(PrintedReplies(std::move(chain.replies), options.output, options.charset))) return 1;
    if (!chain.note.empty()) PrintMessage(WithFinalPeriod(chain.note));
    return 0;
}
