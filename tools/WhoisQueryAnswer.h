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

// RDAP documents as the tool prints them in a form that is not the record's: in the raw form each
// one's JSON as received (and when none has JSON, the first text's first line after it), else
// their texts (RdapOutputText).
PrintedAnswer PrintedDocuments(std::vector<RdapDocument> documents, OutputForm output);

// Whether the output form prints the record rather than the replies.
bool PrintsRecord(OutputForm output);

// A message as it goes to standard error: on a line of its own, a Shift_JIS one in the
// terminal's character set.
std::string MessageLine(const LookupMessage& message);

// What --verbose prints before a server is asked: its host, port and query line (QueryReport.h),
// or for RDAP the record's URL.
std::string ContactReport(const ServerContact& contact);
