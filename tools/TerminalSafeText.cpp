#include "TerminalSafeText.h"

#include <algorithm>
#include <cstddef>

namespace {

enum class C1Form { Utf8, Byte, None };

C1Form C1FormOf(std::string_view codeset) {
    std::string upper;
    for (char c : codeset) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    std::erase_if(upper, [](char c) { return c == '-' || c == '_'; });
    if (upper == "UTF8") return C1Form::Utf8;
    if (upper.starts_with("ISO8859") || upper.starts_with("KOI8") || upper == "ANSIX3.41968" ||
        upper == "ASCII" || upper == "USASCII")
        return C1Form::Byte;
    return C1Form::None;
}

bool IsC0OrDel(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
}

// The length of the control at position (0 when there is none) and its low seven bits.
std::size_t ControlAt(std::string_view text, std::size_t position, C1Form form,
                      unsigned char& control) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (IsC0OrDel(byte)) {
        control = byte;
        return 1;
    }
    if (form == C1Form::Byte && byte >= 0x80 && byte <= 0x9F) {
        control = byte;
        return 1;
    }
    if (form == C1Form::Utf8 && byte == 0xC2 && position + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[position + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            control = next;
            return 2;
        }
    }
    return 0;
}

void AppendVisible(std::string& out, unsigned char control) {
    if (control >= 0x80) out += "M-";
    const unsigned char low = control & 0x7F;
    out += '^';
    out += low == 0x7F ? '?' : static_cast<char>(low + 0x40);
}

}  // namespace

std::string TerminalSafeText(std::string text, std::string_view codeset) {
    const C1Form form = C1FormOf(codeset);
    std::string result;
    std::size_t copied = 0;  // text before this position is in result
    unsigned char control = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = ControlAt(text, i, form, control);
        if (length == 0) {
            ++i;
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
