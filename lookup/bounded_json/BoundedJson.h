#pragma once

// JSON from a server, read within limits: a document's tree takes tens of times the bytes of its
// text, so one of deep nesting or of very many values is refused before its tree is built.

#include <chrono>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Far beyond any RDAP record or bootstrap registry (a vCard nests six deep, a chain of entities
// a few levels more; IANA's largest registry holds some ten thousand values), and far below what
// memory would feel: 500000 values make a tree of some 50 MiB.
inline constexpr int MaxJsonDepth = 512;
inline constexpr std::size_t MaxJsonValues = 500000;

// The document, or nullopt with *error (when error is not null) set to "not JSON", "JSON nested
// deeper than 512 levels", "JSON of more than 500000 values" or, once the deadline has passed,
// "too slow to read within the time limit of the lookup". Never throws; linear in the text.
// Values, member names, arrays and objects each count as one value.
std::optional<nlohmann::json> ParseBoundedJson(
    std::string_view text, std::string* error,
    const std::optional<std::chrono::steady_clock::time_point>& deadline = std::nullopt);
