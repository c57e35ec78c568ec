#include "ReplyByBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CharsetDecoding.h"
#include "ExpectedCharsets.h"
#include "Readings.h"

namespace {

const std::string Fffd = "\xEF\xBF\xBD";

// "[ドメイン名] 例示.jp" and "[登録者名] 例示商店株式会社" in each Japanese code.
const std::string NameUtf8 = "[ドメイン名] 例示.jp\n[登録者名] 例示商店株式会社\n";
const std::string NameJis =
    "[\x1b$B%I%a%$%sL>\x1b(B] \x1b$BNc<(\x1b(B.jp\n"
    "[\x1b$BEPO?<TL>\x1b(B] \x1b$BNc<(>&E93t<02q<R\x1b(B\n";
const std::string NameEuc =
    "[\xa5\xc9\xa5\xe1\xa5\xa4\xa5\xf3\xcc\xbe] \xce\xe3\xbc\xa8.jp\n"
    "[\xc5\xd0\xcf\xbf\xbc\xd4\xcc\xbe] \xce\xe3\xbc\xa8\xbe\xa6\xc5\xb9\xb3\xf4\xbc\xb0\xb2\xf1\xbc\xd2\n";
const std::string NameShiftJis =
    "[\x83h\x83\x81\x83" "C\x83\x93\x96\xbc] \x97\xe1\x8e\xa6.jp\n"
    "[\x93o\x98^\x8e\xd2\x96\xbc] \x97\xe1\x8e\xa6\x8f\xa4\x93X\x8a\x94\x8e\xae\x89\xef\x8e\xd0\n";

struct Case {
    const char* what;
    const char* host;
    std::string reply;
    std::string shown;  // UTF-8
};

void ExpectShown(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + c.host);
        EXPECT_EQ(ReplyTextUtf8(c.reply, c.host), c.shown);
    }
}

// Whatever the table expects of the server, JIS escapes and plainly Japanese EUC-JP or
// Shift_JIS are read as what they are.
TEST(ReplyByBytes, JapaneseCodesAreReadAsThemselvesFromAnyServer) {
    std::vector<Case> cases;
    for (const char* host : {"whois.jprs.jp", "whois.nic.ad.jp", "whois.fi", "whois.kg",
                             "whois.denic.de", "127.0.0.1"}) {
        cases.push_back({"JIS", host, NameJis, NameUtf8});
        cases.push_back({"EUC-JP", host, NameEuc, NameUtf8});
        cases.push_back({"Shift_JIS", host, NameShiftJis, NameUtf8});
        cases.push_back({"UTF-8", host, NameUtf8, NameUtf8});
    }
    cases.push_back({"half-width katakana in JIS, no double-byte set", "whois.fi",
                     "Name: \x1b(I123\x1b(B\n", "Name: ｱｲｳ\n"});
    cases.push_back({"JIS whose escapes come in an ASCII reply", "whois.registro.br",
                     "Nome: \x1b$BF|K\\\x1b(B\n", "Nome: 日本\n"});
    ExpectShown(cases);
}

