#include "WhoisQueryOutput.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ByteStreams.h"
#include "JsonWriter.h"
#include "LocaleText.h"
#include "OutsideText.h"
#include "QueryReport.h"
#include "RecordBrief.h"
#include "RecordJson.h"
#include "RenewalCalendar.h"
#include "ReplyByBytes.h"
#include "ReplyDisplay.h"
#include "StoreText.h"
#include "TerminalSafeText.h"
#include "WhoisQueryOptions.h"
#include "WhoisQueryUsage.h"

namespace {

// A text from the store (values from registries among it) as it goes to standard output.
std::string StoreTextForStandardOutput(const std::string& utf8) {
    return OwnTextForStandardOutput(Utf8ToLocale(utf8, StandardOutputIsTerminal()));
}

// The store's own lines escape every character outside printable ASCII, as they always have;
// the record's line keeps its UTF-8.
constexpr JsonWriter::Escaping StoreEscaping = JsonWriter::Escaping::Ascii;

void WriteComparison(JsonWriter& json, const RecordComparison& comparison) {
    json.Key("first_seen");
    json.Bool(!comparison.since);
    if (comparison.since) {
        json.Field("since", UtcTimeText(*comparison.since));
    }
    json.Key("changes");
    json.BeginArray();
    for (const FieldChange& change : comparison.changes) {
        json.BeginObject();
        json.Field("field", change.field);
        json.Field("before", change.before);
        json.Field("after", change.after);
        json.EndObject();
    }
    json.EndArray();
}

// RDAP's texts are UTF-8; the locale form shows them in the locale's set. On a terminal they are
// made safe in every form, since even the JSON comes from the server.
std::string RdapForStandardOutput(std::string text, OutputForm output) {
    if (output == OutputForm::Locale)
        return ForStandardOutput(PrintedReply{Utf8ToLocale(std::move(text), StandardOutputIsTerminal()),
                                              ::nl_langinfo(CODESET)});
    return ForStandardOutput(PrintedReply{std::move(text), "UTF-8"});
}

}  // namespace

PrintedReply Printed(std::string reply, OutputForm output, std::string_view host,
                     const std::optional<std::string>& charset, std::optional<DisplayReply> decoded) {
    if (output == OutputForm::Raw) return {std::move(reply), {}};
    if (output == OutputForm::Json) output = OutputForm::Locale;
    const std::optional<std::string_view> named =
        charset ? std::optional<std::string_view>(*charset) : std::nullopt;
    // The sjis form is the window's text area's bytes; the others read the reply by its bytes.
    if (output == OutputForm::ShiftJis) {
        DisplayReply display = DecodeReplyForDisplay(std::move(reply), host, named);
        return {std::move(display.text), display.isUtf8 ? "UTF-8" : "SHIFT_JIS"};
    }
    DisplayReply display = decoded ? std::move(*decoded) : DecodeReplyByBytes(std::move(reply), host, named);
    std::string text = display.isUtf8
                           ? Utf8ToLocale(std::move(display.text), StandardOutputIsTerminal())
                           : ShiftJisToLocale(display.text);
    return {std::move(text), ::nl_langinfo(CODESET)};
}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::string ForStandardOutput(PrintedReply printed) {
    if (printed.codeset.empty() || !StandardOutputIsTerminal()) return std::move(printed.text);
    return TerminalSafeText(std::move(printed.text), printed.codeset);
}

std::string OwnTextForStandardOutput(std::string text) {
    return ForStandardOutput({std::move(text), ::nl_langinfo(CODESET)});
}

std::string PrintedReplies(std::vector<ServerReply> replies, OutputForm output,
                           const std::optional<std::string>& charset, std::vector<Received> received) {
    // The lookup's received begin with its replies, in the same order.
    auto printed = [&](std::size_t i) {
        std::optional<DisplayReply> decoded;
        if (i < received.size() && received[i].protocol == ServerContact::Protocol::Whois)
            decoded = std::move(received[i].decoded);
        ServerReply& reply = replies[i];
        return ForStandardOutput(Printed(std::move(reply.reply), output, reply.server.host, charset, std::move(decoded)));
    };
    if (replies.size() == 1) return printed(0);
    std::string text;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (!text.empty() && !text.ends_with('\n')) text += '\n';
        text += OwnTextForStandardOutput("# " + ServerLabel(replies[i].server) + "\n\n");
        text += printed(i);
    }
    return text;
}

