#pragma once

// The escape sequences that the converters from JIS read, and the mode they select.

#include <cstddef>

namespace jconvert::detail {
// Internal linkage: the translation units compiled for wider vectors keep their own copies.
namespace {

inline constexpr unsigned char Esc = 0x1B;

// Where the converter stands in its input: single-byte (where every text starts) or
// double-byte. Every escape sequence counts three bytes: ESC $ x selects double-byte,
// ESC ( x single-byte, any other leaves the mode as it is.
class JisInputMode {
public:
    explicit JisInputMode(bool doubleByte = false) noexcept : doubleByte_(doubleByte) {}

    bool DoubleByte() const noexcept { return doubleByte_; }

    // Reads the sequence whose ESC is text[p] and moves p past it, onto the byte that the
    // converter takes next at once, never testing it for ESC. Returns false where no byte
    // follows the sequence: the conversion ends there, the sequence unwritten.
    bool Read(const unsigned char* text, std::size_t length, std::size_t& p) noexcept
    {
        if (p + 3 >= length) {
            return false;
        }
        if (text[p + 1] == '$') {
            doubleByte_ = true;
        } else if (text[p + 1] == '(') {
            doubleByte_ = false;
        }
        p += 3;
        return true;
    }

private:
    bool doubleByte_ = false;
};

} // namespace
} // namespace jconvert::detail
