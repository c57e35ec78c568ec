/*
 * Tests RecordFromWhoisReply, which turns a whois reply, the server it came from, the name asked
 * and the object kind into a Record of fields, a verdict and the reply line behind each. Golden
 * tests read the reply files listed in cases.tsv and compare DumpRecord's text with each .expected
 * file. Table tests pin verdicts, and the field shapes the generic reader accepts from servers the
 * format table does not name. Every test also runs ExpectEvidenceFromReply, so each value and
 * verdict must point back to text in the reply. Further tests cover headings of other objects, a
 * 100,000-line reply, drift notes and seeded random bytes.
 */
#include "WhoisRecordReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "FormatTable.h"
#include "RecordDump.h"

namespace {

// All reply, expected and cases.tsv files are read relative to the directory given by
// WHOIS_REPLIES_DIR.
const std::string kDir = WHOIS_REPLIES_DIR;

// Reads the whole file byte for byte, keeping CR bytes so replies are tested with their real line
// ends. A file that cannot be opened yields an empty string, which the golden test's non-empty
// assertion turns into a failure.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of cases.tsv: the file stem shared by the .reply and .expected files, the server
// queried, the name asked, the text printed on failure, and the object kind.
struct Case {
    std::string name, server, asked, shows;
    ObjectKind kind;
};

// Maps the kind cell by exact lower-case match; any other spelling, a typo included, becomes
// ObjectKind::Other without a failure.
ObjectKind KindNamed(const std::string& kind) {
    if (kind == "domain") return ObjectKind::Domain;
    if (kind == "ip") return ObjectKind::Ip;
    if (kind == "asn") return ObjectKind::Asn;
    return ObjectKind::Other;
}

// cases.tsv: case, server, name asked, kind, what the reply shows.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    std::istringstream lines(FileText(kDir + "/cases.tsv"));
    std::string line;
    // Blank lines and lines starting with '#' are skipped; every other line is split at TABs.
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '\t')) cells.push_back(cell);
        // std::getline yields no trailing empty cell, so a line whose last cell is empty has only
        // four cells and is reported here. A bad line is skipped and the rest are still read.
        if (cells.size() != 5) {
            ADD_FAILURE() << "cases.tsv: not 5 cells: " << line;
            continue;
        }
        // Cells 3 and 4 are swapped into the struct's order: the shows text takes the fourth
        // member and the kind is converted last.
        cases.push_back({cells[0], cells[1], cells[2], cells[4], KindNamed(cells[3])});
    }
    return cases;
}

// What holds for any reply: every evidence line stands in the reply as it is, and every value
// has its line.
void ExpectEvidenceFromReply(const Record& record, const std::string& reply, const std::string& what) {
    // find searches the whole reply, so the evidence line must occur verbatim somewhere in it, at
    // any position.
    for (const auto& [path, evidence] : record.evidence) {
        EXPECT_NE(reply.find(evidence.line), std::string::npos) << what << ": " << path << " <- " << evidence.line;
    }
    // FlatRecord gives the path = value pairs the golden files write; each path needs an evidence
    // entry under the same key.
    for (const auto& [path, value] : FlatRecord(record)) {
        EXPECT_TRUE(record.evidence.count(path)) << what << ": " << path << " = " << value << " has no evidence";
    }
    // A verdict other than Unknown, or any verdict line, must quote the reply; an Unknown verdict
    // with an empty line means no verdict was given and is not checked.
    if (record.verdict != Verdict::Unknown || !record.verdictLine.empty()) {
        EXPECT_NE(reply.find(record.verdictLine), std::string::npos) << what << ": " << record.verdictLine;
    }
}

