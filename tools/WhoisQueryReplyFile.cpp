#include "WhoisQueryReplyFile.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AnswerRecord.h"
#include "BoundedFile.h"
#include "BoundedJson.h"
#include "ByteStreams.h"
#include "OutsideText.h"
#include "QueryPlan.h"
#include "RdapRecord.h"
#include "TextOps.h"
#include "WhoisQueryAnswer.h"
#include "WhoisQueryOutput.h"
#include "WhoisQueryUsage.h"

namespace {

// The reply, a regular file or standard input, of at most --max-reply bytes.
bool ReadWhole(const std::string& path, std::size_t maxReplySize, std::string& text) {
    std::string problem;
    std::optional<std::string> bytes =
        ReadBoundedFile(path, maxReplySize > 0 ? maxReplySize : std::size_t{32} << 20, problem);
    if (bytes) {
        text = std::move(*bytes);
        return true;
    }
    if (problem.starts_with("larger than")) problem += " (--max-reply)";
    std::fprintf(stderr, "%s: %s: %s\n", WhoisQueryProgram, path == "-" ? "standard input" : path.c_str(),
                 problem.c_str());
    return false;
}

// The file's JSON when it reads as an RDAP object or error; nothing for a WHOIS reply. why is
// set when the time limit passed while reading it.
std::shared_ptr<const nlohmann::json> RdapTree(const std::string& text, const WhoisQueryOptions& options,
                                               std::string& why) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (options.maxTimeMs > 0)
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.maxTimeMs);
    std::string error;
    std::optional<nlohmann::json> tree = ParseBoundedJson(text, &error, deadline);
    if (!tree) {
        if (deadline && std::chrono::steady_clock::now() >= *deadline) why = error;
        return nullptr;
    }
    if (!ReadRdapTree(*tree).record && RdapErrorTextOf(*tree).empty()) return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(*tree));
}

// The answer a lookup would have given with this reply, so that it prints the same way.
LookupAnswer SavedAnswer(const std::string& name, const WhoisQueryOptions& options, std::string text,
                         std::shared_ptr<const nlohmann::json> tree, std::vector<ServerContact>& asked) {
    LookupRequest request = LookupRequestFor(options, name);
    const QueryPlan plan = PlanQuery(request);
    LookupAnswer answer;
    answer.outcome = LookupOutcome::Answered;
    answer.asciiName = plan.asciiName;
    if (tree) {
        answer.protocol = ServerContact::Protocol::Rdap;
        const std::string& url = *options.replyFile;
        RdapReading reading = ReadRdapTree(*tree);
        answer.rdapNoMatch = !reading.record;
        RdapDocument document;
        document.url = url;
        // A file has no path asked: a document that names no class is read by its members.
        document.text = reading.record ? reading.record->text : RdapErrorTextOf(*tree);
        if (reading.record) document.conformance = std::move(reading.record->conformance);
        document.json = std::move(text);
        document.tree = std::move(tree);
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
    if (!ReadWhole(*options.replyFile, options.maxReplySize, text)) return 1;
    std::string why;
    std::shared_ptr<const nlohmann::json> tree = RdapTree(text, options, why);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", WhoisQueryProgram,
                     *options.replyFile == "-" ? "standard input" : options.replyFile->c_str(), why.c_str());
        return 1;
    }
    std::vector<ServerContact> asked;
    LookupAnswer answer = SavedAnswer(name, options, std::move(text), std::move(tree), asked);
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
