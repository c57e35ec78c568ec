/*
 * Wraps the record reader for callers that want display text. ReadRdapRecord parses within
 * ParseBoundedJson's limits and hands the tree to ReadRdapTree, which reads it as a 200 answer and
 * renders it with RdapText. The error readers turn a server's error document into lines, each
 * flattened onto one line by AddLine.
 */
#include "RdapRecord.h"

#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "RdapJson.h"
#include "RdapRecordReader.h"
#include "RdapText.h"

namespace {

using namespace rdapjson;

// A line of the error text, on one line.
void AddLine(std::string& text, std::string line) {
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    text.append(line).append("\n");
}

}  // namespace

RdapReading ReadRdapRecord(std::string_view json, std::string_view url) {
    std::string error;
    std::optional<Json> document = ParseBoundedJson(json, &error);
    if (!document) return {std::nullopt, error};
    return ReadRdapTree(*document, url);
}

RdapReading ReadRdapTree(const nlohmann::json& document, std::string_view url) {
    // Status 200 sends the tree straight to class detection, so the kind never matters here; rdap
    // is left empty only when no class is found.
    Record read = RecordFromRdapTree(document, url, 200, ObjectKind::Other);
    if (!read.rdap) return {std::nullopt, "not an RDAP record"};
    RdapRecord record;
    record.text = RdapText(read);
    record.registrarUrl = read.rdap->registrarLink;
    record.objectClass = read.rdap->objectClass;
    record.conformance = read.rdap->conformance;
    return {std::move(record), {}};
}

RdapErrorDocument ReadRdapError(std::string_view json) {
    std::optional<Json> parsed = ParseBoundedJson(json, nullptr);
    if (!parsed) return {};
    return {true, RdapErrorTextOf(*parsed)};
}

std::string RdapErrorTextOf(const nlohmann::json& document) {
    if (!document.is_object()) return {};
    std::string text;
    if (std::optional<std::string> title = Text(document, "title")) AddLine(text, *title);
    for (const Json& line : Array(document, "description"))
        if (line.is_string()) AddLine(text, line.get<std::string>());
    for (const Json& note : Array(document, "notices")) {
        std::optional<std::string> title = Text(note, "title");
        // A notice without a title still gives its "Notice:" line; its description lines and link
        // hrefs follow, indented four spaces.
        AddLine(text, "Notice:" + (title ? " " + *title : ""));
        for (const Json& line : Array(note, "description"))
            if (line.is_string()) AddLine(text, "    " + line.get<std::string>());
        for (const Json& link : Array(note, "links"))
            if (std::optional<std::string> href = Text(link, "href")) AddLine(text, "    " + *href);
    }
    return text;
}

std::string RdapErrorText(std::string_view json) { return ReadRdapError(json).text; }
