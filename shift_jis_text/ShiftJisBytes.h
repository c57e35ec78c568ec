#pragma once

// The byte classes of Shift_JIS (code page 932): a double-byte character is a lead byte 0x81-0x9F
// or 0xE0-0xFC followed by a trail byte 0x40-0x7E or 0x80-0xFC.

constexpr bool IsShiftJisLead(unsigned char byte) noexcept {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool IsShiftJisTrail(unsigned char byte) noexcept {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
