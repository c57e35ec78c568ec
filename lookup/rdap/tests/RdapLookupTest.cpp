// The RDAP client against a loopback HTTPS server with a certificate made for the test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <memory>

#include "BootstrapCache.h"
#include "HttpsTestServer.h"
#include "RdapLookup.h"
#include "RdapText.h"
#include "RegistrarIds.h"

namespace {

using Answer = HttpsTestServer::Answer;

constexpr const char* RdapType = "application/rdap+json";

// Builds a bootstrap registry with one service that maps the single entry to {{BASE}}/rdap/; the
// test server puts its own base URL in place of {{BASE}}. For example, Bootstrap("example") gives
// {"version": "1.0", "services": [[["example"], ["{{BASE}}/rdap/"]]]}, and a record for
// name.example is then asked at Base()/rdap/domain/name.example.
std::string Bootstrap(const std::string& entry) {
    return R"({"version": "1.0", "services": [[[")" + entry + R"("], ["{{BASE}}/rdap/"]]]})";
}

// A 200 answer with no extra headers, served with the RDAP media type so that the client takes it
// as a record.
Answer Record(std::string body) { return {200, std::move(body), {}, RdapType}; }

// Certificates are shared by the whole suite, while each test gets its own cache folder, so no
// test sees a bootstrap or registrar list that another test saved.
class RdapLookupTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        certificates_ = new TestFolder;
        good_ = TestCertificate::Make(certificates_->Path(), "good", "IP:127.0.0.1");
        wrong_ = TestCertificate::Make(certificates_->Path(), "wrong", "IP:127.0.0.2");
    }
    // The folder is held by pointer because it must outlive every test in the suite; deleting it
    // removes the certificate files.
    static void TearDownTestSuite() { delete certificates_; }

    // Points the client's bootstrap downloads at the test server's /bootstrap/ path and keeps its
    // cache inside this test's folder. Trusting the good certificate as an extra CA is what lets
    // the loopback HTTPS handshake succeed; tests that want a failure change this field.
    RdapSettings Settings(const HttpsTestServer& server) const {
        RdapSettings settings;
        settings.bootstrapBase = server.Base() + "/bootstrap/";
        settings.cacheFolder = cache_.Path() + "/tovrel-whois";
        settings.https.extraCaFile = good_.certificateFile;
        return settings;
    }

    static inline TestFolder* certificates_ = nullptr;
    static inline TestCertificate good_;
    static inline TestCertificate wrong_;
    // Fresh for each test, so every test starts with an empty bootstrap cache.
    TestFolder cache_;
};

TEST_F(RdapLookupTest, FindsADomainsServiceByBootstrapAndKeepsTheBootstrapForADay) {
    HttpsTestServer server(good_, {
        {"/bootstrap/dns.json", {{200, Bootstrap("example")}}},
        {"/rdap/domain/name.example", {Record(R"({"objectClassName": "domain", "ldhName": "name.example"})")}},
    });
    RdapSettings settings = Settings(server);

    // The query is given in mixed case, but the record URL is all lowercase: the name is
    // lowercased before the URL is built.
    RdapService service = FindRdapService(*ParseRdapQuery("Name.Example"), settings);
    ASSERT_EQ(service.status, RdapService::Status::Found) << service.error;
    EXPECT_EQ(service.recordUrl, server.Base() + "/rdap/domain/name.example");
    EXPECT_TRUE(service.notes.empty());

    RdapLookup lookup = LookUpRdap(service.recordUrl, settings);
    ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    // With one document the text has no "# url" heading; compare the two-document output further
    // on.
    EXPECT_EQ(RdapOutputText(lookup), "Domain Name: name.example\n");
    EXPECT_EQ(RdapOutputJson(lookup), R"({"objectClassName": "domain", "ldhName": "name.example"})" "\n");

    // The second lookup reads the saved copy; the record was asked with the RDAP media type.
    EXPECT_EQ(FindRdapService(*ParseRdapQuery("other.example"), settings).status, RdapService::Status::Found);
    // Only two requests reach the server, so the lookup of other.example used the bootstrap saved
    // by the first lookup. Each entry pairs the path with the media type that was asked: plain
    // JSON for the bootstrap and the RDAP type for the record.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{
        "/bootstrap/dns.json\tapplication/json", "/rdap/domain/name.example\tapplication/rdap+json"}));

    // A TLD missing from the cached bootstrap is asked twice; the second answer still gives
    // NoService with this message.
    FindRdapService(*ParseRdapQuery("nowhere.test"), settings);
    EXPECT_EQ(FindRdapService(*ParseRdapQuery("nowhere.test"), settings).error,
              "no RDAP service is known for nowhere.test");
}

