#pragma once

// How tovrel-whois-query reads a reply: the server's expected set (ExpectedCharsets.h) is a
// prior, and the bytes decide.
// 1. ISO-2022-JP escapes (ESC $ B, ESC $ @, ESC ( B, ESC ( J, ESC ( I) mean JIS.
// 2. Without bytes from 0x80 the reply is ASCII, the same in every set.
// 3. From a server no table lists, or one expected to send a Japanese set, the reply is read by
//    its content as the window reads it (ReplyDisplay.h), telling EUC-JP from Shift_JIS.
// 4. Valid UTF-8 is UTF-8 when the server sends UTF-8, or when it holds at least two multi-byte
//    characters: one pair may be two Latin-1 letters by chance.
// 5. A reply that is not valid UTF-8 but reads as EUC-JP or Shift_JIS without a malformed byte,
//    and plainly as Japanese, is that code: the reading scores more than a point a character
//    (Readings.h: kana and kanji next to each other, where Latin-1 letters read so score at most
//    one) and holds at least two hiragana or katakana (which such letters hardly ever make).
// 6. Otherwise the server's set: what it sends when the bytes are valid UTF-8, else what its
//    replies are in when they are not; Latin-1 with bytes 0x80-0x9F is read as Windows-1252.

#include <optional>
#include <string_view>

#include "ExpectedCharsets.h"

struct ReplyCharsetChoice {
    enum class Code { Jis, Ascii, ByContent, Utf8, Euc, ShiftJis, Charset } code;
    std::string_view charset;  // Charset: an iconv name
};

ReplyCharsetChoice ChooseReplyCharset(std::string_view reply,
                                      const std::optional<ExpectedCharset>& expected);