std::string WithLineFeeds(std::string text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') text[kept++] = text[i];
    text.resize(kept);
    return text;
}

std::string PrintedRecord(const Record& record, OutputForm output, const std::string* json) {
    if (output == OutputForm::Brief)
        return ForStandardOutput({Utf8ToLocale(RecordBrief(record), StandardOutputIsTerminal()),
                                  ::nl_langinfo(CODESET)});
    return (json ? *json : RecordJson(record)) + "\n";
}

std::string WithComparison(std::string out, const std::optional<RecordComparison>& comparison,
                           OutputForm output) {
    if (output == OutputForm::Json) {
        if (!comparison || comparison->storeUnread) return out;
        while (out.ends_with('\n')) out.pop_back();
        JsonWriter json = JsonWriter::Reopened(std::move(out), StoreEscaping);
        WriteComparison(json, *comparison);
        json.EndObject();
        return json.Take() + "\n";
    }
    const std::string text = !comparison ? std::string("not compared: no record was read\n")
                             : comparison->storeUnread
                                 ? std::string("not compared: the record store cannot be read\n")
                                 : ChangesText(comparison->changes, comparison->since);
    // Marked as the tool's own lines, as the headings of referrals are.
    std::string marked;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        marked += "# " + text.substr(start, end - start) + "\n";
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    return out + StoreTextForStandardOutput(marked);
}

std::string PrintedExpiring(const std::vector<ExpiringName>& names, OutputForm output, int days,
                            int alarmDays, std::int64_t now) {
    if (output == OutputForm::Ics) {
        std::vector<RenewalDate> dates;
        for (const ExpiringName& name : names) dates.push_back({name.name, name.expires, name.registrar});
        // UTF-8 whatever the locale, as RFC 5545 wants; made safe only on a terminal.
        return ForStandardOutput(
            {RenewalCalendar(dates, {alarmDays, now, "-//Tovrel//tovrel-whois-query " TOVREL_VERSION "//EN"}),
             "UTF-8"});
    }
    if (output != OutputForm::Json) return StoreTextForStandardOutput(ExpiringText(names, days));
    JsonWriter json(StoreEscaping, names.size() * 128);
    for (const ExpiringName& name : names) {
        json.BeginObject();
        json.Field("name", name.name);
        json.Field("expires", name.expires);
        json.Key("days_left");
        json.Number(name.daysLeft);
        json.Field("registrar", name.registrar);
        json.EndObject();
        json.LineBreak();
    }
    return json.Take();
}

std::string PrintedHistory(const std::vector<KeptRecord>& history, OutputForm output) {
    if (output != OutputForm::Json) return StoreTextForStandardOutput(HistoryText(history));
    std::size_t size = 0;
    for (const KeptRecord& kept : history) size += kept.recordJson.size() + 256;
    JsonWriter json(StoreEscaping, size);
    for (std::size_t i = 0; i < history.size(); ++i) {
        json.BeginObject();
        json.Field("asked_at", UtcTimeText(history[i].askedAt));
        WriteComparison(json, ComparedWith(i + 1 < history.size() ? &history[i + 1] : nullptr, history[i].record));
        json.Key("record");
        json.Json(history[i].recordJson);
        json.EndObject();
        json.LineBreak();
    }
    return json.Take();
}

void PrintMessage(const std::string& message) {
    std::string text = WithLineFeeds(ShiftJisToLocale(message));
    if (!text.ends_with('\n')) text += '\n';
    (void)WriteWhole(STDERR_FILENO, text);
}

