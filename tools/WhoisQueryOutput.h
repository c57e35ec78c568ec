#pragma once

// Everything the tool prints: a lookup's answer (the replies, RDAP's texts, the record), what the
// store tells, and the lines on standard error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NameLookup.h"
#include "Received.h"
#include "Record.h"
#include "ReferralChain.h"
#include "StoreSession.h"

struct WhoisQueryOptions;

// How a reply is printed.
enum class OutputForm {
    Locale,    // read by its bytes (ReplyByBytes.h), in the locale's character set
    ShiftJis,  // the bytes the window's text area receives
    Raw,       // exactly as received: the reply's bytes, an RDAP answer's JSON
    Json,      // the record (RecordJson.h), one line a name
    Brief,     // the record as a few aligned lines (RecordBrief.h), in the locale's set
    Ics,       // --expiring only: the renewal dates as an iCalendar file (RenewalCalendar.h)
};

struct PrintedReply {
    std::string text;
    std::string codeset;  // the character set of text (empty in the raw form)
};

// The reply as it is printed in that form: read by its bytes with host's set as a prior
// (ReplyByBytes.h), in the sjis form as the window reads it from host (ReplyDisplay.h), or in
// charset when one is given. decoded: the reply as the lookup read it by its bytes, when it did.
PrintedReply Printed(std::string reply, OutputForm output, std::string_view host,
                     const std::optional<std::string>& charset,
                     std::optional<DisplayReply> decoded = std::nullopt);

// Whether standard output is a terminal, where a reply's controls are shown rather than sent.
bool StandardOutputIsTerminal();

// The printed text as it goes to standard output: made safe (TerminalSafeText.h) when that is a
// terminal, except in the raw form.
std::string ForStandardOutput(PrintedReply printed);

// A text of the tool's own (a heading, the --dry-run plan) in the locale's character set, as it
// goes to standard output: made safe when that is a terminal, in every form.
std::string OwnTextForStandardOutput(std::string text);

// The replies of a lookup as they go to standard output, each read for the server that sent it:
// a single reply exactly as ForStandardOutput(Printed(...)) gives it; several each after a line
// "# HOST" ("# HOST:PORT" when the port is not 43) and an empty line, each heading on a line of
// its own. received: the lookup's (LookupAnswer::received) when it read them, so that each reply
// is read by its bytes once.
std::string PrintedReplies(std::vector<ServerReply> replies, OutputForm output,
                           const std::optional<std::string>& charset,
                           std::vector<Received> received = {});

// The text with its CR LF line breaks made LF: the window's socket messages break their line
// with CR LF, a terminal's lines end in LF.
std::string WithLineFeeds(std::string text);

// The record (Record.h) as it goes to standard output in the json form (one line, every
// control character escaped in it) or the brief form (in the locale's set, made safe on a
// terminal), ending in a line break. json: the record's JSON when it was built already (to be
// kept), so that it is built once.
std::string PrintedRecord(const Record& record, OutputForm output, const std::string* json = nullptr);

// A name's printed answer (out) with what --changes says of it: in the json form the members
// "first_seen", "since" and "changes" ([{field, before, after}]) at the end of the record's
// line; in the text forms lines after the reply (StoreText.h), marked "# " as the tool's own. A
// name not compared says so; in the json form its line stays as it is.
std::string WithComparison(std::string out, const std::optional<RecordComparison>& comparison,
                           OutputForm output);

// --expiring: the names as an iCalendar file (alarmDays before each expiry, made at now), a
// JSON line each ({name, expires, days_left, registrar}), or the text list (StoreText.h).
std::string PrintedExpiring(const std::vector<ExpiringName>& names, OutputForm output, int days,
                            int alarmDays, std::int64_t now);

// --history, newest first: in the json form a line each ({asked_at, first_seen, since, changes,
// record}) with the changes from the record before it; otherwise the text (StoreText.h).
std::string PrintedHistory(const std::vector<KeptRecord>& history, OutputForm output);

// A message of the lookup (Shift_JIS, as the window shows it), printed on standard error on a
// line of its own in the terminal's character set, WithLineFeeds.
void PrintMessage(const std::string& message);

// Writes the whole text to standard output; on failure prints why and returns false.
bool PrintOutput(const std::string& text);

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