TEST(WhoisRecordReader, EachRegistryReplyReadsAsItsGoldenFile) {
    // With this environment variable set, each dump is written to its .expected file before the
    // comparison, so the run regenerates the golden files and passes.
    const bool update = std::getenv("TOVREL_UPDATE_GOLDEN") != nullptr;
    for (const auto& c : Cases()) {
        const std::string reply = FileText(kDir + "/" + c.name + ".reply");
        ASSERT_FALSE(reply.empty()) << c.name;
        const Record record = RecordFromWhoisReply(reply, c.server, c.asked, c.kind);
        const std::string dump = DumpRecord(record);
        // The temporary ofstream is closed at the end of this statement, so the read on the next
        // line sees the new content.
        if (update) std::ofstream(kDir + "/" + c.name + ".expected", std::ios::binary) << dump;
        EXPECT_EQ(dump, FileText(kDir + "/" + c.name + ".expected")) << c.name << ": " << c.shows;
        ExpectEvidenceFromReply(record, reply, c.name);
    }
}

TEST(WhoisRecordReader, EveryFormatInTheTableHasAReplyCase) {
    std::set<std::string> covered;
    // WhoisFormatFor maps each case's server to a format name. Every format in
    // whois_format::Formats() must be reached by at least one case, so a format added to the table
    // needs a reply file too.
    for (const auto& c : Cases()) covered.insert(std::string(WhoisFormatFor(c.server)));
    for (const auto& format : whois_format::Formats()) {
        EXPECT_TRUE(covered.count(std::string(format.name))) << "no case in cases.tsv for the format " << format.name;
    }
}

// A reply given inline, with the verdict and the exact verdict line it must yield; an empty
// verdict line means no line decided it.
struct VerdictCase {
    const char* shows;
    const char* server;
    const char* asked;
    ObjectKind kind;
    const char* reply;
    Verdict verdict;
    const char* verdictLine;
};

