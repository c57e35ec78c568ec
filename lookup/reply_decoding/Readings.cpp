#include "Readings.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "jconvert_unicode.h"
#include "ShiftJisBytes.h"

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080u;

// What a character is, as far as plausibility goes.
enum class Kind : unsigned char {
    None,          // a sign, a digit, a malformed byte: pairs with nothing
    AsciiLetter,
    AsciiOther,    // any other ASCII byte: pairs with nothing, but leaves a character alone
    Latin,         // U+00C0-U+024F letters
    Greek,         // the alphabets written in two-byte UTF-8, each pairing with its own
    Cyrillic,
    Armenian,
    Hebrew,
    Arabic,
    Syriac,
    Thaana,
    Nko,
    WideUnicode,   // U+0800 and up: hardly ever the chance result of another code
    Sign,          // U+00A0-U+00BF (© ® ° ...), common in replies in UTF-8 and counted alone
    WideJapanese,  // kana, kanji and the common signs of JIS X 0208
    HalfKana,      // half-width katakana
};

// Whether a character of kind k counts when the one before or after it is of kind neighbour.
constexpr bool Pairs(Kind k, Kind neighbour) noexcept {
    switch (k) {
    case Kind::Latin: return neighbour == Kind::AsciiLetter;
    case Kind::Greek:
    case Kind::Cyrillic:
    case Kind::Armenian:
    case Kind::Hebrew:
    case Kind::Arabic:
    case Kind::Syriac:
    case Kind::Thaana:
    case Kind::Nko:
    case Kind::WideJapanese:
    case Kind::HalfKana: return neighbour == k;
    case Kind::WideUnicode:
    case Kind::Sign: return true;
    default: return false;
    }
}

// Whether a character of kind k counts when it stands alone between ASCII bytes: a kanji does
// (a name of one kanji is common), where two half-width katakana would pair by chance.
constexpr bool CountsAlone(Kind k) noexcept { return k == Kind::WideJapanese; }

constexpr bool IsAscii(Kind k) noexcept { return k == Kind::AsciiLetter || k == Kind::AsciiOther; }

// Adds each character's weight once it is known to stand next to a character it pairs with, or
// alone between ASCII bytes where that is enough.
class ContextScore {
public:
    void See(Kind k, std::size_t weight) noexcept {
        if (pendingWeight_ != 0 && (Pairs(pending_, k) || (pendingAlone_ && IsAscii(k))))
            score_ += pendingWeight_;
        pendingWeight_ = 0;
        if (weight != 0) {
            if (Pairs(k, previous_)) {
                score_ += weight;
            } else {
                pending_ = k;
                pendingWeight_ = weight;
                pendingAlone_ = CountsAlone(k) && IsAscii(previous_);
            }
        }
        previous_ = k;
    }
    Kind Previous() const noexcept { return previous_; }
    // The score, a character alone at the end of the text counted.
    std::size_t Score() const noexcept { return score_ + (pendingAlone_ ? pendingWeight_ : 0); }

private:
    Kind previous_ = Kind::AsciiOther;  // the start of the text is as a line break
    Kind pending_ = Kind::None;
    std::size_t pendingWeight_ = 0;
    bool pendingAlone_ = false;
    std::size_t score_ = 0;
};

// One character, or one malformed sequence, at the start of the bytes left.
struct Unit {
    std::size_t length;
    bool malformed;
    Kind kind = Kind::None;
    std::size_t weight = 0;
    bool soundMark = false;  // half-width ｰ ﾞ ﾟ: worth more right after a katakana
};

constexpr Unit Malformed(std::size_t length) noexcept { return {length, true}; }

Kind AsciiKind(unsigned char byte) noexcept {
    return ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ? Kind::AsciiLetter : Kind::AsciiOther;
}

// The first byte from position up that is not ASCII, or size.
std::size_t SkipAscii(const unsigned char* bytes, std::size_t position, std::size_t size) noexcept {
    while (position + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + position, 8);
        if (const std::uint64_t high = word & HighBits; high != 0)
            return position + static_cast<std::size_t>(std::countr_zero(high)) / 8;
        position += 8;
    }
    while (position < size && bytes[position] < 0x80) ++position;
    return position;
}

bool Within(unsigned char byte, unsigned char low, unsigned char high) noexcept {
    return byte >= low && byte <= high;
}

