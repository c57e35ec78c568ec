/*
 * Reads IANA's registrar-ID CSV with a small RFC 4180 record reader. The header is recognised by
 * its column names. Records are then read in order until the first one whose trimmed ID column
 * equals the given ID.
 */
#include "RegistrarIds.h"

#include <vector>

#include "TrimmedText.h"

namespace {

// One CSV record's fields (RFC 4180), from position on; position moves past its line break.
std::vector<std::string> Fields(std::string_view csv, std::size_t& position) {
    // Starts with one empty field, so an empty line reads as a single empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (position < csv.size()) {
        char c = csv[position++];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (position < csv.size() && csv[position] == '"') {
                fields.back() += '"';
                ++position;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            // A quote opens quoting anywhere in a field; text before it is kept.
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

bool IsRegistrarIdsCsv(std::string_view csv) {
    std::size_t position = 0;
    std::vector<std::string> header = Fields(csv, position);
    return header.size() >= 4 && Trimmed(header[0], IsSpaceOrTab) == "ID" &&
           Trimmed(header[3], IsSpaceOrTab) == "RDAP Base URL";
}

std::optional<std::string> RegistrarRdapBase(std::string_view csv, std::string_view ianaId) {
    if (ianaId.empty() || !IsRegistrarIdsCsv(csv)) return std::nullopt;
    std::size_t position = 0;
    // Skips the header line already checked by IsRegistrarIdsCsv.
    Fields(csv, position);
    while (position < csv.size()) {
        std::vector<std::string> fields = Fields(csv, position);
        // The ID is compared exactly, case included, after trimming spaces and tabs.
        if (fields.size() < 4 || Trimmed(fields[0], IsSpaceOrTab) != ianaId) continue;
        std::string url(Trimmed(fields[3], IsSpaceOrTab));
        if (!url.starts_with("https://") || url.size() <= 8) return std::nullopt;
        if (!url.ends_with('/')) url += '/';
        return url;
    }
    return std::nullopt;
}