// With these IP and AS queries a not-found text stays Unknown, unlike the domain cases. Names in
// redemption or pending delete count as Registered, on their Domain Name line. A reply echoing a
// different name, a not-found text beside registration details, and an empty reply all stay
// Unknown. A rate-limit text is Throttled even from a server the table does not list.
const VerdictCase kVerdicts[] = {
    {"Verisign .com not found", "whois.verisign-grs.com", "unused-name-4821.com", ObjectKind::Domain,
     "No match for \"UNUSED-NAME-4821.COM\".\r\n>>> Last update of whois database: 2026-01-15T10:20:30Z <<<\r\n",
     Verdict::Available, "No match for \"UNUSED-NAME-4821.COM\"."},
    {"PIR .org not found", "whois.pir.org", "unused-name-4821.org", ObjectKind::Domain,
     "Domain not found.\r\n>>> Last update of WHOIS database: 2026-01-15T10:20:30Z <<<\r\n",
     Verdict::Available, "Domain not found."},
    {"PIR rate limit", "whois.pir.org", "example.org", ObjectKind::Domain,
     "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n", Verdict::Throttled,
     "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS"},
    {"new gTLD registry not found", "whois.nic.example", "unused.example", ObjectKind::Domain,
     "The queried object does not exist: DOMAIN NOT FOUND\n", Verdict::Available,
     "The queried object does not exist: DOMAIN NOT FOUND"},
    {"gTLD reserved name", "whois.nic.example", "nic.example", ObjectKind::Domain,
     "Reserved by Registry\n", Verdict::Reserved, "Reserved by Registry"},
    {"JPRS not found", "whois.jprs.jp", "unused-name.jp", ObjectKind::Domain,
     "[ JPRS database provides information on network administration. Its use is    ]\n"
     "[ restricted to network administration purposes.                            ]\n\nNo match!!\n\n"
     "JP ドメイン名の登録情報は以下で検索できます。\n",
     Verdict::Available, "No match!!"},
    {"DENIC free", "whois.denic.de", "unused-name.de", ObjectKind::Domain,
     "Domain: unused-name.de\nStatus: free\n", Verdict::Available, "Status: free"},
    {"DENIC access limit", "whois.denic.de", "example.de", ObjectKind::Domain,
     "Error: 55000000002 Connection refused; access control limit reached.\n", Verdict::Throttled,
     "Error: 55000000002 Connection refused; access control limit reached."},
    {"Nominet not registered", "whois.nic.uk", "unused-name.co.uk", ObjectKind::Domain,
     "\n    No match for \"unused-name.co.uk\".\n\n    This domain name has not been registered.\n",
     Verdict::Available, "No match for \"unused-name.co.uk\"."},
    {"AFNIC not found", "whois.nic.fr", "unused-name.fr", ObjectKind::Domain,
     "%%\n%% This is the AFNIC Whois server.\n%%\n\n%% NOT FOUND\n", Verdict::Available, "%% NOT FOUND"},
    {"SIDN free", "whois.domain-registry.nl", "unused-name.nl", ObjectKind::Domain,
     "unused-name.nl is free\n", Verdict::Available, "unused-name.nl is free"},
    {"EURid available", "whois.eu", "unused-name.eu", ObjectKind::Domain,
     "% The WHOIS service offered by EURid ...\n\nDomain: unused-name.eu\nStatus: AVAILABLE\n",
     Verdict::Available, "Status: AVAILABLE"},
    {".it available with padded columns", "whois.nic.it", "unused-name.it", ObjectKind::Domain,
     "Domain:             unused-name.it\nStatus:             AVAILABLE\n", Verdict::Available,
     "Status:             AVAILABLE"},
    {".it not assignable", "whois.nic.it", "comune.it", ObjectKind::Domain,
     "Domain:             comune.it\nStatus:             UNASSIGNABLE\n", Verdict::Reserved,
     "Status:             UNASSIGNABLE"},
    {"TCI .ru not found", "whois.tcinet.ru", "unused-name.ru", ObjectKind::Domain,
     "% TCI Whois Service. Terms of use:\n\nNo entries found for the selected source(s).\n",
     Verdict::Available, "No entries found for the selected source(s)."},
    {"CZ.NIC not found", "whois.nic.cz", "unused-name.cz", ObjectKind::Domain,
     "%  (c) 2006-2026 CZ.NIC, z.s.p.o.\n\n%ERROR:101: no entries found\n", Verdict::Available,
     "%ERROR:101: no entries found"},
    {"RIPE access denied", "whois.ripe.net", "192.0.2.1", ObjectKind::Ip,
     "%ERROR:201: access denied for 198.51.100.7\n%\n% Queries from your IP address have passed the daily limit of controlled objects.\n",
     Verdict::Throttled, "%ERROR:201: access denied for 198.51.100.7"},
    {"RIPE address without a record is unknown", "whois.ripe.net", "192.0.2.1", ObjectKind::Ip,
     "% This is the RIPE Database query service.\n\n%ERROR:101: no entries found\n%\n% No entries found in source RIPE.\n",
     Verdict::Unknown, "%ERROR:101: no entries found"},
    {"ARIN AS number without a record is unknown", "whois.arin.net", "AS4294967294", ObjectKind::Asn,
     "#\n# ARIN WHOIS data and services are subject to the Terms of Use\n#\n\nNo match found for a + AS4294967294.\n",
     Verdict::Unknown, "No match found for a + AS4294967294."},
    {"a name in redemption is registered", "whois.verisign-grs.com", "lapsed-name.com", ObjectKind::Domain,
     "   Domain Name: LAPSED-NAME.COM\r\n   Domain Status: redemptionPeriod https://icann.org/epp#redemptionPeriod\r\n",
     Verdict::Registered, "Domain Name: LAPSED-NAME.COM"},
    {"a name pending delete is registered", "whois.pir.org", "lapsed-name.org", ObjectKind::Domain,
     "Domain Name: lapsed-name.org\nDomain Status: pendingDelete https://icann.org/epp#pendingDelete\n",
     Verdict::Registered, "Domain Name: lapsed-name.org"},
    {"a reply about another name is no record", "whois.verisign-grs.com", "example.com", ObjectKind::Domain,
     "   Domain Name: EXAMPLE.NET\r\n", Verdict::Unknown, ""},
    {"a not-found text beside a registration is no proof of availability", "whois.unlisted.example",
     "example.example", ObjectKind::Domain,
     "Domain Name: example.example\nCreation Date: 2019-01-15\nNOT FOUND in the reserved names list\n",
     Verdict::Unknown, ""},
    {"a rate limit from an unknown server", "whois.unlisted.example", "example.example", ObjectKind::Domain,
     "Too many requests, try again later\n", Verdict::Throttled, "Too many requests, try again later"},
    {"an empty reply", "whois.verisign-grs.com", "example.com", ObjectKind::Domain, "", Verdict::Unknown, ""},
};

