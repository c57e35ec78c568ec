#pragma once

#include <string>
#include <vector>

#include "ReferralChain.h"

// How a reply is printed.
enum class OutputForm {
    Locale,    // as the window shows it, in the locale's character set
    ShiftJis,  // the bytes the window's text area receives
    Raw,       // exactly as received
};

// The reply as it is printed in that form.
std::string Printed(std::string reply, OutputForm output);

// The replies of a lookup as printed: a single reply exactly as Printed gives it; several each
// after a line "# HOST" ("# HOST:PORT" when the port is not 43) and an empty line, each heading
// on a line of its own.
std::string PrintedReplies(std::vector<ServerReply> replies, OutputForm output);

// A message of the lookup (Shift_JIS, as the window shows it), printed on standard error on a
// line of its own in the terminal's character set.
void PrintMessage(const std::string& message);

// Writes the whole text to standard output; on failure prints why and returns false.
bool PrintOutput(const std::string& text);
