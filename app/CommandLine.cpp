#include "CommandLine.h"

#include <cstdio>
#include <string_view>

const char* const WindowProgramHelp = R"(NAME
    tovrel-whois - look up domain names in WHOIS from a window

SYNOPSIS
    tovrel-whois
    tovrel-whois --help | --version

DESCRIPTION
    Opens one window for WHOIS lookups. Type a domain name into the search box
    and press "Whois". With "Auto" ticked the server is chosen from the ending of
    the name; with "Auto" cleared, the server typed into the box beside it is
    asked. The reply is read over TCP port 43, Japanese text in JIS or EUC-JP is
    converted, and the whole reply is shown in the text area below.

    The program reads no files or settings and writes none. The standard Qt
    options, such as -platform, are passed on to Qt.

OPTIONS
    --help
        Print this text and exit.
    --version
        Print the program's name and version and exit.

EXIT STATUS
    0   the window was closed, or the text was printed
    1   the window could not be created
)";

std::optional<int> AnswerHelpOrVersion(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--help") {
        std::fputs(WindowProgramHelp, stdout);
    } else if (first == "--version") {
        std::printf("tovrel-whois %s\n", TOVREL_VERSION);
    } else {
        return std::nullopt;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