TEST(ReplyByBytes, ServersInDoubtAreReadAsTheyAnswerThisProgram) {
    ExpectShown({
        // .dk and RIPE send Latin-1 to a query without their UTF-8 option.
        {"Latin-1", "whois.dk-hostmaster.dk", "Name: S\xf8ren \xc6r\xf8\n", "Name: Søren Ærø\n"},
        {"Latin-1", "whois.punktum.dk", "Name: S\xf8ren\n", "Name: Søren\n"},
        {"Latin-1", "whois.ripe.net", "person: J\xf6rg M\xfcller\n", "person: Jörg Müller\n"},
        {"UTF-8 all the same", "whois.ripe.net", "person: Jörg Müller\n", "person: Jörg Müller\n"},
        {"Latin-1", "whois.apnic.net", "address: Z\xfcrich\n", "address: Zürich\n"},
        // Not valid UTF-8: the single-byte set the server used to answer in.
        {"Latin-1", "whois.dns.pt", "Nome: Jo\xe3o\n", "Nome: João\n"},
        {"Latin-1", "whois.nic.cl", "Nombre: Espa\xf1" "a\n", "Nombre: España\n"},
        {"Latin-1", "whois.cira.ca", "Name: Qu\xe9" "bec\n", "Name: Québec\n"},
        {"ISO-8859-9", "whois.nic.tr", "Adres: \xdei\xfeli\n", "Adres: Şişli\n"},
        {"CP1251", "whois.kg", "Name: \xcf\xf0\xe8\xe2\xe5\xf2\n", "Name: Привет\n"},
        {"UTF-8", "whois.kg", "Name: Привет\n", "Name: Привет\n"},
        {"Latin-1", "whois.fi", "Nimi: M\xe4kel\xe4\n", "Nimi: Mäkelä\n"},
        // A server that sends UTF-8 and has no other set keeps UTF-8, a bad byte as U+FFFD.
        {"a Latin-1 byte", "whois.denic.de", "Name: M\xfcller\n", "Name: M" + Fffd + "ller\n"},
        {"a Latin-1 byte", "whois.jprs.jp", "Name: M\xfcller\n", "Name: M" + Fffd + "ller\n"},
    });
}

const std::string LatinFitsShiftJis = "J\xe9r\xe9mie M\xfcller\n";
const std::string LatinFitsEuc = "nev: \xe1\xe9\xf6\xfc\n";

TEST(ReplyByBytes, TheServersSetDecidesWhereTheBytesLeaveItOpen) {
    ASSERT_TRUE(ReadAsShiftJis(LatinFitsShiftJis, 0).complete);
    ASSERT_TRUE(ReadAsEuc(LatinFitsEuc, 0).complete);
    ExpectShown({
        // One valid UTF-8 pair may be two Latin-1 letters; two are UTF-8.
        {"one pair from a Latin-1 server", "whois.fi", "Nimi: \xc3\xa9\n", "Nimi: Ã©\n"},
        {"one pair from a UTF-8 server", "whois.dns.pt", "Nome: \xc3\xa9\n", "Nome: é\n"},
        {"two pairs from a Latin-1 server", "whois.fi", "Nimi: \xc3\xa9\xc3\xa8\n", "Nimi: éè\n"},
        // EUC-JP kanji that are also valid UTF-8 are UTF-8 from the .jp registry.
        {"UTF-8 that fits EUC-JP", "whois.jprs.jp", "Address: \xc5\xb7\xc6\xb8\n", "Address: ŷƸ\n"},
        // Valid Shift_JIS by its bytes, but no Japanese: kanji of the second level, no kana.
        {"Latin-1 that fits Shift_JIS", "whois.fi", LatinFitsShiftJis, "Jérémie Müller\n"},
        {"Latin-1 that fits EUC-JP", "whois.nic.hu", LatinFitsEuc, "nev: áéöü\n"},
        // Latin-1's unprintable C1 bytes are Windows-1252's quotes.
        {"Windows-1252 quotes", "whois.fi", "\x93Oy\x94 Ab\n", "“Oy” Ab\n"},
        {"ASCII", "whois.kg", "Domain: example.kg\n", "Domain: example.kg\n"},
    });
}

TEST(ReplyByBytes, AReplysOwnDeclarationOutweighsTheTables) {
    ExpectShown({
        {"declared UTF-8, one pair", "whois.fi",
         "# This whois printout is printed with UTF-8 encoding.\nholder: Caf\xc3\xa9\n",
         "# This whois printout is printed with UTF-8 encoding.\nholder: Café\n"},
        {"declared after other lines", "whois.fi", "%\n# KOREAN(UTF8)\nName: \xc3\xa9\n",
         "%\n# KOREAN(UTF8)\nName: é\n"},
        // Inside a line it is no declaration.
        {"quoted", "whois.fi", "Note: # KOREAN(UTF8)\nName: \xc3\xa9\n",
         "Note: # KOREAN(UTF8)\nName: Ã©\n"},
    });
}

