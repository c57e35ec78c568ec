#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "EndlessServer.h"
#include "LoopbackFleet.h"
#include "LoopbackServer.h"
#include "Memo.h"
#include "MessageBoxRecorder.h"
#include "NamedHosts.h"
#include "PaintCounter.h"
#include "SocketApi.h"
#include "U_main.h"
#include "window_children.h"

namespace {

using namespace std::string_literals;
using Script = std::vector<LoopbackServer::Step>;

// The WHOIS servers the window may choose, each with a loopback server of a fleet standing in.
const char* const Registries[] = {
    "whois.jprs.jp",  "whois.internic.net", "whois.publicinterestregistry.org",
    "whois.denic.de", "whois.nic.uk",       "whois.arin.net",
    "whois.ripe.net", "whois.apnic.net",
};

NamedHosts::Table RegistryAddresses() {
    NamedHosts::Table table;
    for (std::size_t i = 0; i < std::size(Registries); ++i)
        table[Registries[i]] = {LoopbackFleet::Address(i)};
    return table;
}

// The system's own calls, but a resolver that knows only the registries' names, each at its
// loopback stand-in; a look at the window from inside the query, while it blocks the thread;
// and, when told, a connect that never completes and never reaches the system, whose wait
// passes at once and is recorded.
class TestSocketApi : public NamedHosts {
public:
    TestSocketApi() : NamedHosts(RegistryAddresses()) {}

    int resolverResult = EAI_NONAME;
    int resolverErrno = 0;
    std::function<void()> onConnect;
    bool stallConnect = false;
    std::vector<int> connectWaits;

    int GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                    addrinfo** result) override {
        if (RegistryAddresses().contains(node))
            return NamedHosts::GetAddrInfo(node, service, hints, result);
        errno = resolverErrno;
        return resolverResult;
    }
    int Connect(int fd, const sockaddr* address, socklen_t length) override {
        if (onConnect) onConnect();
        if (!stallConnect) return NamedHosts::Connect(fd, address, length);
        errno = EINPROGRESS;
        return -1;
    }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
        if (!stallConnect) return SocketApi::Poll(fds, count, timeoutMs);
        connectWaits.push_back(timeoutMs);
        return 0;
    }
};

class WindowLookupTest : public ::testing::Test {
protected:
    WindowLookupTest() {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(&autoBox, Qt::LeftButton);
        server.setText(QStringLiteral("127.0.0.1"));
        form.IdWhois1().SetPort(loopback.Port());
        form.IdWhois1().SetReadTimeout(300);
    }

    void LookUp(const QString& name) {
        search.setText(name);
        QTest::mouseClick(&button, Qt::LeftButton);
    }

    TestSocketApi socketApi;
    LoopbackServer loopback{{}};
    TForm1 form{socketApi};
    TMemo& memo = Child<TMemo>(form, "Memo1");
    QLineEdit& server = Child<QLineEdit>(form, "E_server");
    QLineEdit& search = Child<QLineEdit>(form, "E_serch");
    QPushButton& button = Child<QPushButton>(form, "Button1");
    QCheckBox& autoBox = Child<QCheckBox>(form, "C_auto");
};

struct Reply {
    const char* code;
    std::string bytes;
};

// "日本語ドメイン: 例え.jp" CR LF "登録者" LF "東京都" CR in each code.
const Reply JapaneseReplies[] = {
    {"JIS",
     "\x1b\x24\x42\x46\x7c\x4b\x5c\x38\x6c\x25\x49\x25\x61\x25\x24\x25\x73\x1b\x28\x42: "
     "\x1b\x24\x42\x4e\x63\x24\x28\x1b\x28\x42.jp\r\n\x1b\x24\x42\x45\x50\x4f\x3f\x3c\x54"
     "\x1b\x28\x42\n\x1b\x24\x42\x45\x6c\x35\x7e\x45\x54\x1b\x28\x42\r"},
    {"EUC-JP",
     "\xc6\xfc\xcb\xdc\xb8\xec\xa5\xc9\xa5\xe1\xa5\xa4\xa5\xf3: \xce\xe3\xa4\xa8.jp\r\n"
     "\xc5\xd0\xcf\xbf\xbc\xd4\n\xc5\xec\xb5\xfe\xc5\xd4\r"},
    {"Shift_JIS",
     "\x93\xfa\x96\x7b\x8c\xea\x83\x68\x83\x81\x83\x43\x83\x93: \x97\xe1\x82\xa6.jp\r\n"
     "\x93\x6f\x98\x5e\x8e\xd2\n\x93\x8c\x8b\x9e\x93\x73\r"},
    {"UTF-8", "日本語ドメイン: 例え.jp\r\n登録者\n東京都\r"},
};

