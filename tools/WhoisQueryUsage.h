#pragma once

#include <string>

// The program's name, as it opens every usage message.
extern const char* const WhoisQueryProgram;

// The text --help-full prints, from which the manual page and the bash completion are made: a
// manual page in plain text, every option of the option table described.
std::string WhoisQueryUsage();

// The text --help prints: the usage and every option of the table on one line, grouped, to fit
// two screens.
std::string WhoisQuerySummary();

// What --version prints: "tovrel-whois-query VERSION".
extern const char* const WhoisQueryVersion;
