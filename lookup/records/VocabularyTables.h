#pragma once

// The words registries write for a verdict and for a status, as the build compiles them from
// vocabulary/verdict-phrases.tsv and vocabulary/status-words.tsv (cmake/tables/vocabulary.py checks
// every line). VerdictPhrases.h and EppStatus.h are what the readers use.

#include <span>
#include <string_view>

namespace vocabulary {

enum class PhraseKind { Available, Reserved, Throttled };

enum class PhraseMatch {
    Line,      // the whole line
    Start,     // the line begins with it
    Contains,  // anywhere in the line
};

struct PhraseRow {
    PhraseKind kind;
    PhraseMatch match;
    std::string_view normalized;  // as lines are compared: see NormalizedVerdictLine
    std::string_view written;     // as the table writes it
    std::string_view source;      // the sheet or table it comes from
    unsigned sourceLine;          // its line in verdict-phrases.tsv
};

enum class StatusMeaning { None, Registered, Reserved, Available };

struct StatusRow {
    std::string_view key;   // the written form folded: ASCII letters and digits in lower case, other bytes as they are
    std::string_view word;  // the status as the record gives it
    StatusMeaning meaning;
    unsigned sourceLine;  // its line in status-words.tsv
};

std::span<const PhraseRow> VerdictPhraseRows();
std::span<const StatusRow> StatusWordRows();

}  // namespace vocabulary
