#include "WhoisQueryReplyFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "AnswerRecord.h"
#include "ByteStreams.h"
#include "OutsideText.h"
#include "QueryPlan.h"
#include "RdapRecord.h"
#include "TextOps.h"
#include "WhoisQueryAnswer.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryUsage.h"

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
    PieceReader reader(path, 1 << 16);
    text.reserve(reader.SizeHint());
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) text += piece;
    if (reader.Error() == 0) return true;
    std::fprintf(stderr, "%s: %s: %s\n", WhoisQueryProgram,
                 path == "-" ? "standard input" : path.c_str(), std::strerror(reader.Error()));
    return false;
}

bool IsRdapRecord(const std::string& text) { return ReadRdapRecord(text).record.has_value(); }

bool LooksLikeRdap(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return false;
    return IsRdapRecord(text) || !RdapErrorText(text).empty();
}

// The answer a lookup would have given with this reply, so that it prints the same way.
LookupAnswer SavedAnswer(const std::string& name, const WhoisQueryOptions& options, std::string text,
                         std::vector<ServerContact>& asked) {
    LookupRequest request = LookupRequestFor(options, name);
    const QueryPlan plan = PlanQuery(request);
    LookupAnswer answer;
    answer.outcome = LookupOutcome::Answered;
    answer.asciiName = plan.asciiName;
    if (LooksLikeRdap(text)) {
        answer.protocol = ServerContact::Protocol::Rdap;
        const std::string& url = *options.replyFile;
        answer.rdapNoMatch = !IsRdapRecord(text);
        RdapDocument document;
        document.url = url;
        // A file has no path asked: a document that names no class is read by its members.
        RdapReading reading = ReadRdapRecord(text);
        document.text = reading.record ? reading.record->text : RdapErrorText(text);
        if (reading.record) document.conformance = std::move(reading.record->conformance);
        document.json = std::move(text);
        answer.documents.push_back(std::move(document));
        asked.push_back({ServerContact::Protocol::Rdap, UrlHost(url), 0, {}, url});
        return answer;
    }
    WhoisServer server;
    server.host = options.host ? StripText(*options.host) : plan.choice.host;
    server.port = options.port;
    answer.replies.push_back({server, std::move(text)});
    asked.push_back({ServerContact::Protocol::Whois, server.host, server.port, {}, {}});
    return answer;
}

}  // namespace

int PrintSavedReply(const std::string& typed, const std::string& name, const WhoisQueryOptions& options) {
    std::string text;
    if (!ReadWhole(*options.replyFile, text)) return 1;
    std::vector<ServerContact> asked;
    LookupAnswer answer = SavedAnswer(name, options, std::move(text), asked);
    // As for a document fetched, where it departs from RFC 9083 is told under --verbose.
    if (options.verbose)
        for (const RdapDocument& document : answer.documents)
            for (const std::string& note : document.conformance)
                (void)WriteWhole(STDERR_FILENO, MessageLine({LookupMessage::Encoding::Utf8,
                                                             "rdap: " + OutsideText(document.url) +
                                                                 " departs from RFC 9083: " + OutsideText(note)}));
    if (PrintsRecord(options.output)) answer.record = AnswerRecord(typed, answer, asked, options.charset);
    PrintedAnswer printed = PrintAnswer(std::move(answer), options);
    if (!PrintOutput(printed.out)) return 1;
    for (const LookupMessage& message : printed.after)
        (void)WriteWhole(STDERR_FILENO, MessageLine(message));
    return 0;
}