// Each case is checked for its verdict, its exact verdict line, and the evidence rules that hold
// for every reply.
TEST(WhoisRecordReader, DecidesVerdictsOnTheRegistriesOwnTexts) {
    for (const auto& c : kVerdicts) {
        const Record record = RecordFromWhoisReply(c.reply, c.server, c.asked, c.kind);
        EXPECT_EQ(record.verdict, c.verdict) << c.shows;
        EXPECT_EQ(record.verdictLine, c.verdictLine) << c.shows;
        ExpectEvidenceFromReply(record, c.reply, c.shows);
    }
}

// The shapes registries write, read by the generic reader from a server no table names: each
// case gives the fields it must read (path = value, as the golden files write them).
struct ShapeCase {
    const char* shows;
    const char* server;
    const char* asked;
    const char* reply;
    Verdict verdict;
    // Only these paths are checked; the record may hold more fields than are listed.
    std::vector<std::pair<std::string, std::string>> fields;
};

// The table is built on the first call and kept in a function-local static that later calls share.
const std::vector<ShapeCase>& ShapeCases() {
    // All cases but the last come from servers the format table does not name, so the generic
    // reader must handle them. Labels are read in any case, with dotted leaders, TABs or blanks,
    // in brackets, or with values on the lines below. Name servers are lower-cased, lose a final
    // dot and are kept once, and comma lists are split. Lines in a contact or registrar object, or
    // a registrant's date, do not fill domain fields.
    static const std::vector<ShapeCase> cases = {
        {"no blank after the colon, labels in any case", "whois.unlisted.example", "example.example",
         "domain name:example.example\nNAME SERVER:ns1.example.net\nDNSSEC:Y\ncreation date:2020-01-02\n",
         Verdict::Registered,
         {{"domain.name", "example.example"}, {"domain.name_servers.0", "ns1.example.net"},
          {"domain.created", "2020-01-02"}}},
        {"dotted leaders and a blank before the colon", "whois.unlisted.example", "example.example",
         "Domain Name............: example.example\nExpiration Date : 2027-05-14\nnserver.........: ns1.example.net [OK]\n",
         Verdict::Registered, {{"domain.expires", "2027-05-14"}, {"domain.name_servers.0", "ns1.example.net"}}},
        {"labels without a colon before a TAB or blanks", "whois.unlisted.example", "example.example",
         "Domain name\texample.example\nRegistrar\tExample Registrar Ltd\nName Server    ns1.example.net\n",
         Verdict::Registered,
         {{"registrar.name", "Example Registrar Ltd"}, {"domain.name_servers.0", "ns1.example.net"}}},
        {"values on the lines below a heading, after a blank line too", "whois.unlisted.example", "example.example",
         "Domain Name:\n    example.example\n\nName Servers Information:\n\nNS1.EXAMPLE.NET\nNS2.EXAMPLE.NET\n\n"
         "Registrar:\n    Example Registrar Ltd (https://registrar.example)\n",
         Verdict::Registered,
         {{"domain.name", "example.example"}, {"domain.name_servers.1", "ns2.example.net"},
          {"registrar.name", "Example Registrar Ltd"}, {"registrar.url", "https://registrar.example"}}},
        {"[label] value and Label:: value", "whois.unlisted.example", "example.example",
         "[Domain Name]   example.example\nRegistry WHOIS Server:: whois.example\n[Name Server]   ns1.example.net\n",
         Verdict::Registered, {{"domain.name_servers.0", "ns1.example.net"}}},
        {"dates on lines without a colon", "whois.unlisted.example", "example.example",
         "Domain Name: example.example\n   Record expires on 2027-05-14\n   Record created on 2012-05-14\n",
         Verdict::Registered, {{"domain.created", "2012-05-14"}, {"domain.expires", "2027-05-14"}}},
        {"several states on one line, repeated name servers kept once", "whois.unlisted.example", "example.example",
         "Domain Name: example.example\nDomain Status: Active, clientTransferProhibited\n"
         "Name Server: ns1.example.net\nName Server: NS1.EXAMPLE.NET.\n",
         Verdict::Registered,
         {{"domain.status.0", "active"}, {"domain.status.1", "clientTransferProhibited"},
          {"domain.name_servers.0", "ns1.example.net"}}},
        {"the registrar's name before its tag", "whois.unlisted.example", "example.example",
         "Domain Name: example.example\nRegistrar: Example Registrar Ltd [Tag = EXAMPLE]\n", Verdict::Registered,
         {{"registrar.name", "Example Registrar Ltd"}}},
        {"later objects: contact and registrar lines are not the domain's", "whois.unlisted.example", "example.example",
         "domain:     example.example\nholder-c:   EX1-TEST\nnserver:    ns1.example.net\nstatus:     ok\n\n"
         "registrar:  ex.registrar\norganization: Example Registrar Ltd\n\n"
         "nic-hdl:    EX1-TEST\nperson:     Erika Example\nstatus:     linked\ncreated:    2001-01-01\n",
         Verdict::Registered,
         {{"domain.status.0", "ok"}, {"registrar.name", "Example Registrar Ltd"},
          {"contacts.0.handle", "EX1-TEST"}, {"contacts.0.name", "Erika Example"}}},
        {"a U-label's A-label is the name", "whois.unlisted.example", "xn--exmpel-cua.se",
         "domain: exämpel.se\nascii: xn--exmpel-cua.se\nCreation Date: 2012-05-14\n", Verdict::Registered,
         {{"domain.name", "xn--exmpel-cua.se"}, {"domain.unicode_name", "exämpel.se"}}},
        {"a JPRS reply from a server the table does not know", "127.0.0.1", "example.jp",
         "[ JPRS database provides information on network administration. ]\nDomain Information:\n"
         "[Domain Name]                   EXAMPLE.JP\n[Expires on]                    2027/04/30\n",
         Verdict::Registered, {{"domain.expires", "2027-04-30"}}},
        {"a known label as a heading with its one value below", "whois.unlisted.example", "example.example",
         "Domain Name:\n    example.example\n\nCreation date:\n    2012-05-14\nExpiry date:\n    2027-05-14\n\n"
         "DNS servers:\n  ns1.example.net\n  ns2.example.net\n",
         Verdict::Registered,
         {{"domain.created", "2012-05-14"}, {"domain.expires", "2027-05-14"}, {"domain.name_servers.1", "ns2.example.net"}}},
        {"name servers on one line, comma-separated", "whois.unlisted.example", "example.example",
         "Domain Name: example.example\nName Servers: ns1.example.net, NS2.EXAMPLE.NET.\n", Verdict::Registered,
         {{"domain.name_servers.0", "ns1.example.net"}, {"domain.name_servers.1", "ns2.example.net"}}},
        {"words within labels no row reads; a registrant's date is not the domain's", "whois.unlisted.example",
         "example.example",
         "Domain Name: example.example\nRegistrant Creation Date: 1999-01-01\nDomain Create Date: 2012-05-14\n"
         "Domain Expiration Date: 2027-05-14\nRegistered through: Example Registrar Ltd\n",
         Verdict::Registered,
         {{"domain.created", "2012-05-14"}, {"domain.expires", "2027-05-14"}, {"registrar.name", "Example Registrar Ltd"}}},
        {"the registrar's name outweighs its handle", "whois.unlisted.example", "example.example",
         "Domain: example.example\nRegistrar: EXR-123\nRegistrar Name: Example Registrar Ltd\nCreated: 2012-05-14\n",
         Verdict::Registered, {{"registrar.name", "Example Registrar Ltd"}}},
        {"a contact object before the domain's: its created is not the domain's", "whois.unlisted.example",
         "example.example",
         "nic-hdl:    EXH1-TEST\nperson:     Erika Example\ncreated:    1999-01-01\n\n"
         "domain:     example.example\nholder-c:   EXH1-TEST\ncreated:    2012-05-14\nnserver:    ns1.example.net\n",
         Verdict::Registered, {{"domain.created", "2012-05-14"}, {"contacts.0.name", "Erika Example"}}},
        {"a JPRS attribute-type reply with no banner: its [label] lines choose the layout", "127.0.0.1",
         "example.ac.jp",
         "a. [ドメイン名]                 EXAMPLE.AC.JP\nf. [組織名]                     例示大学\n"
         "p. [ネームサーバ]               ns1.example.net\n[状態]                          Connected (2027/03/31)\n"
         "[最終更新]                      2026/04/01 01:04:10 (JST)\n",
         Verdict::Registered,
         {{"domain.expires", "2027-03-31"}, {"domain.status.0", "connected"}, {"domain.updated", "2026-03-31T16:04:10Z"},
          {"contacts.0.organization", "例示大学"}}},
        {"the IANA banner outweighs the table's registry", "whois.jprs.jp", "jp",
         "% IANA WHOIS server\n% This query returned 1 object\n\ndomain:       JP\n\nstatus:       ACTIVE\ncreated:      1986-08-05\n",
         Verdict::Registered, {{"domain.name", "jp"}, {"domain.created", "1986-08-05"}}},
    };
    return cases;
}

