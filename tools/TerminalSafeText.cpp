#include "TerminalSafeText.h"

#include "AsciiCase.h"
#include "NameBytes.h"

#include <algorithm>
#include <cstddef>

namespace {

enum class C1Form { Utf8, Byte, Euc, None };

C1Form C1FormOf(std::string_view codeset) {
    std::string upper = AsciiUppered(codeset);
    std::erase_if(upper, [](char c) { return c == '-' || c == '_'; });
    if (upper == "UTF8") return C1Form::Utf8;
    // EUC's characters are bytes from 0xA1 up, led by 0x8E or 0x8F at most: 0x80-0x9F else are C1.
    if (upper.starts_with("EUC") || upper == "GB2312") return C1Form::Euc;
    if (upper.starts_with("ISO8859") || upper.starts_with("KOI8") || upper == "ANSIX3.41968" ||
        upper == "ASCII" || upper == "USASCII")
        return C1Form::Byte;
    return C1Form::None;
}

bool IsC0OrDel(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
}

// The length of the control at position (0 when there is none) and its low seven bits; step is
// how far the next character is when there is none.
std::size_t ControlAt(std::string_view text, std::size_t position, C1Form form,
                      unsigned char& control, std::size_t& step) {
    const auto byte = static_cast<unsigned char>(text[position]);
    step = 1;
    if (IsC0OrDel(byte)) {
        control = byte;
        return 1;
    }
    const bool c1Byte = byte >= 0x80 && byte <= 0x9F;
    if (form == C1Form::Byte && c1Byte) {
        control = byte;
        return 1;
    }
    if (form == C1Form::Euc && c1Byte) {
        const bool singleShift = (byte == 0x8E || byte == 0x8F) && position + 1 < text.size() &&
                                 static_cast<unsigned char>(text[position + 1]) >= 0xA1;
        if (singleShift) return 0;
        control = byte;
        return 1;
    }
    if (form == C1Form::Utf8 && byte >= 0x80) {
        const std::size_t length = Utf8CharacterLength(text.substr(position));
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[position + 1]) <= 0x9F) {
            control = static_cast<unsigned char>(text[position + 1]);
            return 2;
        }
        // A stray byte of no character: a terminal may take 0x80-0x9F as a control.
        if (length == 0 && c1Byte) {
            control = byte;
            return 1;
        }
        step = std::max<std::size_t>(length, 1);
    }
    return 0;
}

void AppendVisible(std::string& out, unsigned char control) {
    if (control >= 0x80) out += "M-";
    const unsigned char low = control & 0x7F;
    out += '^';
    out += low == 0x7F ? '?' : static_cast<char>(low + 0x40);
}

// The text with each control shown: C1 controls of form, and C0 controls and DEL when asked.
std::string ShownControls(std::string text, C1Form form, bool c0) {
    std::string result;
    std::size_t copied = 0;  // text before this position is in result
    unsigned char control = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t step = 1;
        const std::size_t length = ControlAt(text, i, form, control, step);
        if (length == 0 || (!c0 && control < 0x80)) {
            i += length == 0 ? step : length;
            continue;
        }
        result.append(text, copied, i - copied);
        AppendVisible(result, control);
        i += length;
        copied = i;
    }
    if (copied == 0) return text;
    return result.append(text, copied);
}

}  // namespace

std::string TerminalSafeText(std::string text, std::string_view codeset) {
    return ShownControls(std::move(text), C1FormOf(codeset), true);
}

std::string Utf8C1Shown(std::string utf8) {
    return ShownControls(std::move(utf8), C1Form::Utf8, false);
}