TEST_F(RdapLookupTest, UsesAStaleBootstrapWithANoteWhenTheDownloadFails) {
    // The bootstrap path answers 200 the first time and 500 the second. AS2500 and AS2501 both
    // fall in the 2500-2599 range.
    HttpsTestServer server(good_, {
        {"/bootstrap/asn.json", {{200, Bootstrap("2500-2599")}, {500, "down"}}},
    });
    RdapSettings settings = Settings(server);
    ASSERT_EQ(FindRdapService(*ParseRdapQuery("AS2500"), settings).status, RdapService::Status::Found);

    // A day and an hour later.
    std::string copy = BootstrapCache(settings.cacheFolder).PathFor(settings.bootstrapBase + "asn.json");
    // 25 hours back, past the day a saved bootstrap is kept, so the next lookup tries to download
    // it again. utimensat sets both the access time and the modification time to that moment.
    std::time_t then = std::time(nullptr) - 25 * 60 * 60;
    timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0) << copy;

    // The refresh gets HTTP 500, so the stale copy is used anyway, and one note tells when the
    // copy was saved and why the download failed.
    RdapService service = FindRdapService(*ParseRdapQuery("AS2501"), settings);
    ASSERT_EQ(service.status, RdapService::Status::Found) << service.error;
    EXPECT_EQ(service.recordUrl, server.Base() + "/rdap/autnum/2501");
    ASSERT_EQ(service.notes.size(), 1u);
    EXPECT_NE(service.notes[0].find("using the RDAP bootstrap saved on "), std::string::npos) << service.notes[0];
    EXPECT_NE(service.notes[0].find("asn.json could not be downloaded: HTTP 500"), std::string::npos)
        << service.notes[0];
    // One successful download and one failed refresh; the record itself is never asked.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(RdapLookupTest, SaysSoWhenThereIsNeitherABootstrapNorACopy) {
    // A bound socket that does not listen: every connect to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    std::string base = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    // No extra CA is set, because no TLS handshake ever takes place.
    RdapSettings settings;
    settings.bootstrapBase = base;
    settings.cacheFolder = cache_.Path() + "/tovrel-whois";
    RdapService service = FindRdapService(*ParseRdapQuery("192.0.2.1"), settings);
    // The socket is closed only after the lookup, so the port stays taken, and refused, while the
    // lookup runs.
    close(fd);
    EXPECT_EQ(service.status, RdapService::Status::BootstrapUnavailable);
    // The error names the bootstrap URL and the download's cause, then says that there is no
    // cached copy to fall back on.
    EXPECT_TRUE(service.error.starts_with("cannot download the RDAP bootstrap " + base + "ipv4.json: "))
        << service.error;
    EXPECT_TRUE(service.error.ends_with("; and no copy of it is cached")) << service.error;

    // A plain-HTTP base is refused because of its scheme, before any connection matters. That is
    // why port 9 needs no listener here.
    settings.bootstrapBase = "http://127.0.0.1:9/";
    service = FindRdapService(*ParseRdapQuery("192.0.2.1"), settings);
    EXPECT_EQ(service.status, RdapService::Status::BootstrapUnavailable);
    EXPECT_NE(service.error.find("\"http\" not supported"), std::string::npos) << service.error;
}

TEST_F(RdapLookupTest, NamesACorruptCopyWhenTheDownloadFails) {
    // Each of the two loop passes asks the bootstrap once, and both asks get 500.
    HttpsTestServer server(good_, {{"/bootstrap/asn.json", {{500, "down"}, {500, "down"}}}});
    RdapSettings settings = Settings(server);
    const std::string url = settings.bootstrapBase + "asn.json";
    const BootstrapCache cache(settings.cacheFolder);
    // Write puts a copy in the cache so that PathFor names a file that truncate can resize.
    ASSERT_TRUE(cache.Write(url, "placeholder"));
    const std::string path = cache.PathFor(url);

    struct Case {
        const char* what;
        off_t size;  // a file of this size, all NUL bytes, in place of the copy
    };
    // A copy far past any registry's size is never read: a sparse file of 3 GiB costs nothing.
    for (const Case& c : {Case{"not a registry", 100}, Case{"three gibibytes", off_t(3) << 30}}) {
        // truncate sets the file's size and fills any growth with zero bytes without writing them,
        // so the 3 GiB case takes no disk space. The second pass grows the file that the first
        // pass left.
        ASSERT_EQ(truncate(path.c_str(), c.size), 0) << c.what;
        std::optional<BootstrapCache::Copy> copy = cache.Read(url);
        ASSERT_TRUE(copy) << c.what;
        // Read still returns a copy when the file is huge, but with empty text. The 100-byte file
        // is read in full. The 1000 used here only falls between the two sizes.
        EXPECT_EQ(copy->text.size(), c.size > 1000 ? 0u : static_cast<std::size_t>(c.size)) << c.what;

        // The copy was written just now but is not a registry, so a download is tried. The error
        // then carries both the HTTP 500 and the path of the corrupt copy.
        RdapService service = FindRdapService(*ParseRdapQuery("AS2500"), settings);
        EXPECT_EQ(service.status, RdapService::Status::BootstrapUnavailable) << c.what;
        EXPECT_TRUE(service.error.ends_with(": HTTP 500 Internal Server Error; and the cached copy " + path + " is corrupt"))
            << service.error;
    }
}