TEST(WhoisRecordReader, ReadsTheShapesRegistriesUseWhateverTheServer) {
    // Every case is read as a domain, and each listed field is compared; the message gives the
    // value found or (none).
    for (const auto& c : ShapeCases()) {
        const Record record = RecordFromWhoisReply(c.reply, c.server, c.asked, ObjectKind::Domain);
        EXPECT_EQ(record.verdict, c.verdict) << c.shows;
        const auto flat = FlatRecord(record);
        for (const auto& [path, value] : c.fields) {
            auto it = flat.find(path);
            // it is tested against end() before it->second is read, since EXPECT_TRUE does not
            // stop the test.
            EXPECT_TRUE(it != flat.end() && it->second == value)
                << c.shows << ": " << path << " = " << (it == flat.end() ? "(none)" : it->second) << ", not " << value;
        }
        ExpectEvidenceFromReply(record, c.reply, c.shows);
    }
}

// A not-found or reserved state written by the registry decides the verdict even beside an echo of
// the name. The same words inside a registrant's value do not. Available is never given beside
// registration details such as a name server, and an echo of the name alone is no registration.
const VerdictCase kTrustedVerdicts[] = {
    {"an echo of the name with a not-found state", "whois.unlisted.example", "x.ai", ObjectKind::Domain,
     "Domain Name: x.ai\nDomain Status: No Object Found\n", Verdict::Available, "Domain Status: No Object Found"},
    {"an echo of the name alone is no registration", "whois.unlisted.example", "example.example", ObjectKind::Domain,
     "Domain Name: example.example\n", Verdict::Unknown, ""},
    {"a not-found text on a comment line", "whois.unlisted.example", "example.example", ObjectKind::Domain,
     "% Information related to 'example.example'\n\n%ERROR:101: no entries found\n", Verdict::Available,
     "%ERROR:101: no entries found"},
    {"a phrase inside a registrant's name is no verdict", "whois.unlisted.example", "example.example",
     ObjectKind::Domain,
     "Domain Name: example.example\nRegistrant Name: ACME is reserved and not available for registration\n"
     "Creation Date: 2020-01-02\n",
     Verdict::Registered, "Domain Name: example.example"},
    {"a not-found phrase as a registrant's name is no verdict", "whois.unlisted.example", "example.example",
     ObjectKind::Domain, "Domain Name: example.example\nRegistrant:\n    No match for you Ltd\nCreation Date: 2020-01-02\n",
     Verdict::Registered, "Domain Name: example.example"},
    {"never available beside a registration's details", "whois.unlisted.example", "example.example",
     ObjectKind::Domain, "Domain Name: example.example\nName Server: ns1.example.net\nNo entries found\n",
     Verdict::Unknown, ""},
    {"a reserved state with a full record", "whois.unlisted.example", "example.example", ObjectKind::Domain,
     "Domain Name: example.example\nStatus: RESERVED\nName Server: ns1.example.net\n", Verdict::Reserved,
     "Status: RESERVED"},
    {"a phrase in an unknown label's value is no verdict", "whois.unlisted.example", "example.example",
     ObjectKind::Domain,
     "Domain Name: example.example\nRegistrant: ACME is reserved and not available for registration\n"
     "Name Server: ns1.example.net\n",
     Verdict::Registered, "Domain Name: example.example"},
    {"a state that says not registered beside an echo", "whois.unlisted.example", "example.example",
     ObjectKind::Domain, "Domain Name: example.example\nStatus: not registered\n", Verdict::Available,
     "Status: not registered"},
    {"a refusal is no not-found", "whois.unlisted.example", "example.example", ObjectKind::Domain,
     "Requests of this client are not permitted. Please use the web page.\n", Verdict::Throttled,
     "Requests of this client are not permitted. Please use the web page."},
};

