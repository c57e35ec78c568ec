#include "ReplyCharsetChoice.h"

#include <cstddef>

#include "AsciiCase.h"
#include "CharsetDecoding.h"
#include "Readings.h"

namespace {

using Code = ReplyCharsetChoice::Code;

bool HasIso2022JpEscape(std::string_view reply) {
    for (std::size_t at = reply.find('\x1b'); at != std::string_view::npos;
         at = reply.find('\x1b', at + 1)) {
        const std::string_view sequence = reply.substr(at + 1, 2);
        if (sequence == "$B" || sequence == "$@" || sequence == "(B" || sequence == "(J" ||
            sequence == "(I")
            return true;
    }
    return false;
}

bool IsJapaneseSet(std::string_view charset) {
    const std::string name = AsciiLowered(charset);
    return name == "iso-2022-jp" || name == "euc-jp" || name == "shift_jis" || name == "sjis" ||
           name == "cp932";
}

bool IsLatin1(std::string_view charset) {
    const std::string name = AsciiLowered(charset);
    return name == "iso-8859-1" || name == "latin1";
}

bool HasC1Byte(std::string_view reply) {
    for (char c : reply)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9f) return true;
    return false;
}

// Two multi-byte characters are not the chance result of Latin-1 letters.
constexpr std::size_t PlainUtf8Characters = 2;

// Japanese text is never without kana, and Latin-1 or Cyrillic letters read as EUC-JP or
// Shift_JIS hardly ever give one: their bytes make kanji and half-width katakana.
constexpr std::size_t PlainKana = 2;

unsigned Byte(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// Hiragana and katakana (JIS X 0208 rows 4 and 5) of text known to be well-formed EUC-JP.
std::size_t EucKana(std::string_view text) {
    std::size_t kana = 0;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned lead = Byte(text, at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead == 0xa4 || lead == 0xa5) ++kana;
        at += 2;
    }
    return kana;
}

// The same for well-formed Shift_JIS: leads 0x82 (from 0x9F) and 0x83 (to 0x96).
std::size_t ShiftJisKana(std::string_view text) {
    std::size_t kana = 0;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned lead = Byte(text, at);
        if (lead < 0x80 || (lead >= 0xa1 && lead <= 0xdf)) {
            ++at;
            continue;
        }
        const unsigned trail = at + 1 < text.size() ? Byte(text, at + 1) : 0;
        if ((lead == 0x82 && trail >= 0x9f) || (lead == 0x83 && trail <= 0x96)) ++kana;
        at += 2;
    }
    return kana;
}

bool PlainlyJapanese(const Reading& reading, std::size_t kana) {
    return reading.complete && reading.wellFormed != 0 && reading.score > reading.wellFormed &&
           kana >= PlainKana;
}

// The Japanese code the reply reads as wholly and plainly, the higher score first, EUC-JP on a tie.
std::optional<Code> WhollyJapanese(std::string_view reply) {
    const Reading euc = ReadAsEuc(reply, 0);
    const Reading shiftJis = ReadAsShiftJis(reply, 0);
    const bool eucCounts = euc.complete && PlainlyJapanese(euc, EucKana(reply));
    const bool shiftJisCounts = shiftJis.complete && PlainlyJapanese(shiftJis, ShiftJisKana(reply));
    if (eucCounts && (!shiftJisCounts || euc.score >= shiftJis.score)) return Code::Euc;
    if (shiftJisCounts) return Code::ShiftJis;
    return std::nullopt;
}

ReplyCharsetChoice InSet(std::string_view charset, std::string_view reply) {
    if (IsUtf8Name(charset)) return {Code::Utf8, {}};
    if (IsJapaneseSet(charset)) return {Code::ByContent, {}};
    if (IsLatin1(charset) && HasC1Byte(reply)) return {Code::Charset, "WINDOWS-1252"};
    return {Code::Charset, charset};
}

}  // namespace

ReplyCharsetChoice ChooseReplyCharset(std::string_view reply,
                                      const std::optional<ExpectedCharset>& expected) {
    if (HasIso2022JpEscape(reply)) return {Code::Jis, {}};
    if (CountNonAscii(reply) == 0) return {Code::Ascii, {}};
    if (!expected || IsJapaneseSet(expected->sent)) return {Code::ByContent, {}};

    const Reading utf8 = ReadAsUtf8(reply, 0, false);
    if (utf8.complete) {
        if (IsUtf8Name(expected->sent) || utf8.wellFormed >= PlainUtf8Characters)
            return {Code::Utf8, {}};
        return InSet(expected->sent, reply);
    }
    if (std::optional<Code> japanese = WhollyJapanese(reply)) return {*japanese, {}};
    return InSet(expected->otherwise, reply);
}