TEST_F(RdapLookupTest, AnswersForAddressesBlocksAndAsNumbers) {
    // Each bootstrap covers one query kind: an IPv4 /24 that holds the /25 asked, an IPv6 /32 that
    // holds the address asked, and an AS range that holds AS2500.
    HttpsTestServer server(good_, {
        {"/bootstrap/ipv4.json", {{200, Bootstrap("192.0.2.0/24")}}},
        {"/bootstrap/ipv6.json", {{200, Bootstrap("2001:db8::/32")}}},
        {"/bootstrap/asn.json", {{200, Bootstrap("2500-2599")}}},
        {"/rdap/ip/192.0.2.0/25", {Record(R"({"objectClassName": "ip network", "handle": "NET-4"})")}},
        {"/rdap/ip/2001:db8::1", {Record(R"({"objectClassName": "ip network", "handle": "NET-6"})")}},
        {"/rdap/autnum/2500", {Record(R"({"objectClassName": "autnum", "handle": "AS2500"})")}},
    });
    RdapSettings settings = Settings(server);
    for (auto [name, text] : {std::pair{"192.0.2.0/25", "Handle: NET-4\n"},
                              std::pair{"2001:db8::1", "Handle: NET-6\n"},
                              std::pair{"AS2500", "Handle: AS2500\n"}}) {
        SCOPED_TRACE(name);
        RdapService service = FindRdapService(*ParseRdapQuery(name), settings);
        ASSERT_EQ(service.status, RdapService::Status::Found) << service.error;
        RdapLookup lookup = LookUpRdap(service.recordUrl, settings);
        ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
        EXPECT_EQ(RdapOutputText(lookup), text);
    }
}

// A registry's domain record whose only link is a "related" link of the RDAP media type, pointing
// at the given URL.
std::string RegistryRecord(const std::string& related) {
    return R"({"objectClassName": "domain", "ldhName": "name.example", "links": [
        {"rel": "related", "type": "application/rdap+json", "href": ")" + related + R"("}]})";
}

TEST_F(RdapLookupTest, FollowsTheRegistrysLinkToTheRegistrarOnce) {
    HttpsTestServer server(good_, {
        {"/registry/domain/name.example", {Record(RegistryRecord("{{BASE}}/registrar/domain/name.example"))}},
        {"/registrar/domain/name.example",
         {Record(R"({"objectClassName": "domain", "ldhName": "name.example", "handle": "REGISTRAR-1"})")}},
        {"/self/domain/name.example", {Record(RegistryRecord("{{BASE}}/self/domain/name.example"))}},
        {"/dangling/domain/name.example", {Record(RegistryRecord("{{BASE}}/gone/domain/name.example"))}},
    });
    RdapSettings settings = Settings(server);
    const std::string registry = server.Base() + "/registry/domain/name.example";

    // The registry's record comes first, then the record that its related link leads to.
    RdapLookup lookup = LookUpRdap(registry, settings);
    ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    ASSERT_EQ(lookup.documents.size(), 2u);
    // With two documents, each is headed by "# " and its URL, and a blank line separates the
    // headings from the record text.
    EXPECT_EQ(RdapOutputText(lookup), "# " + registry + "\n\nDomain Name: name.example\n\n# " + server.Base() +
                                          "/registrar/domain/name.example\n\nDomain Name: name.example\n"
                                          "Handle: REGISTRAR-1\n");
    // JSON output is each document's JSON in order, one per line.
    EXPECT_EQ(RdapOutputJson(lookup), lookup.documents[0].json + "\n" + lookup.documents[1].json + "\n");
    EXPECT_TRUE(lookup.documents[1].json.ends_with(R"("handle": "REGISTRAR-1"})"));

    // With following turned off only the registry's record is fetched. The setting is turned back
    // on for the cases below.
    settings.followRegistrar = false;
    EXPECT_EQ(LookUpRdap(registry, settings).documents.size(), 1u);
    settings.followRegistrar = true;

    // A record that links to itself is asked once.
    std::size_t before = server.Requests().size();
    EXPECT_EQ(LookUpRdap(server.Base() + "/self/domain/name.example", settings).documents.size(), 1u);
    EXPECT_EQ(server.Requests().size(), before + 1);

    // A registrar that does not answer leaves the registry's record, with a note.
    lookup = LookUpRdap(server.Base() + "/dangling/domain/name.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Found);
    EXPECT_EQ(lookup.documents.size(), 1u);
    ASSERT_EQ(lookup.notes.size(), 1u);
    // The note names the registrar URL that failed and why, while the outcome stays Found with the
    // registry's record.
    EXPECT_EQ(lookup.notes[0], "the registrar's RDAP record was not shown: " + server.Base() +
                                   "/gone/domain/name.example: no match");
}

// Each document is read once, into its record, and its text is rendered from that record; a
// document that names no class is read as the class of the path it was read at, after redirects.
TEST_F(RdapLookupTest, KeepsEachDocumentsRecordAndReadsItWhereItWasRead) {
    HttpsTestServer server(good_, {
        {"/registry/domain/name.example", {Record(RegistryRecord("{{BASE}}/registrar/domain/name.example"))}},
        {"/registrar/domain/name.example",
         {Record(R"({"objectClassName": "domain", "ldhName": "Name.Example", "handle": "REGISTRAR-1"})")}},
        {"/moved/domain/192.0.2.0", {{301, "", {{"Location", "{{BASE}}/rdap/ip/192.0.2.0"}}}}},
        {"/rdap/ip/192.0.2.0", {Record(R"({"rdapConformance": [], "handle": "NET-1", "startAddress": "192.0.2.0"})")}},
    });
    RdapSettings settings = Settings(server);

    RdapLookup lookup = LookUpRdap(server.Base() + "/registry/domain/name.example", settings);
    ASSERT_EQ(lookup.documents.size(), 2u) << lookup.error;
    for (const RdapDocument& document : lookup.documents) {
        ASSERT_TRUE(document.record);
        // The stored text equals a fresh rendering of the stored record, so the record and its
        // text cannot differ.
        EXPECT_EQ(RdapText(*document.record), document.text);
        EXPECT_EQ(document.record->verdict, Verdict::Registered);
        ASSERT_TRUE(document.record->domain);
        EXPECT_EQ(document.record->domain->name, "name.example");
        // Each field keeps, as evidence, the URL of the document it was read from, which differs
        // between the two documents.
        EXPECT_EQ(document.record->evidence.at("domain.name").source, document.url);
    }
    EXPECT_EQ(lookup.documents[1].record->domain->handle, "REGISTRAR-1");

    lookup = LookUpRdap(server.Base() + "/moved/domain/192.0.2.0", settings);
    ASSERT_EQ(lookup.documents.size(), 1u) << lookup.error;
    const RdapDocument& moved = lookup.documents[0];
    EXPECT_EQ(moved.url, server.Base() + "/rdap/ip/192.0.2.0");
    EXPECT_EQ(moved.text, "Handle: NET-1\nStart Address: 192.0.2.0\n");
    ASSERT_TRUE(moved.record && moved.record->network);
    EXPECT_EQ(moved.record->network->handle, "NET-1");
    EXPECT_EQ(moved.conformance, std::vector<std::string>{
        "no \"objectClassName\" member; read as an ip network, the class of the path asked"});
}

// A registry record that names its registrar's IANA ID, with the related link given.
std::string RecordNamingRegistrar(const std::string& links) {
    // The one entity has the registrar role and carries IANA Registrar ID 376. The links list is
    // passed in and may be empty.
    return R"({"objectClassName": "domain", "ldhName": "name.example", "links": [)" + links + R"(],
      "entities": [{"objectClassName": "entity", "roles": ["registrar"],
                    "publicIds": [{"type": "IANA Registrar ID", "identifier": "376"}]}]})";
}

