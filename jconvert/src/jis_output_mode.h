#pragma once

// The two escape sequences that the converters into JIS write, and the mode they track.

#include <cstddef>

namespace jconvert::detail {
// Internal linkage: the translation units compiled for wider vectors keep their own copies.
namespace {

// Where the converter stands in its output: single-byte (where every text starts) or
// double-byte. Each switch writes its escape sequence.
class JisOutputMode {
public:
    explicit JisOutputMode(bool doubleByte = false) noexcept : doubleByte_(doubleByte) {}

    bool DoubleByte() const noexcept { return doubleByte_; }

    // ESC ( J before a byte below 0x80.
    void EnterSingleByte(unsigned char* out, std::size_t& o) noexcept
    {
        if (doubleByte_) {
            Write(out, o, 0x28, 0x4A);
            doubleByte_ = false;
        }
    }

    // ESC $ B before a double-byte character.
    void EnterDoubleByte(unsigned char* out, std::size_t& o) noexcept
    {
        if (!doubleByte_) {
            Write(out, o, 0x24, 0x42);
            doubleByte_ = true;
        }
    }

private:
    static void Write(unsigned char* out, std::size_t& o, unsigned char second, unsigned char third) noexcept
    {
        out[o] = 0x1B;
        out[o + 1] = second;
        out[o + 2] = third;
        o += 3;
    }

    bool doubleByte_ = false;
};

} // namespace
} // namespace jconvert::detail
