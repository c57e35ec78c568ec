// tovrel-whois-query: one WHOIS lookup on the command line, with the window's choice of server
// and its handling of the reply. Options, usage text and output live in files of their own.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <exception>
#include <string>

#include "ByteStreams.h"
#include "DomainNameAscii.h"
#include "Exception.h"
#include "IdExceptions.h"
#include "IdWhois.h"
#include "LookupCommand.h"
#include "QueryReport.h"
#include "SearchTextQuery.h"
#include "TextOps.h"
#include "WhoisQueryOptions.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryRdap.h"
#include "WhoisServerChoice.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    ParsedCommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitStatus) return *commandLine.exitStatus;
    const WhoisQueryOptions& options = commandLine.options;

    // The same tidying and tests as the window's boxes, with the same messages.
    const std::string name = StripText(*options.name);
    if (name.empty()) {
        PrintMessage("Enter Serch Domain");
        return 2;
    }
    // An internationalized name goes in its ASCII form, and the server is chosen by that form.
    const std::string query = QueryTextForSearch(name, ::nl_langinfo(CODESET));
    const std::string asciiName(WithoutEnglishSuffix(query));
    const WhoisServerChoice table = ChooseWhoisServer(asciiName);
    const LookupPlan plan = PlanLookup(options.rdap, options.host.has_value(), table.service);
    if (plan.rdapFirst) {
        if (!plan.rdapInsteadOfMissingWhois) return RunRdapLookup(asciiName, options);
        return RunRdapLookup(asciiName, options, "The registry for ." + table.key +
                                                     " offers no WHOIS service on port 43.");
    }
    std::string host = options.host ? StripText(*options.host)
                                    : ChooseWhoisHost(std::string(WithoutEnglishSuffix(query)),
                                                      DefaultWhoisHost);
    if (host.empty()) {
        PrintMessage("Enter Whois Server");
        return 2;
    }

    TIdWhois whois;
    whois.SetHost(std::move(host));
    whois.SetPort(options.port);
    whois.SetReadTimeout(options.readTimeout);
    if (options.verbose)
        (void)WriteWhole(STDERR_FILENO, QueryReport(whois.Host(), whois.Port(), query + "\r\n"));
    std::string output;
    try {
        output = ForStandardOutput(
            Printed(whois.Query(query), options.output, whois.Host(), options.charset));
    } catch (const EIdSocketError& error) {
        const std::string message = WithFinalPeriod(error.Message());
        if (plan.rdapAfterConnectFailure && IsUnreachableServer(error.LastError()))
            return RunRdapLookup(asciiName, options, message);
        PrintMessage(message);
        return 1;
    } catch (const Exception& error) {
        PrintMessage(WithFinalPeriod(error.Message()));
        return 1;
    } catch (const std::exception& error) {
        PrintMessage(WithFinalPeriod(error.what()));
        return 1;
    }
    return PrintOutput(output) ? 0 : 1;
}
