#include "WhoisQueryReplyFile.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BoundedFile.h"
#include "BoundedJson.h"
#include "ByteStreams.h"
#include "OutsideText.h"
#include "QueryPlan.h"
#include "RdapRecord.h"
#include "RdapRecordReader.h"
#include "RdapText.h"
#include "ReceivedRecord.h"
#include "TextOps.h"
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

// A file read as an RDAP document: its tree, parsed once, and its record, read once from the tree.
struct SavedDocument {
    std::shared_ptr<const nlohmann::json> tree;
    std::shared_ptr<Record> record;  // null: an error document
    std::string errorText;           // an error document's lines
};

// The file as an RDAP document when it reads as an RDAP object or error; nothing for a WHOIS
// reply. why is set when the time limit passed while reading it.
std::optional<SavedDocument> RdapDocumentOf(const std::string& text, const WhoisQueryOptions& options,
                                            std::string& why) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') return std::nullopt;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (options.maxTimeMs > 0)
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.maxTimeMs);
    std::string error;
    std::optional<nlohmann::json> tree = ParseBoundedJson(text, &error, deadline);
    if (!tree) {
        if (deadline && std::chrono::steady_clock::now() >= *deadline) why = error;
        return std::nullopt;
    }
    // The file's path stands where the URL would (the record's evidence names it); being no
    // https:// URL it asks for no class: a document that names none is read by its members.
    SavedDocument document;
    Record read = RecordFromRdapTree(*tree, *options.replyFile, 200, ObjectKind::Other);
    if (read.rdap) {
        document.record = std::make_shared<Record>(std::move(read));
    } else {
        document.errorText = RdapErrorTextOf(*tree);
        if (document.errorText.empty()) return std::nullopt;
    }
    document.tree = std::make_shared<const nlohmann::json>(std::move(*tree));
    return document;
}

}  // namespace

int PrintSavedReply(const std::string& typed, const std::string& name, const WhoisQueryOptions& options) {
    std::string text;
    if (!ReadWhole(*options.replyFile, options.maxReplySize, text)) return 1;
    std::string why;
    std::optional<SavedDocument> document = RdapDocumentOf(text, options, why);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", WhoisQueryProgram,
                     *options.replyFile == "-" ? "standard input" : options.replyFile->c_str(), why.c_str());
        return 1;
    }
    const QueryPlan plan = PlanQuery(LookupRequestFor(options, name));
    const std::string& url = *options.replyFile;
    // As for a document fetched, where it departs from RFC 9083 is told under --verbose.
    if (options.verbose && document && document->record)
        for (const std::string& note : document->record->rdap->conformance)
            (void)WriteWhole(STDERR_FILENO,
                             MessageLine({LookupMessage::Encoding::Utf8, "rdap: " + OutsideText(url) +
                                                                             " departs from RFC 9083: " + OutsideText(note)}));
    WhoisServer server;
    server.host = options.host ? StripText(*options.host) : plan.choice.host;
    server.port = options.port;

    PrintedAnswer printed;
    if (PrintsRecord(options.output)) {
        // Read as the reply the lookup would have received from that server, or the document at
        // the file's URL.
        std::vector<Received> received;
        std::vector<ServerContact> asked;
        if (document) {
            received.push_back(
                RdapReceived(url, std::move(text), document->record ? 200 : 404, std::move(document->tree)));
            received.back().record = std::move(document->record);
            asked.push_back({ServerContact::Protocol::Rdap, UrlHost(url), 0, {}, url, {}});
        } else {
            received.push_back(WhoisReceived(server.host, server.port, std::move(text), options.charset));
            asked.push_back({ServerContact::Protocol::Whois, server.host, server.port, {}, {}, {}});
        }
        printed.out = PrintedRecord(RecordTakenFromReceived(typed, plan.asciiName, received, asked), options.output);
    } else if (document) {
        RdapDocument shown;
        shown.url = url;
        shown.json = std::move(text);
        shown.text = document->record ? RdapText(*document->record) : std::move(document->errorText);
        std::vector<RdapDocument> documents;
        documents.push_back(std::move(shown));
        printed = PrintedDocuments(std::move(documents), options.output);
    } else {
        std::vector<ServerReply> replies;
        replies.push_back({server, std::move(text)});
        printed.out = PrintedReplies(std::move(replies), options.output, options.charset);
    }
    if (!PrintOutput(printed.out)) return 1;
    for (const LookupMessage& message : printed.after)
        (void)WriteWhole(STDERR_FILENO, MessageLine(message));
    return 0;
}
