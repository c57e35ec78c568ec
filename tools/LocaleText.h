#pragma once

#include <string>

// A Shift_JIS (code page 932) text in the character set of the current locale, for printing on
// the terminal; the caller has run setlocale(LC_ALL, ""). A character that cannot be decoded,
// or that the locale's set lacks, becomes U+FFFD where the set has it and "?" elsewhere; the
// rest of the text goes on.
std::string ShiftJisToLocale(const std::string& shiftJis);

// The same for a UTF-8 text: unchanged when the locale's set is UTF-8, else converted with the
// same replacements.
std::string Utf8ToLocale(std::string utf8);
