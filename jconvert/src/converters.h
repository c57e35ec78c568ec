#pragma once

// The converters on raw buffers, under the std::string functions of jconvert.h. Each one
// reads exactly length bytes of text and writes at most its bound's bytes to out, returning
// how many it wrote. The bound is the worst-case growth of the conversion.

#include "jconvert.h"

#include <cstddef>

namespace jconvert::detail {

TTextCode DetectTextCodeOf(const unsigned char* text, std::size_t length) noexcept;

constexpr std::size_t JisToShiftJisBound(std::size_t length) noexcept { return length; }
std::size_t JisToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

constexpr std::size_t EucToShiftJisBound(std::size_t length) noexcept { return length; }
std::size_t EucToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

constexpr std::size_t JisToEucBound(std::size_t length) noexcept { return length; }
std::size_t JisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

// Every half-width katakana doubles.
constexpr std::size_t ShiftJisToEucBound(std::size_t length) noexcept { return 2 * length; }
std::size_t ShiftJisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

// At worst one-byte characters alternate with two-byte ones that each need an escape
// sequence (9 bytes for 3), and a lone byte at the end needs one too.
constexpr std::size_t EucToJisBound(std::size_t length) noexcept { return 3 * length + 1; }
std::size_t EucToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

// At worst one-byte characters alternate with half-width katakana (9 bytes for 2).
constexpr std::size_t ShiftJisToJisBound(std::size_t length) noexcept { return (9 * length + 1) / 2; }
std::size_t ShiftJisToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;

// EucKanaToJis and ShiftJisKanaToJis writing to out: at most 2 bytes, their count returned.
std::size_t EucKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                        unsigned char* out) noexcept;
std::size_t ShiftJisKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                             unsigned char* out) noexcept;

} // namespace jconvert::detail