// The letters (and the marks written on them) of the alphabets that UTF-8 writes in two bytes;
// digits and punctuation between them pair with nothing.
struct ScriptRange {
    char32_t low, high;
    Kind kind;
};
constexpr ScriptRange ScriptLetters[] = {
    {0x386, 0x386, Kind::Greek},      {0x388, 0x3FF, Kind::Greek},
    {0x400, 0x481, Kind::Cyrillic},   {0x48A, 0x52F, Kind::Cyrillic},
    {0x531, 0x556, Kind::Armenian},   {0x560, 0x588, Kind::Armenian},
    {0x591, 0x5BD, Kind::Hebrew},     {0x5D0, 0x5F2, Kind::Hebrew},
    {0x620, 0x65F, Kind::Arabic},     {0x66E, 0x6D3, Kind::Arabic},
    {0x6D5, 0x6DC, Kind::Arabic},     {0x6EE, 0x6EF, Kind::Arabic},
    {0x6FA, 0x6FF, Kind::Arabic},     {0x750, 0x77F, Kind::Arabic},
    {0x710, 0x74F, Kind::Syriac},     {0x780, 0x7B1, Kind::Thaana},
    {0x7CA, 0x7F5, Kind::Nko},
};

Kind TwoByteKind(char32_t c) noexcept {
    if (c >= 0xA0 && c <= 0xBF) return Kind::Sign;
    if (c >= 0xC0 && c <= 0x24F) return c == 0xD7 || c == 0xF7 ? Kind::None : Kind::Latin;
    for (const ScriptRange& range : ScriptLetters)
        if (c >= range.low && c <= range.high) return range.kind;
    return Kind::None;
}

// A letter of an alphabet next to another outweighs the two half-width katakana, or the kanji,
// that its two bytes make in Shift_JIS or EUC-JP: each of those bytes weighs at most 2.
constexpr std::size_t ScriptLetterWeight = 4;

Unit NextUtf8(const unsigned char* bytes, std::size_t left) noexcept {
    const unsigned char lead = bytes[0];
    std::size_t length;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (Within(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (Within(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // overlong below U+0800
        if (lead == 0xED) secondHigh = 0x9F;  // surrogates
    } else if (Within(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;   // overlong below U+10000
        if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
    } else {
        return Malformed(1);
    }
    // A maximal subpart: the lead and the continuation bytes that could still have completed it.
    if (left < 2 || !Within(bytes[1], secondLow, secondHigh)) return Malformed(1);
    for (std::size_t i = 2; i < length; ++i)
        if (i >= left || !Within(bytes[i], 0x80, 0xBF)) return Malformed(i);
    if (length > 2) return {length, false, Kind::WideUnicode, length};
    const char32_t c = static_cast<char32_t>(lead & 0x1F) << 6 | (bytes[1] & 0x3F);
    const Kind kind = TwoByteKind(c);
    const std::size_t weight = kind == Kind::Latin  ? 3
                               : kind == Kind::Sign ? 2
                               : kind == Kind::None ? 0
                                                    : ScriptLetterWeight;
    return {2, false, kind, weight};
}

Reading CountUtf8(std::string_view text, std::size_t malformedLimit) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    Reading reading;
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            i = SkipAscii(bytes, i + 1, size);
            continue;
        }
        // The conversion unit's check, the one decision of what well-formed UTF-8 is.
        if (const std::size_t length = ::WellFormedUtf8Length(bytes + i, size - i); length != 0) {
            ++reading.wellFormed;
            i += length;
            continue;
        }
        const std::size_t length = NextUtf8(bytes + i, size - i).length;
        reading.malformedBytes += length;
        if (reading.malformedBytes > malformedLimit) {
            reading.complete = false;
            break;
        }
        i += length;
    }
    return reading;
}

// Weight of a JIS X 0208 character by its row: the kana, common signs and level-1 kanji that
// make up most Japanese text, then the rarer level-2 kanji.
std::size_t RowWeight(unsigned row) noexcept {
    if (row == 1 || (row >= 3 && row <= 5) || (row >= 16 && row <= 47)) return 2;
    if (row >= 48 && row <= 84) return 1;
    return 0;
}

Unit WideUnit(std::size_t length, unsigned row) noexcept {
    const std::size_t weight = RowWeight(row);
    return {length, false, weight != 0 ? Kind::WideJapanese : Kind::None, weight};
}

Unit HalfKanaUnit(std::size_t length, unsigned char katakana) noexcept {
    return {length, false, Kind::HalfKana, length,
            katakana == 0xB0 || katakana == 0xDE || katakana == 0xDF};
}

bool IsEucByte(unsigned char byte) noexcept { return Within(byte, 0xA1, 0xFE); }

Unit NextEuc(const unsigned char* bytes, std::size_t left) noexcept {
    const unsigned char lead = bytes[0];
    if (lead == 0x8E) {
        if (left >= 2 && Within(bytes[1], 0xA1, 0xDF)) return HalfKanaUnit(2, bytes[1]);
        return Malformed(1);
    }
    if (lead == 0x8F) {
        if (left >= 3 && IsEucByte(bytes[1]) && IsEucByte(bytes[2])) return Malformed(3);
        return Malformed(1);
    }
    if (IsEucByte(lead) && left >= 2 && IsEucByte(bytes[1])) return WideUnit(2, lead - 0xA0u);
    return Malformed(1);
}

Unit NextShiftJis(const unsigned char* bytes, std::size_t left) noexcept {
    const unsigned char lead = bytes[0];
    if (Within(lead, 0xA1, 0xDF)) return HalfKanaUnit(1, lead);
    if (!IsShiftJisLead(lead) || left < 2 || !IsShiftJisTrail(bytes[1])) return Malformed(1);
    // Each lead byte holds two rows; the user-defined leads from 0xF0 get rows past 94.
    const unsigned base = lead <= 0x9F ? (lead - 0x81u) * 2 + 1 : (lead - 0xC1u) * 2 + 1;
    return WideUnit(2, base + (bytes[1] >= 0x9F ? 1 : 0));
}

// Without scored, only the counts: the score stays 0 and costs nothing.
template <Unit (*Next)(const unsigned char*, std::size_t), bool scored>
Reading Read(std::string_view text, std::size_t malformedLimit) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    Reading reading;
    ContextScore score;
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            // Only the first and the last byte of an ASCII run can stand next to a character.
            if (scored) score.See(AsciiKind(bytes[i]), 0);
            const std::size_t end = SkipAscii(bytes, i + 1, size);
            if (scored && end - 1 > i) score.See(AsciiKind(bytes[end - 1]), 0);
            i = end;
            continue;
        }
        const Unit unit = Next(bytes + i, size - i);
        if (unit.malformed) {
            reading.malformedBytes += unit.length;
            if (reading.malformedBytes > malformedLimit) {
                reading.complete = false;
                break;
            }
            if (scored) score.See(Kind::None, 0);
        } else {
            ++reading.wellFormed;
            if (scored) {
                const bool afterKana = unit.soundMark && score.Previous() == Kind::HalfKana;
                score.See(unit.kind, unit.weight + (afterKana ? 1 : 0));
            }
        }
        i += unit.length;
    }
    reading.score = score.Score();
    return reading;
}

