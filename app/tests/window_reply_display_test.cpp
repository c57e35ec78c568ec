// Replies in the codes that registries use, looked up in the window and read back from its text
// area. Registry names reach the loopback server through the resolver seam, so the server's
// fixed character set applies as it does for the real one.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <iconv.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "LoopbackServer.h"
#include "Memo.h"
#include "SocketApi.h"
#include "U_main.h"
#include "window_children.h"

namespace {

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

// The text in a character set, encoded by iconv: the fixtures read as the characters they spell.
std::string Encoded(std::string_view utf8, const char* charset) {
    iconv_t descriptor = ::iconv_open(charset, "UTF-8");
    std::string out(utf8.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const bool done = ::iconv(descriptor, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1) &&
                      ::iconv(descriptor, nullptr, nullptr, &at, &outLeft) != static_cast<size_t>(-1);
    ::iconv_close(descriptor);
    EXPECT_TRUE(done) << charset;
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

// The memo shows every line break as one.
QString Shown(std::string_view utf8) {
    return QString::fromUtf8(utf8).replace(u"\r\n"_qs, u"\n"_qs);
}

const std::string_view JprsReply =
    "[ JPRS database provides information on network administration. Its use is    ]\r\n"
    "[ restricted to network administration purposes.                              ]\r\n"
    "\r\n"
    "Domain Information: [ドメイン情報]\r\n"
    "[Domain Name]                   EXAMPLE.JP\r\n"
    "\r\n"
    "[登録者名]                      日本レジストリサービス株式会社\r\n"
    "[Registrant]                    Japan Registry Services Co.,Ltd.\r\n"
    "\r\n"
    "[Name Server]                   ns1.example.jp\r\n"
    "[状態]                          Active\r\n"
    "[最終更新]                      2024/04/01 01:05:04 (JST)\r\n";

const std::string_view JpnicReply =
    "[ JPNIC database provides information regarding IP address and ASN. ]\n"
    "\n"
    "Network Information:            [ネットワーク情報]\n"
    "a. [IPネットワークアドレス]     192.0.2.0/24\n"
    "b. [ネットワーク名]             EXAMPLE-NET\n"
    "f. [組織名]                     日本ネットワークインフォメーションセンター\n"
    "g. [Organization]               Japan Network Information Center\n"
    "[割当年月日]                    2001/03/16\n";

const std::string_view EucReply =
    "Domain Information:\n"
    "[ドメイン名]                    テスト.JP\n"
    "[登録者名]                      株式会社テスト天童\n"
    "[住所]                          山形県天童市老野森一丁目\n"
    "[状態]                          有効\n";

const std::string_view HalfKanaReply =
    "[ Registrar's reply, half-width katakana for the reading ]\r\n"
    "[組織名]                        株式会社マイナーヒーロー\r\n"
    "[ﾌﾘｶﾞﾅ]                         ｶﾌﾞｼｷｶﾞｲｼｬ ﾏｲﾅｰ ﾋｰﾛｰ\r\n"
    "[Status]                        ﾏｲﾅｰ ﾋｰﾛｰ\r\n";

const std::string_view RegistroReply =
    "% Copyright (c) Nic.br\n"
    "domain:      exemplo.com.br\n"
    "owner:       Associação Exemplo de São Paulo\n"
    "responsible: João Conceição\n"
    "country:     BR\n"
    "city:        São Paulo\n";

const std::string_view KgReply =
    "Domain EXAMPLE.KG\n"
    "\n"
    "Administrative Contact:\n"
    "   Name: Иван Петрович Сидоров\n"
    "   Address: Бишкек, улица Токтогула 125\n"
    "   Email: admin@example.kg\n";

const std::string_view DenicReply =
    "Domain: müller-bäckerei.de\n"
    "Nserver: ns1.example.de\n"
    "Status: connect\n"
    "Changed: 2024-03-01T12:00:00+01:00\n"
    "Holder: Jürgen Müller, Große Straße 5, 50667 Köln\n";

const std::string_view RussianReply =
    "domain:        EXAMPLE.RU\n"
    "org:           ООО «Ромашка»\n"
    "person:        Иван Петров\n"
    "address:       Москва, Тверская улица, 7\n";

const std::string_view ChineseReply =
    "Domain Name: example.cn\n"
    "Registrant: 北京示例科技有限公司\n"
    "Registrant Contact Email: admin@example.cn\n"
    "Sponsoring Registrar: 阿里云计算有限公司（万网）\n";

struct Reply {
    const char* what;
    std::string bytes;
    QString shown;
    const char* host = "127.0.0.1";
};

std::vector<Reply> Replies() {
    const QString fffd = QStringLiteral("\uFFFD");
    return {
        // The cases a user met, each as a reply of its own.
        {"EUC-JP kanji that are valid UTF-8", "Address: \xC5\xB7\xC6\xB8\r\n", u"Address: 天童\n"_qs},
        {"half-width katakana, the whole reply", "Status: \xCF\xB2\xC5\xB0 \xCB\xB0\xDB\xB0\r\n",
         u"Status: ﾏｲﾅｰ ﾋｰﾛｰ\n"_qs},
        {"ISO-2022-JP with a UTF-8 letter in an ASCII line",
         "Contact: caf\xC3\xA9\n" + Encoded("名前: 日本語\n", "ISO-2022-JP"),
         u"Contact: café\n名前: 日本語\n"_qs},
        {"UTF-8 Japanese with a Latin-1 byte", "名前: 日本語\r\nContact: M\xFC" "ller\r\n",
         u"名前: 日本語\nContact: M"_qs + fffd + u"ller\n"_qs},
        {"UTF-8 Japanese cut in its last character", "登録者: 日本\xE8\xAA", u"登録者: 日本"_qs + fffd},
        {"UTF-8 with an overlong slash", "名前: 日本\nPath: \xC0\xAF\n",
         u"名前: 日本\nPath: "_qs + fffd + fffd + u"\n"_qs},
        {"ISO-8859-1 from its registry", "city: S\xE3o Paulo\n", u"city: São Paulo\n"_qs,
         "whois.registro.br"},
        // A realistic reply in each code.
        {"JPRS in UTF-8", std::string(JprsReply), Shown(JprsReply)},
        {"JPRS in UTF-8, asked by name", std::string(JprsReply), Shown(JprsReply), "whois.jprs.jp"},
        {"JPNIC in ISO-2022-JP", Encoded(JpnicReply, "ISO-2022-JP"), Shown(JpnicReply),
         "whois.nic.ad.jp"},
        {"ISO-2022-JP by content", Encoded(JpnicReply, "ISO-2022-JP"), Shown(JpnicReply)},
        {"EUC-JP", Encoded(EucReply, "EUC-JP"), Shown(EucReply)},
        {"Shift_JIS with half-width katakana", Encoded(HalfKanaReply, "CP932"), Shown(HalfKanaReply)},
        {"ISO-8859-1", Encoded(RegistroReply, "ISO-8859-1"), Shown(RegistroReply),
         "whois.registro.br"},
        {"CP1251", Encoded(KgReply, "CP1251"), Shown(KgReply), "whois.kg"},
        {"UTF-8 German", std::string(DenicReply), Shown(DenicReply), "whois.denic.de"},
        {"UTF-8 German by content", std::string(DenicReply), Shown(DenicReply)},
        {"UTF-8 Russian", std::string(RussianReply), Shown(RussianReply)},
        {"UTF-8 Chinese", std::string(ChineseReply), Shown(ChineseReply), "whois.cnnic.cn"},
        {"UTF-8 Chinese by content", std::string(ChineseReply), Shown(ChineseReply)},
        {"a server with no set of its own", std::string(RussianReply), Shown(RussianReply),
         "whois.example.test"},
    };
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
    Child<QLineEdit>(form, "E_serch").setText(u"example.jp"_qs);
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
