#pragma once

#include <optional>

// The window program takes no arguments of its own (Qt's, such as -platform, still reach Qt),
// but answers a first argument --help or --version on standard output before any window or
// display is needed, so that it can be asked from a terminal or by the build.

// The help text, laid out as a manual page: NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS.
extern const char* const WindowProgramHelp;

// The exit status when argv[1] is --help or --version, after printing the help text or
// "tovrel-whois VERSION"; nullopt for any other command line, which starts the window.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv);