TEST(ReplyByBytes, ANamedCharsetAndTheSjisFormStayAsTheWindowReads) {
    EXPECT_EQ(ReplyTextUtf8("\xc5\xb7\xc6\xb8", "whois.jprs.jp", "EUC-JP"), "天童");
    EXPECT_EQ(ReplyTextUtf8("\xe9\xd7\xc1\xce", "whois.kg", "KOI8-R"), "Иван");
    // Japanese readings come back in the window's Shift_JIS, as its converters give them.
    const DisplayReply euc = DecodeReplyByBytes(NameEuc, "whois.fi");
    EXPECT_FALSE(euc.isUtf8);
    EXPECT_EQ(euc.text, NameShiftJis);
}

TEST(ExpectedServerCharset, DoubtsBeforeTheServerTable) {
    struct Case {
        const char* host;
        const char* sent;
        const char* otherwise;
    };
    const Case cases[] = {
        {"whois.ripe.net", "ISO-8859-1", "ISO-8859-1"},  // the table: UTF-8 on request
        {"WHOIS.DK-Hostmaster.dk.", "ISO-8859-1", "ISO-8859-1"},
        {"whois.dns.pt", "UTF-8", "ISO-8859-1"},
        {"whois.registro.br", "ISO-8859-1", "ISO-8859-1"},  // the server table alone
        {"whois.denic.de", "UTF-8", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const std::optional<ExpectedCharset> expected = ExpectedServerCharset(c.host);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(expected->sent, c.sent);
        EXPECT_EQ(expected->otherwise, c.otherwise);
    }
    EXPECT_FALSE(ExpectedServerCharset("whois.internic.net").has_value());
    EXPECT_FALSE(ExpectedServerCharset("127.0.0.1").has_value());
}

}  // namespace

namespace {

std::vector<std::vector<std::string>> DataLines(const std::string& file) {
    std::ifstream in(std::string(TOVREL_REPLY_DECODING_DATA) + "/" + file);
    EXPECT_TRUE(in.is_open()) << file;
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::stringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, '\t');) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// Every line of the two tables is read, and names a set iconv knows.
TEST(CharsetTables, EveryLineIsInForce) {
    const auto doubts = DataLines("whois-charsets-in-doubt.tsv");
    EXPECT_FALSE(doubts.empty());
    for (const auto& fields : doubts) {
        ASSERT_EQ(fields.size(), 3u);
        SCOPED_TRACE(fields[0]);
        EXPECT_TRUE(IsKnownCharset(fields[1]));
        EXPECT_TRUE(IsKnownCharset(fields[2]));
        const std::optional<ExpectedCharset> expected = ExpectedServerCharset(fields[0]);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(expected->sent, fields[1]);
        EXPECT_EQ(expected->otherwise, fields[2]);
    }
    const auto declarations = DataLines("reply-charset-declarations.tsv");
    EXPECT_FALSE(declarations.empty());
    for (const auto& fields : declarations) {
        ASSERT_EQ(fields.size(), 2u);
        SCOPED_TRACE(fields[1]);
        EXPECT_TRUE(IsKnownCharset(fields[0]));
        EXPECT_EQ(DeclaredCharset("Domain: example\n" + fields[1] + "\n"), fields[0]);
    }
}

}  // namespace

// Shift_JIS into UTF-8 reads as Windows reads it (the conversion unit's mapping); a pair of no
// character is one U+FFFD, its second byte not read as a character of its own.
TEST(ReplyByBytes, ShiftJisReadsAsWindowsWithOneReplacementAPair) {
    const std::string host = "whois.jprs.jp";
    const std::string sjis = "[\x83h\x83\x81\x83" "C\x83\x93\x96\xbc] ";  // [ドメイン名]: kana, as Japanese text has
    ExpectShown({
        {"the wave dash and the other Windows signs", host.c_str(),
         sjis + "\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\n", "[ドメイン名] ～∥－￠￡￢\n"},
        {"an unassigned pair, then ASCII", host.c_str(), sjis + "\x97\xe1\x85\x40" "A\n", "[ドメイン名] 例" + Fffd + "A\n"},
        {"the geta mark the reply holds", host.c_str(), sjis + "\x81\xac\n", "[ドメイン名] 〓\n"},
    });
}
