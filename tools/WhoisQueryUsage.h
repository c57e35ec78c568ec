#pragma once

// The program's name, as it opens every usage message.
extern const char* const WhoisQueryProgram;

// The text --help-full prints, from which the manual page and the bash completion are made: a
// manual page in plain text, every option described.
extern const char* const WhoisQueryUsage;

// The text --help prints: the usage and every option of WhoisQueryUsage on one line, grouped,
// to fit two screens.
extern const char* const WhoisQuerySummary;

// What --version prints: "tovrel-whois-query VERSION".
extern const char* const WhoisQueryVersion;