// Under a heading that names the registrar or a contact, generic labels give no domain field.
TEST(WhoisRecordReader, AHeadingOfAnotherObjectKeepsItsLinesFromTheDomain) {
    // The unindented Registrar line with no colon acts as a heading, and the indented Name, DNSSEC
    // and Created lines below it belong to the registrar.
    const char* reply = "Domain: example.example\nCreated: 2012-05-14\n\nRegistrar\n  Name: Example Registrar Ltd\n"
                        "  DNSSEC: yes\n  Created: 2001-01-01\n";
    const Record record = RecordFromWhoisReply(reply, "whois.unlisted.example", "example.example", ObjectKind::Domain);
    ASSERT_TRUE(record.domain);
    // The domain keeps its own Created value; the registrar's later one must not replace it.
    EXPECT_EQ(record.domain->created, "2012-05-14");
    // DNSSEC appears only under the registrar heading, so the domain has no value for it.
    EXPECT_FALSE(record.domain->dnssec.has_value());
    ExpectEvidenceFromReply(record, reply, "registrar heading");
}

TEST(WhoisRecordReader, DecidesVerdictsOnlyWhereTheRegistryWritesThem) {
    for (const auto& c : kTrustedVerdicts) {
        const Record record = RecordFromWhoisReply(c.reply, c.server, c.asked, c.kind);
        EXPECT_EQ(record.verdict, c.verdict) << c.shows;
        EXPECT_EQ(record.verdictLine, c.verdictLine) << c.shows;
        ExpectEvidenceFromReply(record, c.reply, c.shows);
    }
}

