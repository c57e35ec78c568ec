/*
 * Runs the tool with --dry-run and compares its printed plan of server, port, query line and
 * referral kind with what Plan builds for each case. Joined labels each case in failure traces.
 * The cases cover how the server is chosen for each kind of name, the query forms that only some
 * servers get, registries without a port-43 service, option values that must be refused, UTF-8
 * names read the same under any locale, and the full help text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

// Builds the exact text a dry run prints: Plan("whois.denic.de", "43", "-T dn,ace Example.DE",
// "none") gives "server: whois.denic.de\nport: 43\nquery: -T dn,ace Example.DE\nreferrals:
// none\n".
std::string Plan(const std::string& server, const std::string& port, const std::string& query,
                 const std::string& referrals) {
    return "server: " + server + "\nport: " + port + "\nquery: " + query +
           "\nreferrals: " + referrals + "\n";
}

// Used only for SCOPED_TRACE labels; each argument is followed by a space, so {"-p", "4343"} gives
// "-p 4343 ".
std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + " ";
    return text;
}

// Nothing here may touch the network: every server named is a real registry's.
TEST(WhoisQueryDryRun, PrintsServerPortAndQueryLineForEachKindOfName) {
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"example.app"}, Plan("whois.nic.google", "43", "example.app", "none")},
        {{"example.jpn.com"}, Plan("whois.centralnic.com", "43", "example.jpn.com", "none")},
        {{"Example.DE"}, Plan("whois.denic.de", "43", "-T dn,ace Example.DE", "none")},
        {{"133.1.2.3"}, Plan("whois.nic.ad.jp", "43", "133.1.2.3", "none")},
        {{"2001:200::1"}, Plan("whois.apnic.net", "43", "2001:200::1", "none")},
        {{"133.0.0.0/16"}, Plan("whois.nic.ad.jp", "43", "133.0.0.0/16", "none")},
        {{"AS2500"}, Plan("whois.apnic.net", "43", "AS2500", "none")},
        {{"example.zzzz"}, Plan("whois.iana.org", "43", "example.zzzz", "iana")},
        {{"example.com"}, Plan("whois.internic.net", "43", "example.com", "registrar")},
        {{"8.8.8.8"}, Plan("whois.arin.net", "43", "8.8.8.8", "arin")},
        {{"example.jp"}, Plan("whois.jprs.jp", "43", "example.jp", "none")},
        {{"example.org"}, Plan("whois.publicinterestregistry.org", "43", "example.org", "none")},
        {{"--no-referral", "example.com"}, Plan("whois.internic.net", "43", "example.com", "off")},
        {{"-p", "4343", " \texample.com\r\n"}, Plan("whois.internic.net", "4343", "example.com", "registrar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        // --dry-run goes first so that every case only prints its plan and never connects.
        std::vector<std::string> arguments = {"--dry-run"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ToolRun run = RunTool(WhoisQuery, arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out);
        // A dry run that succeeds writes nothing to standard error.
        EXPECT_EQ(run.err, "");
    }
}

TEST(WhoisQueryDryRun, EnglishFormAndQueryFormsOnlyForTheirOwnServers) {
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"-e", "example.co.jp"}, Plan("whois.jprs.jp", "43", "example.co.jp/e", "none")},
        {{"--english", "133.1.2.3"}, Plan("whois.nic.ad.jp", "43", "133.1.2.3/e", "none")},
        {{"-e", "example.de"}, Plan("whois.denic.de", "43", "-T dn,ace example.de", "none")},
        {{"-e", "example.com"}, Plan("whois.internic.net", "43", "example.com", "registrar")},
        {{"-h", "WHOIS.DENIC.DE", "example.de"}, Plan("WHOIS.DENIC.DE", "43", "-T dn,ace example.de", "none")},
        {{"-h", "whois.jprs.jp", "-e", "example.jp"}, Plan("whois.jprs.jp", "43", "example.jp/e", "none")},
        // Another server may not know the table's form; the referral kind still holds.
        {{"-h", "127.0.0.1", "-p", "4343", "example.de"}, Plan("127.0.0.1", "4343", "example.de", "none")},
        {{"-h", "127.0.0.1", "-e", "example.jp"}, Plan("127.0.0.1", "43", "example.jp", "none")},
        {{"-h", "127.0.0.1", "example.com"}, Plan("127.0.0.1", "43", "example.com", "registrar")},
        // The forms go with the ASCII form of an international name; "/e" is never doubled.
        {{"m\xc3\xbcnchen.de"}, Plan("whois.denic.de", "43", "-T dn,ace xn--mnchen-3ya.de", "none")},
        {{"-e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.jp"},
         Plan("whois.jprs.jp", "43", "xn--wgv71a119e.jp/e", "none")},
        {{"-e", "example.co.jp/E"}, Plan("whois.jprs.jp", "43", "example.co.jp/E", "none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        std::vector<std::string> arguments = {"--dry-run"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The locale is fixed for the international names in the last cases.
        ToolRun run = RunTool(WhoisQuery, arguments, {}, {"LC_ALL=C.UTF-8"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out);
    }
}

// The registry of .aaa has no port-43 service, that of .az only a web page.
TEST(WhoisQueryDryRun, RegistryWithoutAPortFortyThreeServiceIsNamedAndNothingIsSent) {
    struct Case {
        std::string name;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"example.aaa", "tovrel-whois-query: the registry of .aaa offers no WHOIS service on port 43; nothing was asked\n"},
        {"example.az", "tovrel-whois-query: the registry of .az answers only on its web page, not on port 43; nothing was asked\n"},
    };
    for (const Case& c : cases) {
        // Each registry is tried with and without --dry-run. Both give status 1 and the same note,
        // so the refusal comes before any connection is made.
        for (bool dryRun : {true, false}) {
            SCOPED_TRACE(c.name + (dryRun ? " --dry-run" : ""));
            // RDAP, which would answer for such a registry, is forbidden: no test reads IANA's
            // bootstrap (WhoisQueryRdapTest serves one on loopback).
            std::vector<std::string> arguments = {"--no-rdap", c.name};
            // --dry-run is inserted at the front, ahead of the options and the name.
            if (dryRun) arguments.insert(arguments.begin(), "--dry-run");
            ToolRun run = RunTool(WhoisQuery, arguments);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.err);
        }
        // A server named with -h is asked all the same.
        ToolRun named = RunTool(WhoisQuery, {"--dry-run", "-h", "127.0.0.1", c.name});
        // The plan then carries the name unchanged with the referral kind "none".
        EXPECT_EQ(named.exitCode, 0);
        EXPECT_EQ(named.out, Plan("127.0.0.1", "43", c.name, "none"));
    }
}

TEST(WhoisQueryDryRun, NewOptionsRejectBadValues) {
    // Each must fail with status 2 and print nothing to standard output: a negative limit, a limit
    // with a unit, an empty value after "=", a missing value, a value given to a flag that takes
    // none, and an unknown option.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--connect-timeout", "-1", "example.com"},
             {"--connect-timeout", "10s", "example.com"},
             {"--connect-timeout=", "example.com"},
             {"--connect-timeout"},
             {"--english=yes", "example.jp"},
             {"--dry-run", "-x", "example.jp"},
         }) {
        SCOPED_TRACE(Joined(arguments));
        ToolRun run = RunTool(WhoisQuery, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tovrel-whois-query: ")) << run.err;
    }
    // The "=" form is accepted for both options, and 0 is a valid connect limit.
    ToolRun accepted = RunTool(WhoisQuery, {"--dry-run", "--connect-timeout=0", "--output=raw", "example.jp"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
}

// A NAME typed in UTF-8 is asked as its A-label under any locale, the C locale too.
TEST(WhoisQueryDryRun, AUtf8NameIsReadAsUtf8WhateverTheLocale) {
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Only the query line is checked, so the rest of the plan may vary between locales.
        ToolRun run = RunTool(WhoisQuery, {"--dry-run", "--no-rdap", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.jp"}, {},
                              {locale});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("query: xn--wgv71a119e.jp\n"), std::string::npos) << run.out;
    }
}

TEST(WhoisQueryDryRun, HelpDescribesEveryOption) {
    ToolRun run = RunTool(WhoisQuery, {"--help-full"});
    EXPECT_EQ(run.exitCode, 0);
    // Each option must start its own line, indented four spaces, in the --help-full text.
    for (const char* option : {"-h HOST", "-p PORT", "-t MILLISECONDS", "--connect-timeout MS",
                               "-e, --english", "--no-referral", "--dry-run", "--output", "--help"})
        EXPECT_NE(run.out.find("\n    " + std::string(option)), std::string::npos) << option;
}

}  // namespace
