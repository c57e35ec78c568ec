#pragma once

// A name (a query, a referral target, a line of a list of names) never holds a control byte:
// C functions would stop at a NUL and read another name than the one given, and a line break
// or escape would reach a server's query line or a terminal.

#include <cstddef>
#include <string_view>

// Whether text holds a byte from 0x00 to 0x1F or 0x7F.
constexpr bool HasControlByte(std::string_view text) noexcept {
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// The length of the UTF-8 character at the start of text (1 to 4), or 0 when its bytes are no
// well-formed UTF-8 (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF).
constexpr std::size_t Utf8CharacterLength(std::string_view text) noexcept {
    if (text.empty()) return 0;
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    // The second byte's range narrows for E0, ED, F0 and F4.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return length;
}

constexpr bool IsUtf8(std::string_view text) noexcept {
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

// Whether a name holds a C1 control. A name is text in the user's character set: when it reads
// as UTF-8, the C1 controls are U+0080-U+009F; otherwise it is in a set of single bytes
// (ISO-8859-*) or EUC, where the bytes 0x80-0x9F are the controls, but for EUC's single shifts
// 0x8E and 0x8F that begin a character. (Shift_JIS, whose lead bytes lie there, is no set a
// locale of this system uses.)
constexpr bool HasC1Control(std::string_view text) noexcept {
    if (IsUtf8(text)) {
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
                return true;
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 || byte > 0x9F) continue;
        const bool singleShift = (byte == 0x8E || byte == 0x8F) && i + 1 < text.size() &&
                                 static_cast<unsigned char>(text[i + 1]) >= 0xA1;
        if (!singleShift) return true;
    }
    return false;
}
