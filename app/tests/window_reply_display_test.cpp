// Replies in the codes that registries use, looked up in the window and read back from its text
// area. Registry names reach the loopback server through the resolver seam, so the server's
// fixed character set applies as it does for the real one.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "LoopbackServer.h"
#include "Memo.h"
#include "RegistryReplies.h"
#include "SocketApi.h"
#include "U_main.h"
#include "window_children.h"

namespace {

using namespace Qt::StringLiterals;

// Every registry name below resolves to 127.0.0.1, without asking the system's resolver.
class RegistryResolver : public SocketApi {
public:
    int GetAddrInfo(const char* node, const char* service, const addrinfo* hints,
                    addrinfo** result) override {
        static const std::set<std::string_view> registries = {
            "whois.jprs.jp", "whois.nic.ad.jp", "whois.registro.br", "whois.kg",
            "whois.denic.de", "whois.cnnic.cn", "whois.example.test"};
        if (node == nullptr || !registries.contains(node)) return EAI_NONAME;
        addrinfo numeric = *hints;
        numeric.ai_flags |= AI_NUMERICHOST;
        return SocketApi::GetAddrInfo("127.0.0.1", service, &numeric, result);
    }
};

// The memo shows every line break as one.
QString Shown(std::string_view utf8) {
    return QString::fromUtf8(utf8).replace(u"\r\n"_s, u"\n"_s);
}

struct Reply {
    const char* what;
    std::string bytes;
    QString shown;
    const char* host = "127.0.0.1";
};

std::vector<Reply> Replies() {
    const QString fffd = QStringLiteral("\uFFFD");
    std::vector<Reply> replies = {
        // The cases a user met, each as a reply of its own.
        {"EUC-JP kanji that are valid UTF-8", "Address: \xC5\xB7\xC6\xB8\r\n", u"Address: 天童\n"_s},
        {"half-width katakana, the whole reply", "Status: \xCF\xB2\xC5\xB0 \xCB\xB0\xDB\xB0\r\n",
         u"Status: ﾏｲﾅｰ ﾋｰﾛｰ\n"_s},
        {"ISO-2022-JP with a UTF-8 letter in an ASCII line",
         "Contact: caf\xC3\xA9\n" + Encoded("名前: 日本語\n", "ISO-2022-JP"),
         u"Contact: café\n名前: 日本語\n"_s},
        {"UTF-8 Japanese with a Latin-1 byte", "名前: 日本語\r\nContact: M\xFC" "ller\r\n",
         u"名前: 日本語\nContact: M"_s + fffd + u"ller\n"_s},
        {"UTF-8 Japanese cut in its last character", "登録者: 日本\xE8\xAA", u"登録者: 日本"_s + fffd},
        {"UTF-8 with an overlong slash", "名前: 日本\nPath: \xC0\xAF\n",
         u"名前: 日本\nPath: "_s + fffd + fffd + u"\n"_s},
        {"ISO-8859-1 from its registry", "city: S\xE3o Paulo\n", u"city: São Paulo\n"_s,
         "whois.registro.br"},
    };
    for (const RegistryReply& registry : RegistryReplies()) {
        if (registry.registry != nullptr)
            replies.push_back({registry.what, Bytes(registry), Shown(registry.text), registry.registry});
        if (registry.byContent)
            replies.push_back({registry.what, Bytes(registry), Shown(registry.text)});
    }
    // A registry name that no table lists: the content decides.
    for (const RegistryReply& registry : RegistryReplies())
        if (registry.registry == nullptr && std::string_view(registry.charset) == "UTF-8")
            replies.push_back({"a server with no set of its own", Bytes(registry),
                               Shown(registry.text), "whois.example.test"});
    return replies;
}

TEST(WindowReplyDisplay, EveryReplyShowsAsItWasWritten) {
    RegistryResolver resolver;
    LoopbackServer loopback{{}};
    TForm1 form{resolver};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(&Child<QCheckBox>(form, "C_auto"), Qt::LeftButton);
    form.IdWhois1().SetPort(loopback.Port());
    form.IdWhois1().SetReadTimeout(300);
    Child<QLineEdit>(form, "E_serch").setText(u"example.jp"_s);
    const TMemo& memo = Child<TMemo>(form, "Memo1");

    for (const Reply& reply : Replies()) {
        SCOPED_TRACE(reply.what);
        loopback.SetScript({LoopbackServer::Send(reply.bytes)});
        Child<QLineEdit>(form, "E_server").setText(QString::fromLatin1(reply.host));
        QTest::mouseClick(&Child<QPushButton>(form, "Button1"), Qt::LeftButton);
        EXPECT_EQ(form.IdWhois1().Host(), reply.host);
        EXPECT_EQ(memo.toPlainText(), reply.shown);
    }
}

}  // namespace
