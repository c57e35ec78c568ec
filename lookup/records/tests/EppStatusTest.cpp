#include "EppStatus.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    const char* shows;
    const char* written;
    const char* expected;
};

const StatusCase kCases[] = {
    {"ICANN gTLD line with its URL", "clientTransferProhibited https://icann.org/epp#clientTransferProhibited", "clientTransferProhibited"},
    {"RDAP words", "client transfer prohibited", "clientTransferProhibited"},
    {"upper case with hyphens", "SERVER-HOLD", "serverHold"},
    {"underscores", "pending_delete", "pendingDelete"},
    {"redemption in RDAP words", "redemption period", "redemptionPeriod"},
    {"URL in parentheses", "autoRenewPeriod (https://icann.org/epp#autoRenewPeriod)", "autoRenewPeriod"},
    {"ok stays ok", "OK", "ok"},
    {"RDAP active stays active", "active", "active"},
    {"RDAP inactive", "Inactive", "inactive"},
    {"a state in parentheses", "(pending delete)", "pendingDelete"},
    {"an EPP state with a remark (.ee)", "ok (paid and in zone)", "ok"},
    {"other states as written (.jp)", "Connected (2027/03/31)", "Connected (2027/03/31)"},
    {"other states as written (DENIC)", "connect", "connect"},
    {"other states trimmed, URL dropped", "  Registered until expiry date. https://example.net/x ", "Registered until expiry date."},
    {"a word that only contains a name", "not clientHold", "not clientHold"},
};

TEST(EppStatusName, MapsEachWrittenForm) {
    for (const auto& c : kCases) {
        EXPECT_EQ(EppStatusName(c.written), c.expected) << c.shows;
    }
}

}  // namespace