bool PrintOutput(const std::string& text) {
    if (WriteWhole(STDOUT_FILENO, text)) return true;
    // A reader that has gone (SIGPIPE ignored) wants nothing more, a message least of all.
    if (errno != EPIPE) std::fprintf(stderr, "%s: standard output: %s\n", WhoisQueryProgram, std::strerror(errno));
    return false;
}

PrintedAnswer PrintedDocuments(std::vector<RdapDocument> documents, OutputForm output) {
    PrintedAnswer printed;
    const RdapLookup lookup{RdapLookup::Outcome::Found, std::move(documents), {}, {}};
    if (output != OutputForm::Raw) {
        printed.out = RdapForStandardOutput(RdapOutputText(lookup), output);
        return printed;
    }
    std::string json = RdapOutputJson(lookup);
    if (json.empty() && !lookup.documents.empty()) {
        const std::string& text = lookup.documents.front().text;
        printed.after.push_back({LookupMessage::Encoding::Utf8, OutsideText(text.substr(0, text.find('\n')))});
    }
    printed.out = RdapForStandardOutput(std::move(json), OutputForm::Raw);
    return printed;
}

bool PrintsRecord(OutputForm output) {
    return output == OutputForm::Json || output == OutputForm::Brief;
}

PrintedAnswer PrintAnswer(LookupAnswer answer, const WhoisQueryOptions& options,
                          const std::string* recordJson) {
    PrintedAnswer printed;
    const bool rdap = answer.protocol == ServerContact::Protocol::Rdap;
    const LookupOutcome outcome = answer.outcome;
    if (PrintsRecord(options.output) && outcome != LookupOutcome::Planned &&
        outcome != LookupOutcome::BadRequest) {
        printed.out = PrintedRecord(answer.record, options.output, recordJson);
        if (!answer.note.empty())
            printed.after.push_back({LookupMessage::Encoding::ShiftJis, std::move(answer.note)});
        return printed;
    }
    if (answer.outcome == LookupOutcome::Planned) {
        printed.out = rdap ? RdapForStandardOutput(std::move(answer.dryRunText), OutputForm::Raw)
                           : OwnTextForStandardOutput(std::move(answer.dryRunText));
        return printed;
    }
    if (answer.outcome != LookupOutcome::Answered) return printed;
    if (!rdap) {
        printed.out = PrintedReplies(std::move(answer.replies), options.output, options.charset,
                                     std::move(answer.received));
        if (!answer.note.empty())
            printed.after.push_back({LookupMessage::Encoding::ShiftJis, std::move(answer.note)});
        return printed;
    }
    return PrintedDocuments(std::move(answer.documents), options.output);
}

std::string MessageLine(const LookupMessage& message) {
    // A CR before a break, as in the window's texts, is dropped; a terminal wants LF. Each line
    // says which program wrote it, as Unix tools' messages do.
    const std::string text = message.encoding == LookupMessage::Encoding::ShiftJis
                                 ? WithLineFeeds(ShiftJisToLocale(message.text))
                                 : WithLineFeeds(message.text);
    const std::string prefix = std::string(WhoisQueryProgram) + ": ";
    std::string lines;
    for (std::size_t start = 0; start < text.size() || lines.empty();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line(text.data() + start, end - start);
        if (!line.starts_with(prefix)) lines += prefix;
        lines.append(line);
        lines += '\n';
        start = end + 1;
    }
    return lines;
}

std::string ContactReport(const ServerContact& contact) {
    const std::string program = WhoisQueryProgram;
    const std::string proxy = program + (contact.proxy.empty() ? ": no proxy\n"
                                                               : ": proxy " + EscapedBytes(contact.proxy) + "\n");
    if (contact.protocol == ServerContact::Protocol::Rdap)
        return program + ": RDAP record \"" + EscapedBytes(contact.url) + "\"\n" + proxy;
    const std::string report = QueryReport(contact.host, contact.port, contact.line + "\r\n");
    // The proxy line goes between the server line and the query line.
    const std::size_t serverLineEnd = report.find('\n') + 1;
    return report.substr(0, serverLineEnd) + proxy + report.substr(serverLineEnd);
}
