#include "RegistryReplies.h"

#include <iconv.h>

#include <stdexcept>

namespace {

constexpr std::string_view JprsReply =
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

constexpr std::string_view JpnicReply =
    "[ JPNIC database provides information regarding IP address and ASN. ]\n"
    "\n"
    "Network Information:            [ネットワーク情報]\n"
    "a. [IPネットワークアドレス]     192.0.2.0/24\n"
    "b. [ネットワーク名]             EXAMPLE-NET\n"
    "f. [組織名]                     日本ネットワークインフォメーションセンター\n"
    "g. [Organization]               Japan Network Information Center\n"
    "[割当年月日]                    2001/03/16\n";

constexpr std::string_view EucReply =
    "Domain Information:\n"
    "[ドメイン名]                    テスト.JP\n"
    "[登録者名]                      株式会社テスト天童\n"
    "[住所]                          山形県天童市老野森一丁目\n"
    "[状態]                          有効\n";

constexpr std::string_view HalfKanaReply =
    "[ Registrar's reply, half-width katakana for the reading ]\r\n"
    "[組織名]                        株式会社マイナーヒーロー\r\n"
    "[ﾌﾘｶﾞﾅ]                         ｶﾌﾞｼｷｶﾞｲｼｬ ﾏｲﾅｰ ﾋｰﾛｰ\r\n"
    "[Status]                        ﾏｲﾅｰ ﾋｰﾛｰ\r\n";

constexpr std::string_view RegistroReply =
    "% Copyright (c) Nic.br\n"
    "domain:      exemplo.com.br\n"
    "owner:       Associação Exemplo de São Paulo\n"
    "responsible: João Conceição\n"
    "country:     BR\n"
    "city:        São Paulo\n";

constexpr std::string_view KgReply =
    "Domain EXAMPLE.KG\n"
    "\n"
    "Administrative Contact:\n"
    "   Name: Иван Петрович Сидоров\n"
    "   Address: Бишкек, улица Токтогула 125\n"
    "   Email: admin@example.kg\n";

constexpr std::string_view DenicReply =
    "Domain: müller-bäckerei.de\n"
    "Nserver: ns1.example.de\n"
    "Status: connect\n"
    "Changed: 2024-03-01T12:00:00+01:00\n"
    "Holder: Jürgen Müller, Große Straße 5, 50667 Köln\n";

constexpr std::string_view RussianReply =
    "domain:        EXAMPLE.RU\n"
    "org:           ООО «Ромашка»\n"
    "person:        Иван Петров\n"
    "address:       Москва, Тверская улица, 7\n";

constexpr std::string_view ChineseReply =
    "Domain Name: example.cn\n"
    "Registrant: 北京示例科技有限公司\n"
    "Registrant Contact Email: admin@example.cn\n"
    "Sponsoring Registrar: 阿里云计算有限公司（万网）\n";

}  // namespace

const std::vector<RegistryReply>& RegistryReplies() {
    static const std::vector<RegistryReply> replies = {
        {"JPRS in UTF-8", JprsReply, "UTF-8", "whois.jprs.jp", true},
        {"JPNIC in ISO-2022-JP", JpnicReply, "ISO-2022-JP", "whois.nic.ad.jp", true},
        {"EUC-JP", EucReply, "EUC-JP", nullptr, true},
        {"Shift_JIS with half-width katakana", HalfKanaReply, "CP932", nullptr, true},
        {"ISO-8859-1", RegistroReply, "ISO-8859-1", "whois.registro.br", false},
        {"CP1251", KgReply, "CP1251", "whois.kg", false},
        {"UTF-8 German", DenicReply, "UTF-8", "whois.denic.de", true},
        {"UTF-8 Russian", RussianReply, "UTF-8", nullptr, true},
        {"UTF-8 Chinese", ChineseReply, "UTF-8", "whois.cnnic.cn", true},
    };
    return replies;
}

std::string Bytes(const RegistryReply& reply) {
    return Encoded(reply.text, reply.charset);
}

std::string Encoded(std::string_view utf8, const char* charset) {
    iconv_t descriptor = ::iconv_open(charset, "UTF-8");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no iconv encoder for ") + charset);
    std::string out(utf8.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    constexpr auto failed = static_cast<std::size_t>(-1);
    const bool done = ::iconv(descriptor, &in, &inLeft, &at, &outLeft) != failed &&
                      ::iconv(descriptor, nullptr, nullptr, &at, &outLeft) != failed;
    ::iconv_close(descriptor);
    if (!done) throw std::runtime_error(std::string("text not encodable in ") + charset);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}