TEST_F(WindowLookupTest, JapaneseRepliesShowAsTheirCharactersLineByLine) {
    for (std::size_t i = 0; i < std::size(JapaneseReplies); ++i) {
        SCOPED_TRACE(JapaneseReplies[i].code);
        loopback.SetScript({LoopbackServer::Send(JapaneseReplies[i].bytes)});
        LookUp(QStringLiteral("example.jp"));
        EXPECT_EQ(loopback.WaitForQuery(i), "example.jp\r\n");
        EXPECT_EQ(memo.toPlainText(), u"日本語ドメイン: 例え.jp\n登録者\n東京都\n");
    }
}

// The box keeps what was typed; the wire carries the ASCII form. The box's code page has no ü:
// münchen.de becomes "m?nchen.de" when the box is tidied, and goes as it is.
TEST_F(WindowLookupTest, InternationalNameIsAskedInItsAsciiForm) {
    struct Case {
        QString typed;
        std::string queryLine;
        QString shown;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(u"日本語.jp"), "xn--wgv71a119e.jp\r\n", QStringLiteral(u"日本語.jp")},
        {QStringLiteral(u"ＥＸＡＭＰＬＥ．ＪＰ/e"), "example.jp/e\r\n",
         QStringLiteral(u"ＥＸＡＭＰＬＥ．ＪＰ/e")},
        {QStringLiteral(u"münchen.de"), "m?nchen.de\r\n", QStringLiteral(u"m?nchen.de")},
    };
    loopback.SetScript({LoopbackServer::Send("ok\n")});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].queryLine);
        LookUp(cases[i].typed);
        EXPECT_EQ(loopback.WaitForQuery(i), cases[i].queryLine);
        EXPECT_EQ(search.text(), cases[i].shown);
        EXPECT_EQ(memo.toPlainText(), u"ok\n");
    }
}

TEST_F(WindowLookupTest, ReplyShowsUpToItsZeroByte) {
    loopback.SetScript({LoopbackServer::Send("Domain: example.jp\nStatus: Active\0hidden"s)});
    LookUp(QStringLiteral("example.jp"));
    EXPECT_EQ(memo.toPlainText(), u"Domain: example.jp\nStatus: Active");
}

TEST_F(WindowLookupTest, SerchingIsOnScreenWhileTheQueryBlocks) {
    PaintCounter counter;
    QString shownDuringQuery;
    int paintsBeforeQuery = 0;
    socketApi.onConnect = [&] {
        shownDuringQuery = memo.toPlainText();
        paintsBeforeQuery = counter.paints;
    };
    loopback.SetScript({LoopbackServer::Send("done\n")});
    memo.SetText("previous reply");
    QCoreApplication::processEvents();
    memo.viewport()->installEventFilter(&counter);

    LookUp(QStringLiteral("example.jp"));
    EXPECT_EQ(shownDuringQuery, u"serching\n");
    EXPECT_GE(paintsBeforeQuery, 1);
    EXPECT_EQ(memo.toPlainText(), u"done\n");
}

struct Failure {
    const char* what;
    const char* serverText;
    Script script;
    int resolverResult;
    int resolverErrno;
    qsizetype memoLimit;
    QString shown;
};

TEST_F(WindowLookupTest, FailedLookupIsReportedAndTheWindowWorksOn) {
    const Failure failures[] = {
        {"no reply in time", "127.0.0.1", {LoopbackServer::StayOpen()}, 0, 0,
         TMemo::DefaultMaxCharacters, QStringLiteral("Read Timeout.")},
        {"unknown host", "unknown-host.test", {}, EAI_NONAME, 0, TMemo::DefaultMaxCharacters,
         QStringLiteral("Socket Error # 11001\r\nHost not found.")},
        {"socket error without text", "unknown-host.test", {}, EAI_SYSTEM, EIO,
         TMemo::DefaultMaxCharacters, QStringLiteral("Socket Error # 20005\r\n")},
        {"reply over the memo's limit", "127.0.0.1",
         {LoopbackServer::Send(std::string(200, 'x'))}, 0, 0, 100,
         QStringLiteral("文字列の大きさがメモの制限を越えました.")},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        MessageBoxRecorder recorder;
        loopback.SetScript(failure.script);
        socketApi.resolverResult = failure.resolverResult;
        socketApi.resolverErrno = failure.resolverErrno;
        memo.SetMaxCharacters(failure.memoLimit);
        server.setText(QString::fromLatin1(failure.serverText));

        LookUp(QStringLiteral("example.jp"));
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text, failure.shown);
        EXPECT_EQ(recorder.Boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(recorder.Boxes()[0].caption, u"Tovrel's GUI WHOIS Client");
        EXPECT_EQ(memo.toPlainText(), u"serching\n");

        memo.SetMaxCharacters(TMemo::DefaultMaxCharacters);
        server.setText(QStringLiteral("127.0.0.1"));
        loopback.SetScript({LoopbackServer::Send("works again\n")});
        LookUp(QStringLiteral("example.jp"));
        EXPECT_EQ(memo.toPlainText(), u"works again\n");
        EXPECT_EQ(recorder.Boxes().size(), 1u);
    }
}

