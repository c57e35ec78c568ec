#pragma once

#include <string>
#include <vector>

#include "NameLookup.h"
#include "WhoisQueryOptions.h"

// What the tool prints of a lookup's answer: the text for standard output, in the output form
// chosen, and the messages that follow it on standard error.
struct PrintedAnswer {
    std::string out;
    std::vector<LookupMessage> after;
};

// Only an answered or planned lookup prints anything on standard output, but in the json and
// brief forms, where a lookup that failed or found no server prints its record too (unknown,
// with the error); the answer then holds its record (LookupRequest::readRecord). recordJson: the
// record's JSON when it was built already (PrintedRecord).
PrintedAnswer PrintAnswer(LookupAnswer answer, const WhoisQueryOptions& options,
                          const std::string* recordJson = nullptr);

// Whether the output form prints the record rather than the replies.
bool PrintsRecord(OutputForm output);

// A message as it goes to standard error: on a line of its own, a Shift_JIS one in the
// terminal's character set.
std::string MessageLine(const LookupMessage& message);

// What --verbose prints before a server is asked: its host, port and query line (QueryReport.h),
// or for RDAP the record's URL.
std::string ContactReport(const ServerContact& contact);
