#pragma once

// The escape sequence steps that the byte-by-byte references share: reading them in a text in
// JIS, writing them in a result in JIS.

#include <cstddef>
#include <string>

// At an ESC of a JIS text: moves p past its three-byte sequence onto the byte taken at once and
// sets the mode that the sequence selects. False where no byte follows the sequence.
inline bool ReadReferenceEscape(const std::string& text, std::size_t& p, bool& doubleByte)
{
    if (p + 3 >= text.size()) return false;
    if (text[p + 1] == 0x24) doubleByte = true;
    if (text[p + 1] == 0x28) doubleByte = false;
    p += 3;
    return true;
}

// Where a result in JIS changes mode: ESC $ B into double-byte, ESC ( J back out.
inline void SwitchReferenceMode(std::string& result, bool& doubleByte, bool toDoubleByte)
{
    if (doubleByte != toDoubleByte) result += toDoubleByte ? "\x1B$B" : "\x1B(J";
    doubleByte = toDoubleByte;
}