// A host that drops packets is reported after the window's 21 seconds, not the system's two
// minutes, and the window works on.
TEST_F(WindowLookupTest, ConnectThatNeverCompletesTimesOut) {
    MessageBoxRecorder recorder;
    socketApi.stallConnect = true;
    LookUp(QStringLiteral("example.jp"));
    ASSERT_EQ(socketApi.connectWaits.size(), 1u);
    EXPECT_LE(socketApi.connectWaits[0], 21000);
    EXPECT_GT(socketApi.connectWaits[0], 20000);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, u"Socket Error # 10060\r\nConnection timed out.");
    EXPECT_EQ(recorder.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(memo.toPlainText(), u"serching\n");

    socketApi.stallConnect = false;
    loopback.SetScript({LoopbackServer::Send("works again\n")});
    LookUp(QStringLiteral("example.jp"));
    EXPECT_EQ(memo.toPlainText(), u"works again\n");
    EXPECT_EQ(recorder.Boxes().size(), 1u);
}

// A server that never stops sending is read only as far as the memo could ever show, and the
// memo's own message for a text too large comes as it would after reading it all.
TEST_F(WindowLookupTest, AFloodStopsAtWhatTheMemoCanTake) {
    MessageBoxRecorder recorder;
    EndlessServer flood(std::string(4096, 'x'), 0);
    form.IdWhois1().SetPort(flood.Port());
    memo.SetMaxCharacters(1000);
    LookUp(QStringLiteral("example.jp"));
    EXPECT_TRUE(flood.WaitForEnded(1));
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, u"文字列の大きさがメモの制限を越えました.");
    EXPECT_EQ(memo.toPlainText(), u"serching\n");

    // A reply that fits is shown whole, up to the limit itself.
    form.IdWhois1().SetPort(loopback.Port());
    loopback.SetScript({LoopbackServer::Send(std::string(1000, 'y'))});
    LookUp(QStringLiteral("example.jp"));
    EXPECT_EQ(memo.toPlainText(), QString(1000, u'y'));
    EXPECT_EQ(recorder.Boxes().size(), 1u);
}

// A server that trickles, each byte well within the read time-out, ends as a silent one does once
// the whole query has taken the window's limit (shortened here from its 60 seconds).
TEST_F(WindowLookupTest, AQueryLongerThanTheLimitEndsWithReadTimeout) {
    EXPECT_EQ(form.IdWhois1().QueryTimeLimit(), 60000);
    MessageBoxRecorder recorder;
    EndlessServer trickle("x", 20);
    form.IdWhois1().SetPort(trickle.Port());
    form.IdWhois1().SetReadTimeout(2000);
    form.IdWhois1().SetQueryTimeLimit(300);
    LookUp(QStringLiteral("example.jp"));
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, u"Read Timeout.");
    EXPECT_EQ(recorder.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(memo.toPlainText(), u"serching\n");
}

TEST_F(WindowLookupTest, InputMessagesWithTheTitleAsCaption) {
    MessageBoxRecorder recorder;
    memo.SetText("previous reply");
    LookUp(QStringLiteral(" \t "));
    EXPECT_TRUE(search.text().isEmpty());
    server.setText(QStringLiteral("  "));
    LookUp(QStringLiteral("example.jp"));

    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].text, u"Enter Serch Domain");
    EXPECT_EQ(recorder.Boxes()[1].text, u"Enter Whois Server");
    for (const RecordedBox& box : recorder.Boxes()) {
        EXPECT_EQ(box.caption, u"Tovrel's GUI WHOIS Client");
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    }
    EXPECT_EQ(memo.toPlainText(), u"previous reply");
}

// A window as it starts, Auto ticked, whose registries are the fleet's servers: each answers
// with its name and the query line it read.
class AutoWindow {
public:
    AutoWindow(TestSocketApi& api, int port) : form(api) {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.IdWhois1().SetPort(port);
        form.IdWhois1().SetReadTimeout(1000);
    }

    // What the memo shows after the lookup.
    QString LookUp(const QString& name) {
        search.setText(name);
        QTest::mouseClick(&button, Qt::LeftButton);
        return memo.toPlainText();
    }