namespace {

struct NormalCase {
    const char* registry;
    const char* written;
    const char* word;
    const char* date;
};

// One row per sheet's vocabulary, and the spellings of one EPP state.
const NormalCase kNormalCases[] = {
    {"EPP name", "clientTransferProhibited", "clientTransferProhibited", ""},
    {"RDAP words", "client transfer prohibited", "clientTransferProhibited", ""},
    {"upper case, hyphens", "CLIENT-TRANSFER-PROHIBITED", "clientTransferProhibited", ""},
    {"ICANN layout with its URL", "clientTransferProhibited https://icann.org/epp#clientTransferProhibited", "clientTransferProhibited", ""},
    {"URL in capitals", "clientHold HTTPS://ICANN.ORG/epp#clientHold", "clientHold", ""},
    {"prose with a URL after it", "Registered until expiry date. https://example.net/x", "registered", ""},
    {"two blanks before the URL", "clientTransferProhibited  https://icann.org/epp#clientTransferProhibited", "clientTransferProhibited", ""},
    {"URL in parentheses", "clientUpdateProhibited (https://www.icann.org/epp#clientUpdateProhibited)", "clientUpdateProhibited", ""},
    {"CoCCA lock remark twice", "serverUpdateProhibited (Secured by CoCCA Premium Registry Lock) https://icann.org/epp#serverUpdateProhibited (Secured by CoCCA Premium Registry Lock)", "serverUpdateProhibited", ""},
    {"Nominet prose", "Registered until expiry date.", "registered", ""},
    {"Nominet prose without its stop", "Registered until expiry date", "registered", ""},
    {"Nominet renewal", "Renewal required.", "registered", ""},
    {"Channel Isles prose", "Transfer Prohibited by Registrar", "clientTransferProhibited", ""},
    {"Channel Isles by Registry", "Delete Prohibited by Registry", "serverDeleteProhibited", ""},
    {"Channel Isles registration status", "Registered until cancelled", "registered", ""},
    {"Channel Isles Active", "Active", "active", ""},
    {"JPRS attribute-type with its expiry", "Connected (2027/03/31)", "connected", "2027-03-31"},
    {"JPRS lock", "AgentChangeLocked", "agentchangelocked", ""},
    {"JPRS to be suspended", "To be suspended", "to be suspended", ""},
    {"JPRS reserved", "Reserved", "reserved", ""},
    {"KazNIC remark", "ok - Normal state.", "ok", ""},
    {"KazNIC continuation", "clientDeleteProhibited -", "clientDeleteProhibited", ""},
    {"RNIDS URL", "Active https://www.rnids.rs/en/domain-name-status-codes#Active", "active", ""},
    {"AFNIC", "ACTIVE", "active", ""},
    {"Traficom", "Registered", "registered", ""},
    {".it compound", "inactive/dnsHold", "inactive/dnshold", ""},
    {".it compound of EPP names", "pendingDelete/redemptionPeriod", "pendingDelete/redemptionPeriod", ""},
    {".it available", "AVAILABLE", "available", ""},
    {".it unassignable", "UNASSIGNABLE", "unassignable", ""},
    {"CoCCA not found", "No Object Found", "no object found", ""},
    {".nz query status", "220 Available", "available", ""},
    {".ro without a prefix", "UpdateProhibited", "updateprohibited", ""},
    {"unknown word kept in lower case", "Sponsoring Registrar Change Forbidden", "sponsoring registrar change forbidden", ""},
    {"a remark that is not a date", "ok (paid and in zone)", "ok", ""},
    {"a state in parentheses", "(pending delete)", "pendingDelete", ""},
    {"a word that only contains a name", "not clientHold", "not clienthold", ""},
    {"nothing but a URL", "https://icann.org/epp", "", ""},
    {"empty", "   ", "", ""},
};

TEST(NormalizedStatus, GivesEachVocabularyInOneForm) {
    for (const auto& c : kNormalCases) {
        const StatusWord status = NormalizedStatus(c.written);
        EXPECT_EQ(status.word, c.word) << c.registry << ": " << c.written;
        EXPECT_EQ(status.date, c.date) << c.registry << ": " << c.written;
    }
}

struct SplitCase {
    const char* registry;
    const char* line;
    std::vector<std::string> words;
};

TEST(SplitStatuses, SplitsWhereTheSheetsSeparate) {
    const SplitCase cases[] = {
        {".rs comma and blank", "Active, clientTransferProhibited", {"active", "clientTransferProhibited"}},
        {".rs with URLs", "Active https://www.rnids.rs/x#Active, clientUpdateProhibited https://www.rnids.rs/x#clientUpdateProhibited",
         {"active", "clientUpdateProhibited"}},
        {".sk", "clientTransferProhibited, clientUpdateProhibited, clientDeleteProhibited",
         {"clientTransferProhibited", "clientUpdateProhibited", "clientDeleteProhibited"}},
        {".tw comma, no blank", "clientTransferProhibited,clientDeleteProhibited", {"clientTransferProhibited", "clientDeleteProhibited"}},
        {"blanks between EPP names", "clientDeleteProhibited clientTransferProhibited", {"clientDeleteProhibited", "clientTransferProhibited"}},
        {"spaced slash", "clientHold / serverHold", {"clientHold", "serverHold"}},
        {"one state of several words", "Transfer Prohibited by Registrar", {"clientTransferProhibited"}},
        {"RDAP words stay one", "client transfer prohibited", {"clientTransferProhibited"}},
        {".it compound stays one", "inactive/clientHold", {"inactive/clientHold"}},
        {"a comma in a remark stays", "ok (paid, in zone), clientHold", {"ok", "clientHold"}},
        {"repeats dropped", "ok, OK,  ok", {"ok"}},
        {"unknown words stay one", "Registered until further notice", {"registered until further notice"}},
        {"empty parts", ", ,", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        for (const auto& status : SplitStatuses(c.line)) words.push_back(status.word);
        EXPECT_EQ(words, c.words) << c.registry << ": " << c.line;
    }
    const auto jprs = SplitStatuses("Connected (2027/03/31)");
    ASSERT_EQ(jprs.size(), 1u);
    EXPECT_EQ(jprs[0].date, "2027-03-31");
}

TEST(MeaningOfStatus, TellsRegisteredReservedAvailableOrNothing) {
    struct Case {
        const char* word;
        StatusMeaning meaning;
    };
    const Case cases[] = {
        {"ok", StatusMeaning::Registered},
        {"clientTransferProhibited", StatusMeaning::Registered},
        {"pendingDelete", StatusMeaning::Registered},
        {"redemptionPeriod", StatusMeaning::Registered},
        {"active", StatusMeaning::Registered},
        {"registered", StatusMeaning::Registered},
        {"connected", StatusMeaning::Registered},
        {"agentchangelocked", StatusMeaning::Registered},
        {"inactive/dnshold", StatusMeaning::Registered},
        {"reserved", StatusMeaning::Reserved},
        {"RESERVED", StatusMeaning::Reserved},
        {"unassignable", StatusMeaning::Reserved},
        {"available", StatusMeaning::Available},
        {"free", StatusMeaning::Available},
        {"no object found", StatusMeaning::Available},
        {"Registered until expiry date.", StatusMeaning::Registered},
        {"sponsoring registrar change forbidden", StatusMeaning::None},
        {"not clienthold", StatusMeaning::None},
        {"", StatusMeaning::None},
    };
    for (const auto& c : cases) EXPECT_EQ(MeaningOfStatus(c.word), c.meaning) << c.word;
}

}  // namespace
