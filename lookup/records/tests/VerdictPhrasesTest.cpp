/*
 * Tests the verdict phrase matcher. MatchVerdictPhrase decides whether one reply line is a
 * registry's own not-found, reserved or refusal text for the name asked. FindVerdictPhrases
 * applies it to every line of a reply, and NormalizedVerdictLine gives the form lines are compared
 * in. A hand-written table pins real lines and near misses. A second test drives every row of
 * vocabulary::VerdictPhraseRows() through the matcher, so a row added there is tested without a
 * new case.
 */
#include "VerdictPhrases.h"

#include "VocabularyTables.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Short aliases keep each row of the case table on one line.
constexpr auto A = VerdictKind::Available;
constexpr auto R = VerdictKind::Reserved;
constexpr auto T = VerdictKind::Throttled;

// One case: the registry the line comes from, the line, the name asked (empty when none), and the
// expected kind, or std::nullopt where the line must not match.
struct PhraseCase {
    const char* registry;
    const char* line;
    const char* asked;
    std::optional<VerdictKind> kind;
};

// Each sheet's not-found, reserved and refusal texts as its replies write them, and lines that
// only look like one.
const PhraseCase kCases[] = {
    {"afnic", "%% No entries found in the AFNIC Database.", "no-such-name.yt", A},
    {"cctld-by", "Object does not exist\r", "no-such-name.by", A},
    {"channel-isles", "NOT FOUND", "", A},
    {"cnnic", "No matching record.", "", A},
    {"cocca", "Domain Status: No Object Found", "no-such-name.gs", A},
    {"dot-tk", "Invalid query or domain name not known in Dot TK Domain Registry", "", A},
    {"educause", "NO MATCH: no-such-name.edu", "no-such-name.edu", A},
    {"educause, asked in upper case", "NO MATCH: no-such-name.edu", "NO-SUCH-NAME.EDU.", A},
    {"educause, another name", "NO MATCH: other.edu", "no-such-name.edu", std::nullopt},
    {"educause, a longer name", "NO MATCH: no-such-name.edu.au", "no-such-name.edu", std::nullopt},
    {"hostmaster-ua, a longer name", "% No entries found for no-such-name.com.ua", "no-such-name.com", A},
    {"gtld .ac", "Domain not found.", "", A},
    {"gtld .name", " No match for \"NO-SUCH-NAME.NAME\".", "no-such-name.name", A},
    {"gtld .name reserved", "Not available for registration.", "", R},
    {"gtld .name reserved, second line", "Second level domain name is reserved.", "", R},
    {"gtld .name shared", "Not available for second level registration.", "", R},
    {"gtld .jobs", "This domain name has not been registered.", "", A},
    {"gtld .love", ">>> Domain no-such-name.love is available for registration", "no-such-name.love", A},
    {"gtld .love, name unknown", ">>> Domain no-such-name.love is available for registration", "", A},
    {"gtld .museum", "%% NOT FOUND", "", A},
    {"hkirc", "The domain has not been registered.", "", A},
    {"hostmaster-ua", "% No entries found for no-such-name.com.ua", "no-such-name.com.ua", A},
    {"iana", "% This query returned 0 objects.", "no-such-name.int", A},
    {"iis", "domain \"no-such-name.se\" not found.", "no-such-name.se", A},
    {"internetnz", "query_status: 220 Available", "no-such-name.nz", A},
    {"irnic", "%ERROR:101: no entries found", "", A},
    {"irnic, second line", "% No entries found in the selected source(s).", "", A},
    {"jprs", "No match!!", "", A},
    {"jprs reserved", "[状態]                          Reserved", "", R},
    {"jprs reserved /e", "[Status]                        Reserved", "", R},
    {"kaznic", "*** Nothing found for this query.", "", A},
    {"kisa Korean", "상기 도메인이름은 등록되어 있지 않습니다.", "", A},
    {"kisa English", "The requested domain was not found in the Registry or Registrar’s WHOIS Server.", "", A},
    {"monic", "No match for no-such-name.mo", "no-such-name.mo", A},
    {"nask", "No information available about domain name no-such-name.pl in the Registry NASK database.\r",
     "no-such-name.pl", A},
    {"nic-hu", "Nincs talalat / No match", "", A},
    {"nic-hu Latin-1 server", "Nincs találat / No match", "", A},
    {"nic-it", "Status:             AVAILABLE", "no-such-name.it", A},
    {"nic-it reserved", "Status:             UNASSIGNABLE", "", R},
    {"cctld-uz reserved", "   Status: RESERVED", "example.uz", R},
    {"nominet", "    No match for \"no-such-name.co.uk\".", "no-such-name.co.uk", A},
    {"nominet, second line", "    This domain name has not been registered.", "", A},
    {"punktum-dk", "No entries found for the selected source.", "", A},
    {"rnids", "%ERROR:103: Domain is not registered", "", A},
    {"rotld", "% No entries found for the selected source(s).", "", A},
    {"switch", "The domain name is not registered.", "", A},
    {"switch refusal", "Requests of this client are not permitted. Please use https://www.nic.ch/whois/ for queries.", "", T},
    {"traficom-fi", "Domain not found", "", A},
    {"twnic", "No Found", "", A},
    {"sidn", "no-such-name.nl is free", "no-such-name.nl", A},
    {"rate text inside a line", "%ERROR:201: access denied", "", T},
    {"rate text inside a line", "Your connection limit exceeded. Please slow down and try again later.", "", T},
    {"quota", "The WHOIS query quota for 192.0.2.10 has been exceeded and will be replenished in 10 seconds.", "", T},
    // Not a verdict.
    {"a registrant's value alone", "ACME is reserved and not available for registration", "example.com", std::nullopt},
    {"a registrant's value alone, no name asked", "ACME is reserved and not available for registration", "", std::nullopt},
    {"the registrant's line", "Registrant: ACME is reserved and not available for registration", "", std::nullopt},
    {"the registry's own line", "example.com is reserved and not available for registration", "example.com", R},
    {"not found inside a field", "Registrant Organization: NOT FOUND Ltd", "", std::nullopt},
    {"a status that says more", "Status: AVAILABLE SOON", "", std::nullopt},
    {"a phrase cut short", "No matching", "", std::nullopt},
    {"an echo of the name", "Domain Name: example.ai", "example.ai", std::nullopt},
    {"the AFNIC echo", "%% [192.0.2.10 REQUEST] >> no-such-name.yt", "no-such-name.yt", std::nullopt},
    {"a comment line", "% This is the RNIDS Whois server.", "", std::nullopt},
    {"empty", "   ", "", std::nullopt},
};