    TForm1 form;
    TMemo& memo = Child<TMemo>(form, "Memo1");
    QLineEdit& server = Child<QLineEdit>(form, "E_server");
    QLineEdit& search = Child<QLineEdit>(form, "E_serch");
    QPushButton& button = Child<QPushButton>(form, "Button1");
};

class WindowAutoHostTest : public ::testing::Test {
protected:
    static QString Answer(const char* host, const char* name) {
        return QString::fromLatin1(std::string(host) + " asked: " + name + "\n");
    }

    TestSocketApi socketApi;
    LoopbackFleet fleet{std::size(Registries), std::chrono::milliseconds(0),
                        [](std::size_t server, std::size_t, const std::string& query) {
                            return LoopbackFleet::Reply{
                                std::string(Registries[server]) + " asked: " + query, {}};
                        }};
};

// An ending outside the five goes to the registry the tool's table names, whatever the previous
// lookup asked; one query, the name as typed, and the server box is left as it was.
TEST_F(WindowAutoHostTest, OtherEndingsAskTheTableServer) {
    struct Case {
        const char* name;
        const char* host;
    };
    const Case cases[] = {
        {"example.de", "whois.denic.de"},  {"example.co.uk", "whois.nic.uk"},
        {"8.8.8.8", "whois.arin.net"},     {"2a00:1450::1", "whois.ripe.net"},
        {"AS2500", "whois.apnic.net"},
    };
    std::size_t queries = 0;
    for (const Case& c : cases) {
        for (bool afterJp : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (afterJp ? " after a .jp lookup" : " at start"));
            AutoWindow window(socketApi, fleet.Port());
            if (afterJp) {
                EXPECT_EQ(window.LookUp(QStringLiteral("example.jp")),
                          Answer("whois.jprs.jp", "example.jp"));
                ++queries;
            }
            EXPECT_EQ(window.LookUp(QString::fromLatin1(c.name)), Answer(c.host, c.name));
            ++queries;
            EXPECT_EQ(window.form.IdWhois1().Host(), c.host);
            EXPECT_TRUE(window.server.text().isEmpty());
            EXPECT_TRUE(fleet.WaitForServed(queries));
        }
    }
    std::size_t connections = 0;
    for (std::size_t i = 0; i < std::size(Registries); ++i) connections += fleet.TallyOf(i).connections;
    EXPECT_EQ(connections, queries);
}

// The five endings keep their own servers, where the table names others, after any lookup.
TEST_F(WindowAutoHostTest, TheFiveEndingsKeepTheirServers) {
    struct Case {
        const char* name;
        const char* host;
    };
    const Case cases[] = {
        {"example.jp", "whois.jprs.jp"},
        {"EXAMPLE.ORG", "whois.publicinterestregistry.org"},
        {"example.com", "whois.internic.net"},
        {"examplenet", "whois.internic.net"},
        {"example.Edu", "whois.internic.net"},
    };
    AutoWindow window(socketApi, fleet.Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window.LookUp(QStringLiteral("example.de")), Answer("whois.denic.de", "example.de"));
        EXPECT_EQ(window.LookUp(QString::fromLatin1(c.name)), Answer(c.host, c.name));
    }
}

// A name the table has no port-43 server for, or a text of 3 bytes or fewer, goes to the host of
// the previous lookup, and right after start to the .com/.net/.edu registry's.
TEST_F(WindowAutoHostTest, NoServerInTheTableKeepsThePreviousHost) {
    const char* const names[] = {"example.aaa", "example.az", "example.unlisted", "0.1.2.3", "AS1"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AutoWindow window(socketApi, fleet.Port());
        EXPECT_EQ(window.LookUp(QString::fromLatin1(name)), Answer("whois.internic.net", name));
        EXPECT_EQ(window.LookUp(QStringLiteral("example.jp")), Answer("whois.jprs.jp", "example.jp"));
        EXPECT_EQ(window.LookUp(QString::fromLatin1(name)), Answer("whois.jprs.jp", name));
    }
}

// The box holds Shift_JIS; the table reads the name's ASCII form.
TEST_F(WindowAutoHostTest, InternationalNameTakesTheServerOfItsAsciiForm) {
    AutoWindow window(socketApi, fleet.Port());
    EXPECT_EQ(window.LookUp(QStringLiteral(u"日本語.de")),
              Answer("whois.denic.de", "xn--wgv71a119e.de"));
    EXPECT_EQ(window.LookUp(QStringLiteral(u"ｅｘａｍｐｌｅ．ｕｋ")),
              Answer("whois.nic.uk", "example.uk"));
}

}  // namespace
