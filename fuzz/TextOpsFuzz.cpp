// The window's text operations on any bytes and on well-formed Shift_JIS and UTF-8 built from
// them: stripping, upper-casing, the last n characters, the final period, both line-break
// normalisations, the cut at the first NUL, and the UTF-8 check against a strict decoder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TextOps.h"
#include "WellFormedText.h"

namespace {

bool IsBlank(unsigned char byte) { return byte <= 0x20; }

void CheckStrip(const std::string& text) {
    std::string stripped = StripText(text);
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(ByteAt(text, begin))) ++begin;
    FUZZ_CHECK(text.compare(begin, stripped.size(), stripped) == 0);
    for (std::size_t i = begin + stripped.size(); i < text.size(); ++i)
        FUZZ_CHECK(IsBlank(ByteAt(text, i)));
    if (!stripped.empty())
        FUZZ_CHECK(!IsBlank(ByteAt(stripped, 0)) &&
                   !IsBlank(ByteAt(stripped, stripped.size() - 1)));
    FUZZ_CHECK(StripText(stripped) == stripped);
}

void CheckUpperCase(const std::string& text) {
    std::string upper = UpperCaseText(text);
    FUZZ_CHECK(upper.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = ByteAt(text, i);
        FUZZ_CHECK(ByteAt(upper, i) == (byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte));
    }
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// On any bytes: a tail of the text, of n characters of one or two bytes each, or the whole text
// when it has no more than n; a tail of the last n + 1 characters as well.
void CheckLastChars(const std::string& text, std::size_t n) {
    std::string last = LastChars(text, n);
    FUZZ_CHECK(EndsWith(text, last));
    FUZZ_CHECK(EndsWith(LastChars(text, n + 1), last));
    if (text.size() <= n) FUZZ_CHECK(last == text);
    if (text.size() > 2 * n) FUZZ_CHECK(last.size() >= n && last.size() <= 2 * n);
    if (last != text) FUZZ_CHECK(last.size() >= n && last.size() <= 2 * n);
}

void CheckLastCharsWellFormed(const Characters& characters, std::size_t n) {
    std::size_t kept = std::min(n, characters.size());
    Characters tail(characters.end() - kept, characters.end());
    FUZZ_CHECK(LastChars(ShiftJisText(characters), n) == ShiftJisText(tail));
}

void CheckFinalPeriod(const std::string& message) {
    std::string result = WithFinalPeriod(message);
    bool added = !message.empty() && ByteAt(LastChars(message, 1), 0) > '.';
    FUZZ_CHECK(result == (added ? message + "." : message));
}

bool IsLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// The lines of a text, split at CR LF, at a CR alone and at an LF alone.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLineEnd(text[i])) {
            lines.back() += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.emplace_back();
    }
    return lines;
}

bool OnlyCrLfBreaks(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

void CheckLinesKept(const std::string& text, const std::string& normalized) {
    FUZZ_CHECK(OnlyCrLfBreaks(normalized));
    FUZZ_CHECK(Lines(normalized) == Lines(text));
}

bool IsShiftJisLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Whether a byte that may be a lead byte stands right before a CR or LF, which the Shift_JIS
// normalisation may then take as its trail byte.
bool LeadBeforeLineEnd(const std::string& text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        if (IsLineEnd(text[i]) && IsShiftJisLead(ByteAt(text, i - 1))) return true;
    return false;
}

std::string WithoutLineEnds(const std::string& text) {
    std::string kept;
    for (char byte : text)
        if (!IsLineEnd(byte)) kept += byte;
    return kept;
}

void CheckLineBreaks(const std::string& text) {
    std::string utf8 = NormalizeLineBreaksUtf8(text);
    CheckLinesKept(text, utf8);

    std::string shiftJis = NormalizeLineBreaksShiftJis(text);
    FUZZ_CHECK(WithoutLineEnds(shiftJis) == WithoutLineEnds(text));
    FUZZ_CHECK(shiftJis.size() >= text.size() && shiftJis.size() <= 2 * text.size());
    FUZZ_CHECK(NormalizeLineBreaksShiftJis(shiftJis) == shiftJis);
    // Where no line end can be a trail byte, a double-byte character changes nothing.
    if (!LeadBeforeLineEnd(text)) FUZZ_CHECK(shiftJis == utf8);
}

void CheckUpToFirstNul(const std::string& text) {
    std::string upTo = UpToFirstNul(text);
    FUZZ_CHECK(text.compare(0, upTo.size(), upTo) == 0);
    FUZZ_CHECK(upTo.find('\0') == std::string::npos);
    FUZZ_CHECK(upTo.size() == text.size() || text[upTo.size()] == '\0');
}

// Decodes every character to its code point and rejects what the encoding forbids: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, anything above U+10FFFF.
bool IsStrictUtf8(const std::string& text) {
    static constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = ByteAt(text, i);
        std::size_t length;
        char32_t codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = ByteAt(text, i + k);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        if (codePoint < smallestOfLength[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
            codePoint > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

void CheckUtf8(const std::string& text) {
    bool expected = IsStrictUtf8(text) && CountBytesIn(text, 0x80, 0xFF) > 0;
    FUZZ_CHECK(IsUtf8WithNonAscii(text) == expected);
}

void AppendUtf8(std::string& text, char32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | codePoint >> 6);
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | codePoint >> 12);
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | codePoint >> 18);
        text += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A byte below 0x80 stands for itself; any other byte takes a code point from the next three,
// a surrogate moved below U+0800.
std::string Utf8From(FuzzInput input) {
    std::string text;
    while (!input.Empty()) {
        std::uint8_t kind = input.TakeByte();
        if (kind < 0x80) {
            text += static_cast<char>(kind);
            continue;
        }
        char32_t codePoint = 0;
        for (int i = 0; i < 3; ++i) codePoint = codePoint << 8 | input.TakeByte();
        codePoint %= 0x110000;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint -= 0xD800;
        AppendUtf8(text, codePoint);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::size_t n = input.TakeByte();
    const FuzzInput rest = input;
    const std::string text = input.TakeRest();

    CheckStrip(text);
    CheckUpperCase(text);
    CheckLastChars(text, n);
    CheckFinalPeriod(text);
    CheckLineBreaks(text);
    CheckUpToFirstNul(text);
    CheckUtf8(text);

    Characters characters = CharactersFrom(rest, true);
    CheckLastCharsWellFormed(characters, n);
    std::string shiftJis = ShiftJisText(characters);
    CheckLinesKept(shiftJis, NormalizeLineBreaksShiftJis(shiftJis));

    std::string utf8 = Utf8From(rest);
    FUZZ_CHECK(IsStrictUtf8(utf8));
    CheckUtf8(utf8);
    CheckLinesKept(utf8, NormalizeLineBreaksUtf8(utf8));
    return 0;
}