// A reply of 100,000 distinct name servers and states is read in one pass: this ran for tens of
// seconds when each value was compared with all before it. The time is measured in bench/.
TEST(WhoisRecordReader, AHundredThousandLinesAreReadInOnePass) {
    std::string reply = "Domain Name: example.com\r\n";
    constexpr int kLines = 100000;
    // Each pass adds one name server and one state with a unique number, so none may be dropped as
    // a repeat, and both lists must reach 50,000.
    for (int i = 0; i < kLines / 2; ++i) {
        reply += "Name Server: ns" + std::to_string(i) + ".example.net\r\n";
        reply += "Domain Status: state" + std::to_string(i) + "\r\n";
    }
    const Record record = RecordFromWhoisReply(reply, "whois.verisign-grs.com", "example.com", ObjectKind::Domain);
    ASSERT_TRUE(record.domain);
    EXPECT_EQ(record.domain->nameServers.size(), std::size_t(kLines / 2));
    EXPECT_EQ(record.domain->status.size(), std::size_t(kLines / 2));
    EXPECT_EQ(record.verdict, Verdict::Registered);
}

// The banner, the dashed rule and the unknown label are passed over without notes, while the known
// labels still fill the record. The time in UTC becomes 12:00:00Z, and the name server is
// lower-cased with its final dot removed.
TEST(WhoisRecordReader, AReplyThatFitsNoLayoutGivesWhatTheGenericReaderFinds) {
    const std::string reply =
        "Welcome to the example registry\n"
        "-------------------------------\n"
        "Domain Name: example.example\n"
        "Expires On: 2027-05-06 12:00:00 UTC\n"
        "Some Private Label: something\n"
        "Nameserver: NS1.EXAMPLE.NET.\n";
    const Record record = RecordFromWhoisReply(reply, "whois.unlisted.example", "example.example", ObjectKind::Domain);
    EXPECT_EQ(record.verdict, Verdict::Registered);
    ASSERT_TRUE(record.domain);
    EXPECT_EQ(record.domain->expires, "2027-05-06T12:00:00Z");
    EXPECT_EQ(record.domain->nameServers, std::vector<std::string>{"ns1.example.net"});
    EXPECT_TRUE(record.notes.empty()) << "the generic reader does not list labels it does not know";

    // Text with no label and no phrase yields neither a verdict nor a domain object.
    const Record prose = RecordFromWhoisReply("Thank you for your query.\nPlease come again.\n",
                                              "whois.unlisted.example", "example.example", ObjectKind::Domain);
    EXPECT_EQ(prose.verdict, Verdict::Unknown);
    EXPECT_FALSE(prose.domain);
}

