#pragma once

// The texts registries write for "not found", "reserved" and "refused", in one table
// (vocabulary/verdict-phrases.tsv) tried on every line of every reply, whatever its layout.
// A phrase is a whole line, or the start of one; only a refusal may stand inside a line. So a
// line is to be given whole: a field's value on its own ("ACME is reserved and not available for
// registration" after "Registrant:") is not the registry's verdict and is not passed here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class VerdictKind { Available, Reserved, Throttled };

struct VerdictPhrase {
    VerdictKind kind;
    std::string_view phrase;  // as the table writes it: "No match for \"{name}\"."
    std::string_view source;  // the sheet or registry it comes from: "nominet.md, ..."
    unsigned sourceLine;      // its line in verdict-phrases.tsv
};

// The verdict phrase one reply line is, if any. askedName fills a phrase's {name} (compared
// without regard to ASCII case or a final dot); when empty, {name} takes one word with a dot in
// it. Of several phrases the line holds, the longest wins.
std::optional<VerdictPhrase> MatchVerdictPhrase(std::string_view line, std::string_view askedName = {});

struct VerdictPhraseHit {
    VerdictPhrase phrase;
    std::size_t line;  // its line in the reply, from 0
};

// MatchVerdictPhrase on every line of a reply (LF or CR LF ends a line, as ReplyLines splits),
// in order; one pass over the text, however many phrases the table holds.
std::vector<VerdictPhraseHit> FindVerdictPhrases(std::string_view reply, std::string_view askedName = {});

// A line as phrases are compared with it: the leading %, *, >, # and blanks stripped, runs of
// blanks (space, TAB, CR) as one space, ASCII letters in lower case, a final . or ! dropped.
std::string NormalizedVerdictLine(std::string_view line);
