#include "WhoisQueryAnswer.h"

#include <langinfo.h>

#include <algorithm>
#include <string_view>

#include "LocaleText.h"
#include "OutsideText.h"
#include "QueryReport.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryUsage.h"

namespace {

// RDAP's texts are UTF-8; the locale form shows them in the locale's set. On a terminal they are
// made safe in every form, since even the JSON comes from the server.
std::string RdapForStandardOutput(std::string text, OutputForm output) {
    if (output == OutputForm::Locale)
        return ForStandardOutput(PrintedReply{Utf8ToLocale(std::move(text), StandardOutputIsTerminal()),
                                              ::nl_langinfo(CODESET)});
    return ForStandardOutput(PrintedReply{std::move(text), "UTF-8"});
}

}  // namespace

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
