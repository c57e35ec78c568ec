#pragma once

// The program's name, as it opens every usage message.
extern const char* const WhoisQueryProgram;

// The text --help prints: a manual page in plain text, every option described.
extern const char* const WhoisQueryUsage;
