#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "ToolRunner.h"

using namespace std::string_literals;

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;
// The default environment, under which "locale" output is UTF-8.
const std::vector<std::string> Utf8Locale = {"LC_ALL=C.UTF-8"};

// 日本語 in each code.
const std::string NihongoShiftJis = "\x93\xfa\x96\x7b\x8c\xea";
// The same word in the other encodings. Tests expect the tool's conversion from one into another
// byte for byte.
const std::string NihongoEuc = "\xc6\xfc\xcb\xdc\xb8\xec";
const std::string NihongoJis = "\x1b$BF|K\\8l\x1b(B";
const std::string NihongoUtf8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";

// The tool pointed at a loopback server.
class WhoisQueryTool : public ::testing::Test {
protected:
    // Server flags first, then the test's options, then the name. -t 300 is the 0.3 s the timeout
    // message reports, which keeps a silent server's test short.
    ToolRun Query(std::vector<std::string> options, const std::string& name = "example.jp",
                  const std::vector<std::string>& environment = Utf8Locale) {
        std::vector<std::string> arguments = {
            "-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-t", "300"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(name);
        return RunTool(WhoisQuery, arguments, {}, environment);
    }

    // Starts with an empty script. Each test sets its reply with SetScript before querying.
    LoopbackServer server{{}};
};

// For each input encoding: raw passes the bytes unchanged, sjis converts to Shift_JIS, and locale
// converts to UTF-8. CRLF or LF line ends come out exactly as the server sent them.
TEST_F(WhoisQueryTool, EachOutputModePrintsItsForm) {
    struct Case {
        const char* name;
        std::string reply;
        std::string raw;
        std::string sjis;
        std::string locale;
    };
    // UTF-8 text that is not Japanese, which passes through every mode unchanged.
    const std::string latin = "M\xc3\xbcller caf\xc3\xa9\n";
    const std::vector<Case> cases = {
        {"EUC-JP", "Name: " + NihongoEuc + "\r\n", "Name: " + NihongoEuc + "\r\n",
         "Name: " + NihongoShiftJis + "\r\n", "Name: " + NihongoUtf8 + "\r\n"},
        {"JIS", "Name: " + NihongoJis + "\n", "Name: " + NihongoJis + "\n",
         "Name: " + NihongoShiftJis + "\n", "Name: " + NihongoUtf8 + "\n"},
        {"Shift_JIS", NihongoShiftJis + "\0"s, NihongoShiftJis + "\0"s, NihongoShiftJis + "\0"s,
         NihongoUtf8 + "\0"s},
        {"UTF-8", NihongoUtf8 + latin, NihongoUtf8 + latin, NihongoUtf8 + latin,
         NihongoUtf8 + latin},
        {"empty", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every run in this round gets the same reply from the same port.
        server.SetScript({LoopbackServer::Send(c.reply)});
        for (const auto& [mode, expected] : {std::pair{"raw", c.raw}, std::pair{"sjis", c.sjis},
                                             std::pair{"locale", c.locale}}) {
            ToolRun run = Query({"--output", mode});
            EXPECT_EQ(run.exitCode, 0) << mode;
            EXPECT_EQ(run.out, expected) << mode;
            EXPECT_EQ(run.err, "") << mode;
        }
        // With no --output, the result matches locale mode.
        EXPECT_EQ(Query({}).out, c.locale) << "the default is locale";
    }
}

TEST_F(WhoisQueryTool, SendsTheStrippedNameToTheGivenServer) {
    server.SetScript({LoopbackServer::Send("ok\n")});
    // Here the server name has spaces around it and is in capitals, and --output=raw uses the =
    // form. The name has a leading tab and trailing " \r\n", while the bytes \x81\x40 at its front
    // are kept.
    ToolRun run = RunTool(WhoisQuery, {"-h", " LOCALHOST ", "-p", std::to_string(server.Port()),
                                       "--output=raw", "\t\x81\x40" "example.jp \r\n"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok\n");
    // The first connection received exactly the trimmed name followed by CRLF.
    EXPECT_EQ(server.WaitForQuery(0), "\x81\x40" "example.jp\r\n");
}

TEST_F(WhoisQueryTool, LocaleOutputReplacesWhatItCannotDecode) {
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> environment;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"undefined byte", "a\x80" "b\xa0\n", Utf8Locale, "a\xef\xbf\xbd" "b\xef\xbf\xbd\n"},
        {"lone lead byte", "a\x81", Utf8Locale, "a\xef\xbf\xbd"},
        {"ASCII terminal", "Name: " + NihongoEuc + "\n", {"LC_ALL=C"}, "Name: ???\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetScript({LoopbackServer::Send(c.reply)});
        ToolRun run = Query({}, "example.jp", c.environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST_F(WhoisQueryTool, ReplyOfSeveralMebibytes) {
    std::string sjis, euc, utf8;
    // Stops once the Shift_JIS text reaches 4 MiB. Line numbers make every line distinct, so a
    // lost or repeated chunk would change the output.
    for (int line = 0; sjis.size() < 4 * 1024 * 1024; ++line) {
        std::string number = std::to_string(line);
        sjis += "[" + number + "] " + NihongoShiftJis + "\n";
        euc += "[" + number + "] " + NihongoEuc + "\n";
        utf8 += "[" + number + "] " + NihongoUtf8 + "\n";
    }
    server.SetScript({LoopbackServer::Send(euc)});
    ToolRun raw = Query({"--output", "raw"});
    ToolRun shiftJis = Query({"--output", "sjis"});
    ToolRun locale = Query({"--output", "locale"});
    for (const ToolRun* run : {&raw, &shiftJis, &locale}) {
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_EQ(run->err, "");
    }
    // EXPECT_TRUE on == is used so a failure prints only sizes, not megabytes of text.
    EXPECT_TRUE(raw.out == euc) << raw.out.size() << " bytes";
    EXPECT_TRUE(shiftJis.out == sjis) << shiftJis.out.size() << " bytes";
    EXPECT_TRUE(locale.out == utf8) << locale.out.size() << " bytes";
}

TEST_F(WhoisQueryTool, FailedQueryPrintsTheErrorReportsMessage) {
    // The server never answers, so the 0.3 s timeout ends the query.
    server.SetScript({LoopbackServer::StayOpen()});
    ToolRun timeout = Query({});
    EXPECT_EQ(timeout.exitCode, 1);
    EXPECT_EQ(timeout.out, "");
    // Errors take the form "tovrel-whois-query: HOST port N: reason".
    EXPECT_EQ(timeout.err, "tovrel-whois-query: 127.0.0.1 port " + std::to_string(server.Port()) +
                               ": no answer within 0.3 s\n");

    // "partial" is 7 bytes, which is the count the reset message reports.
    server.SetScript({LoopbackServer::Send("partial"), LoopbackServer::Reset()});
    ToolRun reset = Query({});
    EXPECT_EQ(reset.exitCode, 1);
    // What came before the reset is printed, not thrown away.
    EXPECT_EQ(reset.out, "partial");
    EXPECT_EQ(reset.err, "tovrel-whois-query: 127.0.0.1 port " + std::to_string(server.Port()) +
                             ": connection reset after 7 bytes\n");

    RefusingPort refusing;
    // No -t is given here, and a refused connection fails at once anyway.
    ToolRun refused = RunTool(WhoisQuery, {"-h", "127.0.0.1", "-p", std::to_string(refusing.Port()),
                                           "example.jp"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tovrel-whois-query: 127.0.0.1 port " + std::to_string(refusing.Port()) +
                               ": connection refused\n");
}

TEST_F(WhoisQueryTool, UsageErrorsExitTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string err;  // the whole message, or empty for a usage line
    };
    const std::string port = std::to_string(server.Port());
    // Cases include: a name that is empty after trimming, a blank server, and no name. A name
    // together with --batch, --jobs of 0 or 257, --pace of -1, 1e3 or 3601, and an empty batch
    // file are all refused. So are ports 0, 65536 and 43x, -t of -1 or too large, an unknown
    // output form, a value on --verbose, a missing port value, control characters in the name, and
    // certificate files that are not small regular files.
    const std::vector<Case> cases = {
        {{"-h", "127.0.0.1", "-p", port, " \t "}, "tovrel-whois-query: empty name\n"},
        {{"-h", "127.0.0.1", "-p", port, ""}, "tovrel-whois-query: empty name\n"},
        {{"-h", " ", "-p", port, "example.jp"}, "tovrel-whois-query: empty server name\n"},
        {{"-h", "127.0.0.1", "-p", port}, ""},
        // Several NAMEs make a run of their own (WhoisQueryBatchTest), but not with --batch.
        {{"-h", "127.0.0.1", "-p", port, "a.jp", "--batch", "-"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--jobs", "0", "a.jp", "b.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--jobs", "257", "a.jp", "b.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--pace", "-1", "a.jp", "b.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--pace", "1e3", "a.jp", "b.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--pace", "3601", "a.jp", "b.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--batch", ""}, ""},
        {{"-h", "127.0.0.1", "-p", "0", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", "65536", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", "43x", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "-t", "-1", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "-t", "99999999999", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--output", "utf8", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p", port, "--verbose=yes", "example.jp"}, ""},
        {{"-h", "127.0.0.1", "-p"}, ""},
        // A control character inside a name is never sent, whatever the server.
        {{"-h", "127.0.0.1", "-p", port, "exam\x1b[2Jple.jp"},
         "tovrel-whois-query: the name holds a control character; nothing was asked\n"},
        {{"-p", port, "192.0.2.1\tAS2500"}, "tovrel-whois-query: the name holds a control character; nothing was asked\n"},
        {{"--rdap", "2001:db8::1\x7f"}, "tovrel-whois-query: the name holds a control character; nothing was asked\n"},
        // Only a regular file of a sane size is read as certificates.
        {{"--cacert", "/dev/zero", "example.jp"},
         "tovrel-whois-query: cannot use the certificate file /dev/zero: a device, not a regular file of at most 1 MiB"
         " (see tovrel-whois-query --help)\n"},
        {{"--cacert", "/", "example.jp"},
         "tovrel-whois-query: cannot use the certificate file /: a directory, not a regular file of at most 1 MiB"
         " (see tovrel-whois-query --help)\n"},
        {{"--cacert", "/proc/self/mem", "example.jp"},
         "tovrel-whois-query: cannot use the certificate file /proc/self/mem: Input/output error"
         " (see tovrel-whois-query --help)\n"},
    };
    for (const Case& c : cases) {
        std::string command;
        // The trace shows the arguments joined by spaces.
        for (const std::string& argument : c.arguments) command += argument + " ";
        SCOPED_TRACE(command);
        ToolRun run = RunTool(WhoisQuery, c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // An empty expected message means any single line with the program's prefix, ending in its
        // only newline.
        if (c.err.empty()) {
            EXPECT_TRUE(run.err.starts_with("tovrel-whois-query: ")) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
    // Not one case reached the server, even those with a valid name and port.
    EXPECT_EQ(server.ServedConnections(), 0u);
}

TEST_F(WhoisQueryTool, HelpThatCannotBeWrittenFails) {
    // The tool is passed as $0. Writing to /dev/full fails with ENOSPC, and help then exits 1
    // naming standard output.
    ToolRun run = RunTool("/bin/sh", {"-c", "exec \"$0\" --help >/dev/full", WhoisQuery});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tovrel-whois-query: standard output: No space left on device\n");
}

TEST_F(WhoisQueryTool, HelpFullIsAManualPage) {
    ToolRun run = RunTool(WhoisQuery, {"--help-full"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* section :
         {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "EXIT STATUS\n"})
        EXPECT_NE(run.out.find(section), std::string::npos) << section;
}

// The options an OPTIONS section's entries name: "-h HOST", "-e, --english" give -h, -e, --english.
std::set<std::string> OptionsOf(const std::string& text, const std::string& indent) {
    std::set<std::string> options;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only lines that start at exactly the indent with '-' are entries. A '-' followed by a
        // space is skipped.
        if (!line.starts_with(indent + "-") || line[indent.size() + 1] == ' ') continue;
        std::istringstream words(line.substr(indent.size()));
        // Takes words while they start with '-', dropping a trailing comma.
        for (std::string word; words >> word && word.starts_with("-");) {
            if (word.ends_with(',')) word.pop_back();
            options.insert(word);
            // Goes on only when the line starts with this word and a comma. "-e, --english" gives
            // both options; "-h HOST" stops after -h.
            if (!line.substr(indent.size()).starts_with(word + ",")) break;
        }
    }
    return options;
}

// --help fits two screens of 80 columns and gives every option of the whole text a line.
TEST_F(WhoisQueryTool, HelpIsASummaryOfEveryOption) {
    ToolRun summary = RunTool(WhoisQuery, {"--help"});
    ToolRun full = RunTool(WhoisQuery, {"--help-full"});
    EXPECT_EQ(summary.exitCode, 0);
    // 48 lines make two 24-line screens.
    EXPECT_LE(std::count(summary.out.begin(), summary.out.end(), '\n'), 48);
    std::istringstream lines(summary.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // The options are cut out of the full text between "\nOPTIONS\n" and "\nEXIT STATUS\n". Full
    // entries are indented four spaces; summary entries two.
    const std::string options = full.out.substr(full.out.find("\nOPTIONS\n"));
    const std::set<std::string> described = OptionsOf(options.substr(0, options.find("\nEXIT STATUS\n")), "    ");
    // More than 30 options guards against both sets being empty and so comparing equal.
    EXPECT_GT(described.size(), 30u);
    EXPECT_EQ(OptionsOf(summary.out, "  "), described);
}

TEST_F(WhoisQueryTool, VersionIsOneLine) {
    ToolRun run = RunTool(WhoisQuery, {"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The version line is the program name and TOVREL_VERSION, with nothing on standard error.
    EXPECT_EQ(run.out, std::string("tovrel-whois-query ") + TOVREL_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
