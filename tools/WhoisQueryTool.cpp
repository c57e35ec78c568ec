// tovrel-whois-query: one WHOIS lookup on the command line, with the window's choice of server
// and its handling of the reply.

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ByteStreams.h"
#include "Exception.h"
#include "IdWhois.h"
#include "LocaleText.h"
#include "LookupCommand.h"
#include "TextOps.h"

namespace {

constexpr const char* Usage = R"(NAME
    tovrel-whois-query - ask a WHOIS server about one name

SYNOPSIS
    tovrel-whois-query [-h HOST] [-p PORT] [-t MILLISECONDS]
                       [--output locale|sjis|raw] NAME
    tovrel-whois-query --help

DESCRIPTION
    Sends NAME, stripped of blanks and control characters at both ends, to a
    WHOIS server and prints the whole reply on standard output.

    Without -h the server is chosen by the ending of NAME, in any case: JP asks
    the .jp registry's server, ORG the .org registry's, and COM, NET, EDU or any
    other ending the server of the .com, .net and .edu registry.

OPTIONS
    -h HOST
        The server to ask: a host name, an IPv4 address or LOCALHOST.
    -p PORT
        The server's TCP port, 1 to 65535; 43 when not given.
    -t MILLISECONDS
        The longest wait for the next part of the reply; 0 waits without limit.
        2000 when not given.
    --output locale|sjis|raw
        locale (the default): the reply as the window shows it, in the
        character set of the current locale. A reply in UTF-8 is printed as it
        is; any other is converted to Shift_JIS from JIS or EUC-JP and then
        decoded from code page 932. Characters that cannot be decoded become
        U+FFFD, or "?" where the locale's character set lacks it.
        sjis: the bytes the window's text area receives: the reply converted to
        Shift_JIS, or a UTF-8 reply unchanged.
        raw: the reply exactly as received.
    --help
        Print this text.

EXIT STATUS
    0   the reply was printed
    1   the query failed; its message is printed on standard error
    2   wrong usage: an unknown option, a bad value, no NAME, or a NAME or HOST
        that is empty once stripped
)";

constexpr const char* Program = "tovrel-whois-query";

enum class Output { Locale, ShiftJis, Raw };

struct Options {
    std::optional<std::string> host;
    int port = DefaultWhoisPort;
    int readTimeout = 2000;
    Output output = Output::Locale;
    std::optional<std::string> name;
};

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", Program, problem.c_str(), Program);
    return 2;
}

// A message of the lookup, printed on its own line in the terminal's character set.
void PrintMessage(const std::string& message) {
    std::string text = ShiftJisToLocale(message);
    if (!text.ends_with('\n')) text += '\n';
    (void)WriteWhole(STDERR_FILENO, text);
}

std::optional<int> NumberInRange(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<Output> OutputNamed(std::string_view name) {
    if (name == "locale") return Output::Locale;
    if (name == "sjis") return Output::ShiftJis;
    if (name == "raw") return Output::Raw;
    return std::nullopt;
}

std::string Printed(std::string reply, Output output) {
    if (output == Output::Raw) return reply;
    MemoReply memo = ReplyForMemo(std::move(reply));
    if (output == Output::ShiftJis || memo.isUtf8) return std::move(memo.text);
    return ShiftJisToLocale(memo.text);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (optionsEnded || !argument.starts_with("-") || argument == "-") {
            if (options.name) return UsageError("more than one NAME");
            options.name = std::string(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }

        std::string_view option = argument;
        std::optional<std::string_view> value;
        if (argument.starts_with("--output=")) {
            option = "--output";
            value = argument.substr(std::strlen("--output="));
        } else if (argument != "-h" && argument != "-p" && argument != "-t" &&
                   argument != "--output") {
            return UsageError("unknown option '" + std::string(argument) + "'");
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return UsageError(std::string(option) + " needs a value");
        }

        if (option == "-h") {
            options.host = std::string(*value);
        } else if (option == "-p") {
            std::optional<int> port = NumberInRange(*value, 1, 65535);
            if (!port) return UsageError("PORT must be a number from 1 to 65535");
            options.port = *port;
        } else if (option == "-t") {
            std::optional<int> milliseconds = NumberInRange(*value, 0, INT_MAX);
            if (!milliseconds) return UsageError("MILLISECONDS must be a number from 0 up");
            options.readTimeout = *milliseconds;
        } else {
            std::optional<Output> output = OutputNamed(*value);
            if (!output) return UsageError("unknown output '" + std::string(*value) + "'");
            options.output = *output;
        }
    }
    if (!options.name) return UsageError("no NAME");

    // The same tidying and tests as the window's boxes, with the same messages.
    const std::string name = StripText(*options.name);
    if (name.empty()) {
        PrintMessage("Enter Serch Domain");
        return 2;
    }
    std::string host = options.host ? StripText(*options.host)
                                    : ChooseWhoisHost(name, DefaultWhoisHost);
    if (host.empty()) {
        PrintMessage("Enter Whois Server");
        return 2;
    }

    TIdWhois whois;
    whois.SetHost(std::move(host));
    whois.SetPort(options.port);
    whois.SetReadTimeout(options.readTimeout);
    std::string output;
    try {
        output = Printed(whois.Query(name), options.output);
    } catch (const Exception& error) {
        PrintMessage(WithFinalPeriod(error.Message()));
        return 1;
    } catch (const std::exception& error) {
        PrintMessage(WithFinalPeriod(error.what()));
        return 1;
    }
    if (!WriteWhole(STDOUT_FILENO, output)) {
        std::fprintf(stderr, "%s: standard output: %s\n", Program, std::strerror(errno));
        return 1;
    }
    return 0;
}
