#include "WhoisQueryOutput.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteStreams.h"
#include "JsonWriter.h"
#include "LocaleText.h"
#include "RecordBrief.h"
#include "RecordJson.h"
#include "RenewalCalendar.h"
#include "ReplyByBytes.h"
#include "ReplyDisplay.h"
#include "StoreText.h"
#include "TerminalSafeText.h"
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
        json.Key("since");
        json.String(UtcTimeText(*comparison.since));
    }
    json.Key("changes");
    json.BeginArray();
    for (const FieldChange& change : comparison.changes) {
        json.BeginObject();
        json.Key("field");
        json.String(change.field);
        json.Key("before");
        json.String(change.before);
        json.Key("after");
        json.String(change.after);
        json.EndObject();
    }
    json.EndArray();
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
        json.Key("name");
        json.String(name.name);
        json.Key("expires");
        json.String(name.expires);
        json.Key("days_left");
        json.Number(name.daysLeft);
        json.Key("registrar");
        json.String(name.registrar);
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
        json.Key("asked_at");
        json.String(UtcTimeText(history[i].askedAt));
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
