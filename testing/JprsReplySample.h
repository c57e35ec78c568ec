#pragma once

// A .jp registry's reply for a general-use name, Japanese labels with their English twins, as
// the registry's published layout has it (fictional values), in UTF-8. Tests encode it into JIS,
// EUC-JP and Shift_JIS to check that every copy gives one record.

#include <string_view>

inline constexpr std::string_view JprsReplySample =
    "[ JPRS database provides information on network administration. (shortened) ]\n"
    "Domain Information: [ドメイン情報]\n"
    "[Domain Name]                   EXAMPLE-SHOP.JP\n"
    "\n"
    "[登録者名]                      例示商店株式会社\n"
    "[Registrant]                    Example Shop K.K.\n"
    "\n"
    "[Name Server]                   ns1.example.net\n"
    "[Name Server]                   ns2.example.net\n"
    "\n"
    "[登録年月日]                    2015/04/20\n"
    "[有効期限]                      2027/04/30\n"
    "[状態]                          Active\n"
    "[ロック状態]                    AgentChangeLocked\n"
    "[最終更新]                      2026/05/01 01:05:12 (JST)\n"
    "\n"
    "Contact Information: [公開連絡窓口]\n"
    "[名前]                          例示 太郎\n"
    "[Email]                         hostmaster@example-shop.jp\n"
    "[住所]                          東京都千代田区例示町1-2-3\n";