// For a server whose layout the table knows, lines the layout cannot read are listed in the notes.
// The first note names the line and the last says the layout may have changed, and the verdict
// stays Unknown.
TEST(WhoisRecordReader, AKnownLayoutThatDriftedSaysSoInTheNotes) {
    const Record record = RecordFromWhoisReply("Domain-Label-Renamed: example.com\nSomething Else: x\n",
                                               "whois.verisign-grs.com", "example.com", ObjectKind::Domain);
    EXPECT_EQ(record.verdict, Verdict::Unknown);
    ASSERT_FALSE(record.notes.empty());
    EXPECT_NE(record.notes.front().find("unrecognised line: Domain-Label-Renamed: example.com"), std::string::npos);
    EXPECT_NE(record.notes.back().find("may have changed"), std::string::npos);
}

TEST(WhoisRecordReader, RandomBytesGiveNoCrashAndNoInventedField) {
    // A fixed seed makes the 400 replies the same on every run.
    unsigned seed = 12345;
    // Each call advances the seed and returns bits 16 to 23, a value from 0 to 255; the comma
    // operator does both in one expression.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xff; };
    const std::vector<Case> cases = Cases();
    const char* servers[] = {"whois.verisign-grs.com", "whois.jprs.jp", "whois.nic.uk", "whois.ripe.net", "unknown"};
    for (int n = 0; n < 400; ++n) {
        std::string reply;
        // Even runs build a reply from scratch; odd runs alter a real reply file.
        if (n % 2 == 0) {
            // The length is drawn once, 0 to 2040 bytes.
            for (int i = 0, length = int(next() * 8); i < length; ++i) {
                unsigned b = next();
                // The tests run in order, so a byte divisible by 7 becomes a newline even when 11
                // or 13 also divides it. The extra newlines, colons and brackets make line, label
                // and [label] shapes likely.
                reply += b % 7 == 0 ? '\n' : b % 11 == 0 ? ':' : b % 13 == 0 ? '[' : char(b);
            }
        } else {
            // A real reply with bytes changed, lines cut and joined.
            const Case& c = cases[n % cases.size()];
            reply = FileText(kDir + "/" + c.name + ".reply");
            // Up to twelve positions, each a 16-bit index from two random bytes reduced modulo the
            // size, get a random byte; the emptiness check keeps the modulo away from zero.
            for (int i = 0; i < 12 && !reply.empty(); ++i) reply[(next() << 8 | next()) % reply.size()] = char(next());
        }
        // n % 4 gives the enum values 0 to 3 and n % 5 picks a server, so over the run all 20 kind
        // and server pairs occur, including a server no table names.
        const ObjectKind kind = static_cast<ObjectKind>(n % 4);
        const Record record = RecordFromWhoisReply(reply, servers[n % 5], "example.com", kind);
        // Only the evidence rules are checked: whatever is read must quote the reply, so no field
        // is invented from noise, and a crash fails the run.
        ExpectEvidenceFromReply(record, reply, "random reply " + std::to_string(n));
    }
}

}  // namespace