// A {name} in a phrase must equal the asked name, ignoring case and a final dot, so
// NO-SUCH-NAME.EDU. matches while other.edu or a longer name does not. With nothing asked, a name
// with a dot fills it, which is why the ACME lines never match. Comment marks and blanks around a
// phrase are allowed. A phrase after a label, inside a value or followed by more words is no
// verdict. Rate and access texts are the exception and match inside a line.
TEST(MatchVerdictPhrase, KnowsEverySheetsTextAndNothingElse) {
    for (const auto& c : kCases) {
        const auto match = MatchVerdictPhrase(c.line, c.asked);
        // ASSERT returns from the whole test at the first presence mismatch, before *c.kind could
        // be read from an empty optional.
        ASSERT_EQ(match.has_value(), c.kind.has_value()) << c.registry << ": " << c.line;
        if (match) {
            EXPECT_EQ(match->kind, *c.kind) << c.registry << ": " << c.line;
            // Each match carries where its phrase is defined: a non-empty source and a positive
            // line number.
            EXPECT_FALSE(match->source.empty());
            EXPECT_GT(match->sourceLine, 0u);
        }
    }
}

// Every row of the table, written as its registry writes it, is found with its kind, and so is it
// in a comment line.
TEST(MatchVerdictPhrase, FindsEveryRowOfTheTable) {
    // Each row's written form, as the registry prints it, must match with the row's own kind.
    for (const auto& row : vocabulary::VerdictPhraseRows()) {
        std::string line(row.written);
        // {name} is six characters long. The mixed-case name checks that the comparison with the
        // lower-case asked name ignores case.
        if (std::size_t at = line.find("{name}"); at != std::string::npos) line.replace(at, 6, "Example.COM");
        // Three writings of one line: bare, after a '%' comment mark, and padded with blanks on
        // both sides.
        for (const std::string& written : {line, "% " + line, "  " + line + "  "}) {
            const auto match = MatchVerdictPhrase(written, "example.com");
            ASSERT_TRUE(match) << row.sourceLine << ": " << written;
            // Kinds are compared as integers; the message names the row's source line.
            EXPECT_EQ(int(match->kind), int(row.kind)) << row.sourceLine << ": " << written;
        }
        if (row.written.find("{name}") != std::string_view::npos) {
            // With no name asked, a {name} row still matches the line.
            EXPECT_TRUE(MatchVerdictPhrase(line, "")) << row.sourceLine << ": any name with a dot";
            // Another name is no match for this row (a shorter phrase without {name} may still be one).
            if (row.match != vocabulary::PhraseMatch::Start || row.normalized.find("{name}") + 6 < row.normalized.size()) {
                const auto other = MatchVerdictPhrase(line, "other.net");
                EXPECT_TRUE(!other || other->sourceLine != row.sourceLine) << row.sourceLine << ": another name";
            }
        }
    }
}

