#pragma once

#include <cstddef>
#include <string>

// Text operations on Shift_JIS byte strings, as the window, the lookup and the tools need them.

// Removes every byte 0x20 or below from both ends.
std::string StripText(const std::string& text);
// a-z become A-Z, byte by byte; every other byte stays.
std::string UpperCaseText(const std::string& text);
// The last n characters, a Shift_JIS double-byte character counting as one.
std::string LastChars(const std::string& text, std::size_t n);

// CR LF stays, a lone CR or LF becomes CR LF; a Shift_JIS double-byte character is passed over
// whole, so its second byte is never taken for a line end.
std::string NormalizeLineBreaksShiftJis(const std::string& text);
// The same for UTF-8 text, where no line-end byte can hide inside a character.
std::string NormalizeLineBreaksUtf8(const std::string& text);
// The bytes before the first 0x00.
std::string UpToFirstNul(const std::string& text);

// True when the text holds a byte above 0x7F and is valid UTF-8 throughout (no overlong
// forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8WithNonAscii(const std::string& text);

// The error report's rule: a "." is added when the message is not empty and its last character
// (a double-byte character counting as one) begins with a byte above 0x2E.
std::string WithFinalPeriod(const std::string& message);
