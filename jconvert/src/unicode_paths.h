#pragma once

// The fast paths of the UTF-8 conversions, one set per instruction set, chosen once at start-up
// as the legacy converters' loops are. A path only ever takes steps the plain loop would take and
// writes the same bytes; where a block does not fit, it leaves the rest to the plain loop.

#include <cstddef>
#include <cstdint>

namespace jconvert::unicode {

// The generated tables (unicode_tables.cpp).
extern const std::uint32_t PlaneUtf8[94 * 94];
extern const std::uint32_t Plane2Utf8[94 * 94];
extern const std::uint32_t ShiftJisUtf8[124 * 192];
extern const std::uint32_t KanaUtf8[63];
extern const std::uint16_t UnicodeToShiftJis[0x10002];
extern const std::uint16_t UnicodeToEuc[0x10002];

// Every output buffer has this much room past the bound of the bytes converted, so that a
// character's UTF-8 goes out in one four-byte store.
inline constexpr std::size_t Slack = 32;

struct FastPaths {
    // Copies the ASCII run at the start of the n bytes (with noEscape stopping at ESC too) and
    // returns its length; may be 0.
    std::size_t (*ascii)(const unsigned char* in, std::size_t n, unsigned char* out) noexcept;
    std::size_t (*asciiNoEscape)(const unsigned char* in, std::size_t n, unsigned char* out) noexcept;
    // Double-byte characters into UTF-8, eight at a time: EUC-JP pairs (A1-FE), JIS pairs (21-7E,
    // in double-byte mode) and Shift_JIS pairs, up to the first that is malformed, unmapped or
    // not three UTF-8 bytes long. Return the bytes consumed; out advances. n is at least 16.
    std::size_t (*eucPairs)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*jisPairs)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*shiftJisPairs)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    // Three-byte UTF-8 characters into double-byte Shift_JIS or EUC-JP, eight at a time, up to
    // the first that is not one or has no pair in the target. n is at least 28.
    std::size_t (*utf8ToShiftJis)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*utf8ToEuc)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    // Mixed text: ASCII runs and the blocks above in turn, without coming back between them, while
    // 64 bytes are left; JIS follows ESC ( B and ESC $ B in mode (0 ASCII, 2 JIS X 0208). Return
    // the bytes consumed (0 at a byte they leave to the plain loop); out advances.
    std::size_t (*eucMixed)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*jisMixed)(const unsigned char* in, std::size_t n, unsigned char*& out, int& mode) noexcept;
    std::size_t (*shiftJisMixed)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*utf8ToShiftJisMixed)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    std::size_t (*utf8ToEucMixed)(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept;
    // Into JIS: the same, writing ESC ( B and ESC $ B where the mode (as above) changes; stops
    // at an ESC.
    std::size_t (*utf8ToJisMixed)(const unsigned char* in, std::size_t n, unsigned char*& out, int& mode) noexcept;
};

enum class Path { Plain, Sse2, Avx2 };

extern const FastPaths PlainPaths;
extern const FastPaths Sse2Paths;
extern const FastPaths Avx2Paths;

const FastPaths& ActivePaths() noexcept;
// For tests: every UTF-8 conversion uses path from now on; false where the processor lacks it.
bool UsePath(Path path) noexcept;
Path BestPath() noexcept;

}  // namespace jconvert::unicode