// The match reports the phrase as the table writes it, with {name} in place of the asked name, and
// a source naming the file the row came from.
TEST(MatchVerdictPhrase, NamesTheMatchedPhraseAndItsSource) {
    const auto match = MatchVerdictPhrase("domain \"no-such-name.se\" not found.", "no-such-name.se");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->phrase, "domain \"{name}\" not found.");
    EXPECT_NE(match->source.find("iis.md"), std::string_view::npos);
    // Of two phrases on one line the longer one is the verdict.
    const auto nask = MatchVerdictPhrase("No information available about domain name x.pl in the Registry NASK database.", "x.pl");
    ASSERT_TRUE(nask);
    EXPECT_NE(nask->phrase.find("{name}"), std::string_view::npos);
}

// Hit line numbers count from 0 over the reply's lines with CRLF ends. The %ERROR line is the
// fifth line, index 4, and the last line, which has no final newline, is index 6. The banner, the
// blank lines and the bare '% ' line give no hit.
TEST(FindVerdictPhrases, ReadsEveryLineOfAReplyAndCountsThemAsTheReaderDoes) {
    const std::string reply =
        "% This is the IRNIC Whois server v1.6.2.\r\n"
        "\r\n"
        "% Information related to 'no-such-name.ir'\r\n"
        "\r\n"
        "%ERROR:101: no entries found\r\n"
        "% \r\n"
        "% No entries found in the selected source(s).";
    const auto hits = FindVerdictPhrases(reply, "no-such-name.ir");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].line, 4u);
    EXPECT_EQ(hits[0].phrase.kind, VerdictKind::Available);
    EXPECT_EQ(hits[1].line, 6u);
    // A reply of field lines only gives no hits, and neither does an empty reply with no name
    // asked.
    EXPECT_TRUE(FindVerdictPhrases("Domain Name: example.cx\nRegistrar: Example Ltd\n", "example.cx").empty());
    EXPECT_TRUE(FindVerdictPhrases("", "").empty());
}

// Normalizing removes leading marks such as %%, >>> and ***, collapses runs of blanks and tabs
// into one space, and lowercases ASCII letters. It also drops a trailing CR and a final run of '.'
// or '!'. Non-ASCII text such as the bracketed label passes through unchanged.
TEST(NormalizedVerdictLine, StripsCommentMarksBlanksCaseAndTheFinalStop) {
    EXPECT_EQ(NormalizedVerdictLine("%% No entries found in the AFNIC Database."), "no entries found in the afnic database");
    EXPECT_EQ(NormalizedVerdictLine(" >>> Domain  X.LOVE\tis available\r"), "domain x.love is available");
    EXPECT_EQ(NormalizedVerdictLine("*** Nothing found for this query."), "nothing found for this query");
    EXPECT_EQ(NormalizedVerdictLine("No match!!"), "no match");
    EXPECT_EQ(NormalizedVerdictLine("[状態]    Reserved"), "[状態] reserved");
}

}  // namespace