TEST_F(RdapLookupTest, AsksTheRegistrarByItsIanaIdWhenTheRegistryGivesNoUsableLink) {
    const std::string registrar = R"({"objectClassName": "domain", "ldhName": "name.example", "handle": "BY-ID"})";
    HttpsTestServer server(good_, {
        {"/ids/registrar-ids-1.csv",
         {{200, "ID,Registrar Name,Status,RDAP Base URL\r\n"
                "292,\"Other, Inc.\",Accredited,{{BASE}}/other/\r\n"
                "376,\"Example Registrar, \"\"The\"\" One\",Accredited,{{BASE}}/registrar376\r\n"
                "377,Plain Registrar,Accredited,http://127.0.0.1:9/\r\n"}}},
        {"/registry/missing/domain/name.example", {Record(RecordNamingRegistrar(""))}},
        {"/registry/html/domain/name.example", {Record(RecordNamingRegistrar(
             R"({"rel": "related", "type": "text/html", "href": "https://registrar.example/whois"})"))}},
        {"/registry/dangling/domain/name.example", {Record(RecordNamingRegistrar(
             R"({"rel": "related", "type": "application/rdap+json", "href": "{{BASE}}/gone/domain/name.example"})"))}},
        {"/registry/back/domain/name.example", {Record(RecordNamingRegistrar(
             R"({"rel": "related", "type": "application/rdap+json", "href": "{{BASE}}/registry/back/domain/name.example"})"))}},
        {"/registrar376/domain/name.example", {Record(registrar)}},
    });
    RdapSettings settings = Settings(server);
    // Where the registrar list is downloaded from; it is asked with the text/csv media type.
    settings.registrarIdsUrl = server.Base() + "/ids/registrar-ids-1.csv";
    // The detail line expected last in each case: the URL that was asked by IANA ID.
    const std::string byId = "the registrar's RDAP record by its IANA ID: " + server.Base() +
                             "/registrar376/domain/name.example";
    struct Case {
        const char* registry;
        std::string why;
    } cases[] = {
        {"missing", "the registry gives no RDAP link to the registrar's record"},
        {"html", "the registry gives no RDAP link to the registrar's record"},
        {"dangling", server.Base() + "/gone/domain/name.example: no match"},
        {"back", "the registry's link to the registrar leads back to the registry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registry);
        RdapLookup lookup = LookUpRdap(server.Base() + "/registry/" + c.registry + "/domain/name.example", settings);
        ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
        ASSERT_EQ(lookup.documents.size(), 2u);
        EXPECT_EQ(lookup.documents[1].text, "Domain Name: name.example\nHandle: BY-ID\n");
        EXPECT_EQ(lookup.documents[1].httpStatus, 200);
        // No note, since the fallback found the registrar's record; the reason is kept only in the
        // details.
        EXPECT_TRUE(lookup.notes.empty());
        ASSERT_FALSE(lookup.details.empty());
        // The second-to-last detail gives why the link was not used and that ID 376 was tried; the
        // last gives the URL asked.
        EXPECT_EQ(lookup.details.end()[-2], c.why + "; asking by the registrar's IANA ID 376");
        EXPECT_EQ(lookup.details.back(), byId);
    }
    // The registrar IDs were downloaded once and read from the cache after.
    std::vector<std::string> asked = server.Requests();
    // Four lookups needed the registrar list, but it was downloaded once and read from the cache
    // after that.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/ids/registrar-ids-1.csv\ttext/csv"), 1);
    // The "back" registry is asked once: its link to itself is not followed again before falling
    // back to the ID.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/registry/back/domain/name.example\tapplication/rdap+json"), 1);
}

TEST(RegistrarRdapBase, ReadsTheRegistrarsBaseUrlFromIanasCsv) {
    // Rows cover a quoted name with a comma, an http base, a terminated registrar with no base,
    // and a quoted name with a line break that must not end the row.
    const std::string csv = "ID,Registrar Name,Status,RDAP Base URL\n"
                            "1,\"Comma, Inc.\",Accredited,https://rdap.one.example/rdap\n"
                            "2,Plain,Accredited,http://rdap.two.example/\n"
                            "3,None,Terminated,\n"
                            "4,\"Line\nbreak\",Accredited,https://rdap.four.example/\n";
    struct Case {
        const char* id;
        std::optional<std::string> base;
    } cases[] = {
        {"1", "https://rdap.one.example/rdap/"}, {"2", std::nullopt}, {"3", std::nullopt},
        {"4", "https://rdap.four.example/"},     {"5", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RegistrarRdapBase(csv, c.id), c.base);
    }
    // Text with no CSV header row gives no base, even though a row-like sequence appears in it.
    EXPECT_FALSE(RegistrarRdapBase("<html>1,a,b,https://x.example/</html>", "1"));
}

TEST_F(RdapLookupTest, TakesTheUsersServicesFirstAndTheExtraListLast) {
    HttpsTestServer server(good_, {{"/bootstrap/dns.json", {{200, Bootstrap("example")}}}});
    RdapSettings settings = Settings(server);
    settings.userServicesFile = cache_.Path() + "/rdap-services.json";

    // No file: IANA's bootstrap; a TLD it lacks: the compiled-in list.
    RdapService service = FindRdapService(*ParseRdapQuery("name.example"), settings);
    EXPECT_EQ(service.recordUrl, server.Base() + "/rdap/domain/name.example");
    EXPECT_TRUE(service.details.empty());
    // "de" is not in the test bootstrap, so the built-in list of TLDs missing from IANA's dns.json
    // answers, and a detail says so.
    service = FindRdapService(*ParseRdapQuery("name.de"), settings);
    ASSERT_EQ(service.status, RdapService::Status::Found) << service.error;
    EXPECT_EQ(service.recordUrl, "https://rdap.denic.de/domain/name.de");
    EXPECT_EQ(service.details, std::vector<std::string>{"the RDAP service from the list of services IANA's dns.json lacks"});

    // A user file in dns.json form covers both TLDs and goes ahead of the bootstrap and of the
    // built-in list. Port 9 is never contacted, since FindRdapService only builds the URL.
    std::ofstream(settings.userServicesFile)
        << R"({"services": [[["example", "de"], ["https://127.0.0.1:9/own/"]]]})";
    for (const char* name : {"name.example", "name.de"}) {
        SCOPED_TRACE(name);
        service = FindRdapService(*ParseRdapQuery(name), settings);
        EXPECT_EQ(service.recordUrl, std::string("https://127.0.0.1:9/own/domain/") + name);
        EXPECT_EQ(service.details, std::vector<std::string>{"the RDAP service from " + settings.userServicesFile});
    }
    // A name the file does not cover goes on to IANA's bootstrap.
    EXPECT_EQ(FindRdapService(*ParseRdapQuery("nowhere.test"), settings).status, RdapService::Status::NoService);

    // A file not in dns.json form is skipped with a note, and IANA's bootstrap answers as if no
    // file were set.
    std::ofstream(settings.userServicesFile) << "example https://127.0.0.1:9/";
    service = FindRdapService(*ParseRdapQuery("name.example"), settings);
    EXPECT_EQ(service.recordUrl, server.Base() + "/rdap/domain/name.example");
    EXPECT_EQ(service.notes, std::vector<std::string>{settings.userServicesFile +
                                                      " is not in the form of IANA's dns.json; it was not read"});
}

// The user's services file is read whole only when it is a regular file of a few MiB: a folder,
// a FIFO, /dev/zero or a huge sparse file is passed over with a note, never read without end.
TEST_F(RdapLookupTest, AUsersServicesFileThatIsNoSmallRegularFileIsPassedOverWithANote) {
    HttpsTestServer server(good_, {{"/bootstrap/dns.json", {{200, Bootstrap("example")}}}});
    RdapSettings settings = Settings(server);
    const std::string folder = cache_.Path() + "/own";
    std::filesystem::create_directory(folder);
    const std::string fifo = cache_.Path() + "/fifo.json", zero = cache_.Path() + "/zero.json",
                      sparse = cache_.Path() + "/sparse.json";
    // A FIFO with no writer would block a reader, so this case shows that the file's type is
    // checked rather than the file being read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A symlink to /dev/zero is reported as a device, so the link is followed before its type is
    // checked.
    std::filesystem::create_symlink("/dev/zero", zero);
    // The comma expression first creates the empty file through a temporary ofstream and then
    // passes the path to truncate, which makes it a 200 MiB sparse file: over the 4 MiB limit, yet
    // cheap to create.
    ASSERT_EQ(::truncate((std::ofstream(sparse), sparse).c_str(), 200LL << 20), 0);
    struct Case {
        std::string file;
        std::string reason;
    };
    for (const Case& c : {Case{folder, "a directory, not a regular file of at most 4 MiB"},
                          Case{fifo, "a FIFO, not a regular file of at most 4 MiB"},
                          Case{zero, "a device, not a regular file of at most 4 MiB"},
                          Case{sparse, "larger than 4 MiB, the most that is read"}}) {
        SCOPED_TRACE(c.file);
        settings.userServicesFile = c.file;
        RdapService service = FindRdapService(*ParseRdapQuery("name.example"), settings);
        // In every case the lookup still succeeds through IANA's bootstrap.
        EXPECT_EQ(service.recordUrl, server.Base() + "/rdap/domain/name.example") << "IANA's bootstrap instead";
        EXPECT_EQ(service.notes, std::vector<std::string>{c.file + " was not read: " + c.reason});
    }
}

TEST_F(RdapLookupTest, AsksANameServerAtItsDomainsRegistryAndAnEntityByItsTag) {
    HttpsTestServer server(good_, {
        {"/bootstrap/dns.json", {{200, Bootstrap("example")}}},
        {"/bootstrap/object-tags.json", {{200, R"({"version": "1.0", "services": [
            [["ops@registry.example"], ["APNIC"], ["{{BASE}}/apnic/"]],
            [["ops@registry.example"], ["ARIN"], ["http://127.0.0.1:9/", "{{BASE}}/arin/"]]]})"}}},
        {"/rdap/nameserver/ns1.name.example", {Record(R"({"objectClassName": "nameserver",
            "ldhName": "ns1.name.example", "ipAddresses": {"v4": ["192.0.2.53"], "v6": ["2001:db8::53"]}})")}},
        {"/arin/entity/ABC123-ARIN", {Record(R"({"objectClassName": "entity", "handle": "ABC123-ARIN",
            "vcardArray": ["vcard", [["version", {}, "text", "4.0"], ["fn", {}, "text", "Example Networks"]]]})")}},
    });
    RdapSettings settings = Settings(server);
    struct Case {
        const char* type;
        const char* name;
        const char* path;
        const char* text;
    } cases[] = {
        {"nameserver", "NS1.Name.Example.", "/rdap/nameserver/ns1.name.example",
         "Name Server: ns1.name.example\nName Server Address: 192.0.2.53\nName Server Address: 2001:db8::53\n"},
        {"entity", "ABC123-arin", "/arin/entity/ABC123-arin", nullptr},
        {"entity", "ABC123-ARIN", "/arin/entity/ABC123-ARIN", "Entity Handle: ABC123-ARIN\nEntity Name: Example Networks\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RdapQuery> query = ParseRdapObjectQuery(c.type, c.name);
        ASSERT_TRUE(query);
        RdapService service = FindRdapService(*query, settings);
        ASSERT_EQ(service.status, RdapService::Status::Found) << service.error;
        EXPECT_EQ(service.recordUrl, server.Base() + c.path);
        if (!c.text) continue;
        RdapLookup lookup = LookUpRdap(service.recordUrl, settings);
        ASSERT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
        EXPECT_EQ(RdapOutputText(lookup), c.text);
    }
    // An entity whose tag is in no service gives NoService.
    RdapService untagged = FindRdapService(*ParseRdapObjectQuery("entity", "ABC123-RIPE"), settings);
    EXPECT_EQ(untagged.status, RdapService::Status::NoService);
    // Each is refused when parsed: a handle with no tag, one with a slash, an empty tag, a name
    // with a blank, and an object type that is not supported.
    for (auto [type, name] : {std::pair{"entity", "ABC123"}, std::pair{"entity", "ABC/1-ARIN"},
                              std::pair{"entity", "ABC-"}, std::pair{"nameserver", "ns1.exa mple"},
                              std::pair{"network", "x-ARIN"}})
        EXPECT_FALSE(ParseRdapObjectQuery(type, name)) << type << " " << name;
}

TEST_F(RdapLookupTest, AsksNoLoopbackAddressForAHopFromAPublicRegistry) {
    HttpsTestServer server(good_, {{"/registrar/domain/a.example", {Record(R"({"objectClassName": "domain"})")}}});
    HttpsSettings https = Settings(server).https;
    // A lookup started in public address space must not reach loopback, so the server is never
    // asked and status 0 carries the reason.
    https.startScope = AddressScope::Public;
    HttpsResponse response = FetchHttps(server.Base() + "/registrar/domain/a.example", https);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error,
              "not asked: 127.0.0.1 is a loopback address, and the lookup did not start in such a network");
    EXPECT_TRUE(server.Requests().empty());

    // With no start scope set, the same loopback URL is asked and answered.
    https.startScope.reset();
    response = FetchHttps(server.Base() + "/registrar/domain/a.example", https);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.serverAddress, "127.0.0.1");
}

TEST_F(RdapLookupTest, OneAddressFamilyOnly) {
    HttpsTestServer server(good_, {{"/domain/a.example", {Record(R"({"objectClassName": "domain"})")}}});
    HttpsSettings https = Settings(server).https;
    // With only IPv6 allowed, the IPv4 loopback address is never tried, so no request reaches the
    // server.
    https.addressFamily = AF_INET6;
    HttpsResponse response = FetchHttps(server.Base() + "/domain/a.example", https);
    EXPECT_EQ(response.status, 0) << "127.0.0.1 is no IPv6 address";
    EXPECT_NE(response.error, "");
    EXPECT_TRUE(server.Requests().empty());
    https.addressFamily = AF_INET;
    EXPECT_EQ(FetchHttps(server.Base() + "/domain/a.example", https).status, 200);
}

TEST_F(RdapLookupTest, ReportsNoMatchWithTheServersNotices) {
    HttpsTestServer server(good_, {
        {"/rdap/domain/none.example",
         {{404, R"({"errorCode": 404, "title": "Not Found", "notices": [{"title": "Terms", "description": ["Be nice."]}]})"}}},
        {"/rdap/domain/bare.example", {{404, "<html>not here</html>"}}},
    });
    RdapSettings settings = Settings(server);
    RdapLookup lookup = LookUpRdap(server.Base() + "/rdap/domain/none.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::NoMatch);
    EXPECT_EQ(RdapOutputText(lookup), "No match: the RDAP server has no record at " + server.Base() +
                                          "/rdap/domain/none.example\nNot Found\nNotice: Terms\n    Be nice.\n");
    EXPECT_TRUE(RdapOutputJson(lookup).starts_with(R"({"errorCode": 404)"));

    // A 404 whose body is HTML is still NoMatch, but it leaves no JSON to output.
    lookup = LookUpRdap(server.Base() + "/rdap/domain/bare.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::NoMatch);
    EXPECT_EQ(RdapOutputJson(lookup), "") << "an HTML page is no JSON document";
}

TEST_F(RdapLookupTest, WaitsOnceAfterTooManyRequestsAndFollowsRedirects) {
    const std::string found = R"({"objectClassName": "domain", "ldhName": "a.example"})";
    HttpsTestServer::Routes routes = {
        {"/busy/domain/a.example", {{429, "slow down", {{"Retry-After", "0"}}}, Record(found)}},
        {"/busier/domain/a.example", {{429, "slow down", {{"Retry-After", "0"}}}}},
        {"/old/domain/a.example", {{301, "", {{"Location", "{{BASE}}/new/domain/a.example"}}}}},
        {"/new/domain/a.example", {Record(found)}},
        {"/clear/domain/a.example", {{302, "", {{"Location", "http://127.0.0.1:9/domain/a.example"}}}}},
    };
    // /loopN redirects to /loopN+1 for N from 0 to 5, and /loop6 is the record. From /loop1 that
    // is five redirects, which succeeds; from /loop0 it is six, which fails.
    for (int hop = 0; hop < 6; ++hop)
        routes["/loop" + std::to_string(hop)] = {{302, "", {{"Location", "{{BASE}}/loop" + std::to_string(hop + 1)}}}};
    routes["/loop6"] = {Record(found)};
    routes["/loop1"] = routes["/loop0"];
    routes["/loop1"][0].headers[0].second = "{{BASE}}/loop2";
    HttpsTestServer server(good_, routes);
    RdapSettings settings = Settings(server);

    RdapLookup lookup = LookUpRdap(server.Base() + "/busy/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    lookup = LookUpRdap(server.Base() + "/busier/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
    // The error is the URL asked, then the status with its reason phrase.
    EXPECT_EQ(lookup.error, server.Base() + "/busier/domain/a.example: HTTP 429 Too Many Requests");

    lookup = LookUpRdap(server.Base() + "/old/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Found) << lookup.error;
    EXPECT_EQ(RdapOutputText(lookup), "Domain Name: a.example\n");

    // Five redirects are followed, a sixth is not; nor is one to plain HTTP.
    EXPECT_EQ(LookUpRdap(server.Base() + "/loop1", settings).outcome, RdapLookup::Outcome::Found);
    lookup = LookUpRdap(server.Base() + "/loop0", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
    EXPECT_NE(lookup.error.find("Maximum (5) redirects followed"), std::string::npos) << lookup.error;
    lookup = LookUpRdap(server.Base() + "/clear/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
    // A redirect to plain HTTP fails on its scheme rather than being followed.
    EXPECT_NE(lookup.error.find("\"http\" not supported"), std::string::npos) << lookup.error;

    std::vector<std::string> asked = server.Requests();
    // Each busy path is asked exactly twice, the first ask plus one retry, so a 429 is retried
    // only once.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/busy/domain/a.example\tapplication/rdap+json"), 2);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/busier/domain/a.example\tapplication/rdap+json"), 2);
}

TEST_F(RdapLookupTest, ARetryAfterValueIsReadWithoutTheBlanksAroundIt) {
    // A header value may stand between spaces and tabs; both are around it, not in it.
    HttpsTestServer server(good_, {{"/busy/domain/a.example", {{429, "slow down", {{"Retry-After", "\t7 \t"}}}}}});
    RdapSettings settings = Settings(server);
    // With retries off, the 429 comes back at once instead of waiting 7 seconds, and its
    // Retry-After is parsed.
    settings.https.retryTooManyRequests = false;
    const RdapLookup lookup = LookUpRdap(server.Base() + "/busy/domain/a.example", settings);
    EXPECT_EQ(lookup.httpStatus, 429);
    EXPECT_EQ(lookup.retryAfter, std::optional(std::chrono::seconds(7)));
}

TEST_F(RdapLookupTest, RefusesACertificateThatIsNotForTheServerOrNotTrusted) {
    const HttpsTestServer::Routes routes = {{"/rdap/domain/a.example", {Record(R"({"objectClassName": "domain"})")}}};
    HttpsTestServer wrongName(wrong_, routes);
    RdapSettings settings = Settings(wrongName);
    settings.https.extraCaFile = wrong_.certificateFile;
    RdapLookup lookup = LookUpRdap(wrongName.Base() + "/rdap/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
    EXPECT_NE(lookup.error.find("no alternative certificate subject name matches target host name '127.0.0.1'"),
              std::string::npos) << lookup.error;

    HttpsTestServer untrusted(good_, routes);
    // The good certificate without any extra CA is untrusted, because it signs itself.
    settings.https.extraCaFile.reset();
    lookup = LookUpRdap(untrusted.Base() + "/rdap/domain/a.example", settings);
    EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
    EXPECT_NE(lookup.error.find("self-signed certificate"), std::string::npos) << lookup.error;

    // Only a regular file of a sane size is read; /dev/zero would never end.
    struct Unusable {
        std::string file;
        std::string reason;
    };
    // A missing file, a directory and a device each fail the check before reading. /proc/self/mem
    // passes as a regular file, but reading it fails with an I/O error.
    for (const Unusable& c : {Unusable{cache_.Path() + "/missing.pem", "No such file or directory"},
                              Unusable{cache_.Path(), "a directory, not a regular file of at most 1 MiB"},
                              Unusable{"/dev/zero", "a device, not a regular file of at most 1 MiB"},
                              Unusable{"/proc/self/mem", "Input/output error"}}) {
        settings.https.extraCaFile = c.file;
        lookup = LookUpRdap(untrusted.Base() + "/rdap/domain/a.example", settings);
        // The error gives the record URL, then the certificate file and its reason.
        EXPECT_EQ(lookup.error, untrusted.Base() + "/rdap/domain/a.example: cannot read the certificate file " +
                                    c.file + ": " + c.reason);
    }
    // Neither server logged a request: refused certificates and unreadable CA files stop each
    // lookup before anything is sent.
    EXPECT_TRUE(untrusted.Requests().empty() && wrongName.Requests().empty());
}

TEST_F(RdapLookupTest, RefusesAnAnswerThatIsNotAnRdapRecord) {
    HttpsTestServer server(good_, {
        {"/html", {{200, "<html>\x1b[2J</html>"}}},
        {"/other", {{200, R"({"services": []})"}}},
        {"/failing", {{500, R"({"errorCode": 500, "title": "Database\u001b down", "description": ["later"]})"}}},
        {"/bootstrap/dns.json", {{200, "<html>maintenance</html>"}}},
    });
    RdapSettings settings = Settings(server);
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"/html", ": the answer is not JSON"},
        {"/other", ": the answer is not an RDAP record"},
        {"/failing", ": HTTP 500 Internal Server Error: Database^[ down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RdapLookup lookup = LookUpRdap(server.Base() + c.path, settings);
        EXPECT_EQ(lookup.outcome, RdapLookup::Outcome::Failed);
        EXPECT_EQ(lookup.error, server.Base() + c.path + c.error);
        // A refused answer leaves no documents, so the text output is empty.
        EXPECT_TRUE(lookup.documents.empty());
        EXPECT_EQ(RdapOutputText(lookup), "");
    }
    // The bootstrap path serves HTML and no copy is cached, so the bootstrap is unavailable, and
    // the error says that the answer is not a registry.
    RdapService service = FindRdapService(*ParseRdapQuery("a.example"), settings);
    EXPECT_EQ(service.status, RdapService::Status::BootstrapUnavailable);
    EXPECT_NE(service.error.find("the answer is not an RDAP bootstrap registry"), std::string::npos) << service.error;
}

}  // namespace
