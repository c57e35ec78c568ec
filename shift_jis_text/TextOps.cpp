#include "TextOps.h"

#include <cstring>

#include "AsciiCase.h"
#include "ShiftJisBytes.h"
#include "TrimmedText.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Length in bytes of the Shift_JIS character at position; a lead byte at the very end stands
// alone.
std::size_t ShiftJisCharLength(const std::string& text, std::size_t position) noexcept {
    return IsShiftJisLead(static_cast<unsigned char>(text[position])) &&
                   position + 1 < text.size()
               ? 2
               : 1;
}

bool IsLineEnd(char byte) noexcept { return byte == CR || byte == LF; }

// Where the line end at position ends: past CR LF, or past the lone CR or LF.
std::size_t LineEndLength(const std::string& text, std::size_t position) noexcept {
    return text[position] == CR && position + 1 < text.size() && text[position + 1] == LF ? 2
                                                                                          : 1;
}

// The shared walk of both line-break normalisations: first counts the output, then writes it
// through an index, so a long reply costs one allocation. charLength tells how many bytes
// from a position that is no line end belong to one character.
template <typename CharLength>
std::string NormalizeLineBreaks(const std::string& text, CharLength charLength) {
    std::size_t loneEnds = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (IsLineEnd(text[i])) {
            std::size_t length = LineEndLength(text, i);
            if (length == 1) ++loneEnds;
            i += length;
        } else {
            i += charLength(text, i);
        }
    }
    if (loneEnds == 0) return text;

    std::string result(text.size() + loneEnds, '\0');
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (IsLineEnd(text[i])) {
            i += LineEndLength(text, i);
            result[out++] = CR;
            result[out++] = LF;
        } else {
            std::size_t length = charLength(text, i);
            std::memcpy(&result[out], &text[i], length);
            out += length;
            i += length;
        }
    }
    return result;
}

// Bytes up to the next CR or LF; no UTF-8 character holds either, so the whole run is one step.
std::size_t Utf8RunLength(const std::string& text, std::size_t position) noexcept {
    std::size_t end = position;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    return end - position;
}

// Length of the valid multi-byte UTF-8 sequence at the start of bytes (size of them left), or
// 0 when none starts there.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t size) noexcept {
    unsigned char lead = bytes[0];
    std::size_t length;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // overlong below U+0800
        if (lead == 0xED) secondHigh = 0x9F;  // surrogates U+D800 to U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;   // overlong below U+10000
        if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
    } else {
        return 0;  // a continuation byte, C0, C1 (overlong) or F5 and above
    }
    if (size < length || bytes[1] < secondLow || bytes[1] > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return 0;
    return length;
}

}  // namespace

std::string StripText(const std::string& text) { return std::string(Trimmed(text, IsSpaceOrControl)); }

std::string UpperCaseText(const std::string& text) { return AsciiUppered(text); }

std::string LastChars(const std::string& text, std::size_t n) {
    // Shift_JIS cannot be read backwards: a byte 0x40 or above may be a trail byte or a
    // character of its own. Count from the front, then walk to the first character kept.
    std::size_t total = 0;
    for (std::size_t i = 0; i < text.size(); i += ShiftJisCharLength(text, i)) ++total;
    if (total <= n) return text;
    std::size_t begin = 0;
    for (std::size_t skip = total - n; skip > 0; --skip) begin += ShiftJisCharLength(text, begin);
    return text.substr(begin);
}

std::string NormalizeLineBreaksShiftJis(const std::string& text) {
    return NormalizeLineBreaks(text, ShiftJisCharLength);
}

std::string NormalizeLineBreaksUtf8(const std::string& text) {
    return NormalizeLineBreaks(text, Utf8RunLength);
}

std::string UpToFirstNul(const std::string& text) {
    std::size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

bool IsUtf8WithNonAscii(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size();
    bool nonAscii = false;
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = Utf8SequenceLength(bytes + i, size - i);
        if (length == 0) return false;
        nonAscii = true;
        i += length;
    }
    return nonAscii;
}

std::string WithFinalPeriod(const std::string& message) {
    if (message.empty()) return message;
    std::size_t lastChar = 0;
    for (std::size_t i = 0; i < message.size(); i += ShiftJisCharLength(message, i)) lastChar = i;
    if (static_cast<unsigned char>(message[lastChar]) > '.') return message + '.';
    return message;
}