template <Unit (*Next)(const unsigned char*, std::size_t)>
std::string Repaired(std::string text, std::string_view replacement) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::string result;
    std::size_t copied = 0;  // text before this position is in result
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            i = SkipAscii(bytes, i, size);
            continue;
        }
        const Unit unit = Next(bytes + i, size - i);
        if (unit.malformed) {
            if (result.empty()) result.reserve(size + size / 8);
            result.append(text, copied, i - copied).append(replacement);
            copied = i + unit.length;
        }
        i += unit.length;
    }
    if (copied == 0) return text;
    return result.append(text, copied);
}

}  // namespace

Reading ReadAsUtf8(std::string_view text, std::size_t malformedLimit, bool scored) noexcept {
    return scored ? Read<NextUtf8, true>(text, malformedLimit) : CountUtf8(text, malformedLimit);
}

Reading ReadAsEuc(std::string_view text, std::size_t malformedLimit, bool scored) noexcept {
    return scored ? Read<NextEuc, true>(text, malformedLimit) : Read<NextEuc, false>(text, malformedLimit);
}

Reading ReadAsShiftJis(std::string_view text, std::size_t malformedLimit, bool scored) noexcept {
    return scored ? Read<NextShiftJis, true>(text, malformedLimit) : Read<NextShiftJis, false>(text, malformedLimit);
}

std::string RepairedUtf8(std::string text) {
    return Repaired<NextUtf8>(std::move(text), "\xEF\xBF\xBD");
}

std::string RepairedEuc(std::string text) {
    return Repaired<NextEuc>(std::move(text), "\xA2\xAE");
}

std::string RepairedShiftJis(std::string text) {
    return Repaired<NextShiftJis>(std::move(text), "\x81\xAC");
}

std::size_t CountNonAscii(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        count += static_cast<std::size_t>(std::popcount(word & HighBits));
    }
    for (; i < text.size(); ++i) count += bytes[i] >> 7;
    return count;
}
