// ASCII runs 32 or 64 bytes at a time, and blocks of eight double-byte characters through gathered
// table lookups. Compiled with -mavx2; only called where the processor has AVX2.

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "unicode_paths.h"

namespace jconvert::unicode {
namespace {

template <bool noEscape>
std::size_t Ascii(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    std::size_t i = 0;
    const __m256i escape = _mm256_set1_epi8(0x1B);
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(block));
        if (noEscape) mask |= static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, escape)));
        // The whole block is stored either way: what lies past the run is written over next.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), block);
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    while (i < n && in[i] < 0x80 && (!noEscape || in[i] != 0x1B)) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

// Lanes of bytes within low-high (unsigned).
__m128i InRange(__m128i x, unsigned char low, unsigned char high) noexcept {
    const __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(low))), x);
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(high))), x);
    return _mm_and_si128(above, below);
}

enum class Pairs { Euc, Jis, ShiftJis };

// Eight pairs (sixteen bytes) a block into 24 bytes of UTF-8, with the constants made once a
// call of the loops below.
template <Pairs code>
struct PairBlock {
    const std::uint32_t* table = code == Pairs::ShiftJis ? ShiftJisUtf8 : PlaneUtf8;
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i three = _mm256_set1_epi32(3);
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);

    // The pairs taken from the sixteen bytes at in (0 to 8), their UTF-8 stored at out (28 bytes
    // written); stopped tells that a pair before the eighth did not fit.
    std::size_t operator()(const unsigned char* in, unsigned char* out, bool& stopped) const noexcept {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i valid;
        if (code == Pairs::Euc) {
            valid = InRange(x, 0xA1, 0xFE);
        } else if (code == Pairs::Jis) {
            valid = InRange(x, 0x21, 0x7E);
        } else {
            const __m128i lead = _mm_or_si128(InRange(x, 0x81, 0x9F), InRange(x, 0xE0, 0xFC));
            const __m128i trail = _mm_andnot_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)), InRange(x, 0x40, 0xFC));
            valid = _mm_or_si128(_mm_and_si128(lead, evenBytes), _mm_andnot_si128(evenBytes, trail));
        }
        // Only the pairs before the first that does not fit are taken; the others index nothing.
        const __m128i validPairs = _mm_cmpeq_epi16(valid, _mm_set1_epi8(-1));
        const unsigned pairBits = static_cast<unsigned>(_mm_movemask_epi8(validPairs));
        // The course follows from the input bytes alone, so that no branch waits for the gather;
        // an entry that is not three bytes long (rare) is a branch of its own.
        const std::size_t taken = static_cast<std::size_t>(std::countr_one(pairBits)) / 2;
        // All sixteen bytes valid is all eight pairs taken: a test one step shorter for the branch
        // on it.
        stopped = _mm_movemask_epi8(valid) != 0xFFFF;
        if (taken == 0) return 0;
        const __m128i first = _mm_and_si128(x, evenBytes);
        const __m128i second = _mm_srli_epi16(x, 8);
        __m128i index;
        if (code == Pairs::ShiftJis) {
            index = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(first, _mm_set1_epi16(0x81)), _mm_set1_epi16(192)),
                                  _mm_sub_epi16(second, _mm_set1_epi16(0x40)));
        } else {
            const __m128i base = _mm_set1_epi16(code == Pairs::Euc ? 0xA1 : 0x21);
            index = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(first, base), _mm_set1_epi16(94)),
                                  _mm_sub_epi16(second, base));
        }
        index = _mm_and_si128(index, validPairs);
        const __m256i packed = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table),
                                                      _mm256_cvtepu16_epi32(index), 4);
        const unsigned threeBits = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(packed, 24), three)));
        const __m256i bytes = _mm256_shuffle_epi8(packed, pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(bytes, 1));
        const auto wanted = static_cast<unsigned>((std::uint64_t{1} << (4 * taken)) - 1);
        if ((threeBits & wanted) != wanted) [[unlikely]] {
            stopped = true;
            return static_cast<std::size_t>(std::countr_one(threeBits)) / 4;
        }
        return taken;
    }
};

// An ASCII step of the mixed loops: 64 bytes, so that most runs of mixed text end within one
// step and the branch on a step taken whole is mostly not taken. Returns the bytes a run stops
// at (a bit a byte), the bytes loaded for the caller to store.
template <bool escapes>
std::uint64_t AsciiStops(const unsigned char* in, __m256i& low, __m256i& high) noexcept {
    low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    __m256i lowStops = low, highStops = high;
    if (escapes) {
        const __m256i escape = _mm256_set1_epi8(0x1B);
        lowStops = _mm256_or_si256(low, _mm256_cmpeq_epi8(low, escape));
        highStops = _mm256_or_si256(high, _mm256_cmpeq_epi8(high, escape));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lowStops)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(highStops))) << 32;
}

void StoreAscii(unsigned char* o, __m256i low, __m256i high) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), high);
}

template <Pairs code>
std::size_t PairsToUtf8(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept {
    const PairBlock<code> block;
    std::size_t i = 0;
    // Whole blocks advance by constants, so that the next block's loads wait for no result.
    for (; i + 16 <= n; i += 16, out += 24) {
        bool stopped;
        const std::size_t taken = block(in + i, out, stopped);
        if (stopped) {
            out += 3 * taken;
            return i + 2 * taken;
        }
    }
    return i;
}

// ASCII runs and pairs in turn, 64 bytes of ASCII or eight pairs a step, while 64 bytes are
// left; in JIS the escape sequences ESC ( B and ESC $ B too, mode following them. Returns at
// the first byte that neither takes (the plain loop's step), out advanced.
template <Pairs code>
std::size_t MixedToUtf8(const unsigned char* in, std::size_t n, unsigned char*& out, int& mode) noexcept {
    const PairBlock<code> block;
    constexpr int AsciiMode = 0, Plane1Mode = 2;
    std::size_t i = 0;
    unsigned char* o = out;
    while (n - i >= 64) {
        if (code == Pairs::Jis && in[i] == 0x1B) {
            if (in[i + 1] == '(' && in[i + 2] == 'B') {
                mode = AsciiMode;
            } else if (in[i + 1] == '$' && in[i + 2] == 'B') {
                mode = Plane1Mode;
            } else {
                break;
            }
            i += 3;
            continue;
        }
        if (code != Pairs::Jis || mode == AsciiMode) {
            __m256i low, high;
            const std::uint64_t stops = AsciiStops<code == Pairs::Jis>(in + i, low, high);
            if ((stops & 1) == 0) {
                StoreAscii(o, low, high);
                // A whole step by constants (a branch, not a result to wait for).
                if (stops == 0) {
                    i += 64;
                    o += 64;
                    continue;
                }
                const auto run = static_cast<std::size_t>(std::countr_zero(stops));
                i += run;
                o += run;
                continue;
            }
            if (code == Pairs::Jis) break;  // an 8-bit byte in JIS
        } else if (mode != Plane1Mode) {
            break;
        }
        bool stopped;
        std::size_t taken = block(in + i, o, stopped);
        if (taken == 0) break;
        // Blocks taken whole go on without the ASCII test.
        while (!stopped && n - i >= 64 + 16) {
            i += 16;
            o += 24;
            taken = block(in + i, o, stopped);
        }
        i += 2 * taken;
        o += 3 * taken;
    }
    out = o;
    return i;
}

template <Pairs code>
std::size_t MixedToUtf8Stateless(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept {
    int mode = 0;
    return MixedToUtf8<code>(in, n, out, mode);
}

// Eight three-byte UTF-8 characters (24 bytes) a block into sixteen bytes of pairs, the
// constants made once a call of the loops below.
template <bool euc, bool jis = false>
struct Utf8Block {
    const std::uint16_t* table = euc ? UnicodeToEuc : UnicodeToShiftJis;
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i swap = _mm256_setr_epi8(1, 0, 5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1,
                                          1, 0, 5, 4, 9, 8, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i form = _mm256_set1_epi32(0x00C0C0F0);
    const __m256i wanted = _mm256_set1_epi32(0x008080E0);

    // The characters taken from the 28 bytes at in (0 to 8), their pairs stored at out (sixteen
    // bytes written); stopped tells that one before the eighth did not fit.
    std::size_t operator()(const unsigned char* in, unsigned char* out, bool& stopped) const noexcept {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
        const __m256i c = _mm256_shuffle_epi8(_mm256_set_m128i(high, low), spread);
        const unsigned formBits = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(c, form), wanted)));
        const __m256i value = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x0F)), 12),
                            _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(c, 8), _mm256_set1_epi32(0x3F)), 6)),
            _mm256_and_si256(_mm256_srli_epi32(c, 16), _mm256_set1_epi32(0x3F)));
        // Overlong forms below U+0800 are malformed, not characters.
        const unsigned wideBits = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpgt_epi32(value, _mm256_set1_epi32(0x7FF))));
        // The course from the input, the table's answer checked on a branch of its own.
        const std::size_t formed = static_cast<std::size_t>(std::countr_one(formBits & wideBits)) / 4;
        stopped = (formBits & wideBits) != 0xFFFFFFFFu;
        if (formed == 0) return 0;
        const __m256i code = _mm256_and_si256(
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), value, 2), _mm256_set1_epi32(0xFFFF));
        // Only pairs: a katakana, JIS X 0212 or an unmapped character is left to the plain loop.
        __m256i pairs;
        if (euc) {
            pairs = _mm256_and_si256(_mm256_cmpgt_epi32(code, _mm256_set1_epi32(0xA0FF)),
                                     _mm256_cmpeq_epi32(_mm256_and_si256(code, _mm256_set1_epi32(0x80)),
                                                        _mm256_set1_epi32(0x80)));
        } else {
            pairs = _mm256_cmpgt_epi32(code, _mm256_set1_epi32(0xFF));
        }
        const unsigned pairBits = static_cast<unsigned>(_mm256_movemask_epi8(pairs));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(code, swap), 0x08);
        __m128i pairBytes = _mm256_castsi256_si128(bytes);
        // JIS X 0208 in JIS: the EUC-JP pair with the top bits cleared.
        if (jis) pairBytes = _mm_and_si128(pairBytes, _mm_set1_epi8(0x7F));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pairBytes);
        const auto lanes = static_cast<unsigned>((std::uint64_t{1} << (4 * formed)) - 1);
        if ((pairBits & lanes) != lanes) [[unlikely]] {
            stopped = true;
            return static_cast<std::size_t>(std::countr_one(pairBits & lanes)) / 4;
        }
        return formed;
    }
};

template <bool euc>
std::size_t Utf8ToPairs(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept {
    const Utf8Block<euc> block;
    std::size_t i = 0;
    for (; i + 28 <= n; i += 24, out += 16) {
        bool stopped;
        const std::size_t taken = block(in + i, out, stopped);
        if (stopped) {
            out += 2 * taken;
            return i + 3 * taken;
        }
    }
    return i;
}

// ASCII runs and three-byte characters in turn, 64 bytes of ASCII or eight characters a step,
// while 64 bytes are left. Returns at the first byte that neither takes, out advanced.
template <bool euc>
std::size_t Utf8MixedToPairs(const unsigned char* in, std::size_t n, unsigned char*& out) noexcept {
    const Utf8Block<euc> block;
    std::size_t i = 0;
    unsigned char* o = out;
    while (n - i >= 64) {
        __m256i low, high;
        const std::uint64_t stops = AsciiStops<false>(in + i, low, high);
        if ((stops & 1) == 0) {
            StoreAscii(o, low, high);
            if (stops == 0) {
                i += 64;
                o += 64;
                continue;
            }
            const auto run = static_cast<std::size_t>(std::countr_zero(stops));
            i += run;
            o += run;
            continue;
        }
        bool stopped;
        std::size_t taken = block(in + i, o, stopped);
        if (taken == 0) break;
        while (!stopped && n - i >= 64 + 24) {
            i += 24;
            o += 16;
            taken = block(in + i, o, stopped);
        }
        i += 3 * taken;
        o += 2 * taken;
    }
    out = o;
    return i;
}


// Into JIS: the same steps, with ESC ( B before an ASCII run and ESC $ B before a run of JIS X
// 0208 where the mode (0 ASCII, 2 JIS X 0208, or another) is not already theirs. An ESC in the
// text stops the loop: the plain loop replaces it.
std::size_t Utf8MixedToJis(const unsigned char* in, std::size_t n, unsigned char*& out, int& mode) noexcept {
    const Utf8Block<true, true> block;
    constexpr int AsciiMode = 0, Plane1Mode = 2;
    // Kept here: a store through out could otherwise be the mode's, and each block would wait on it.
    int m = mode;
    std::size_t i = 0;
    unsigned char* o = out;
    while (n - i >= 64) {
        __m256i low, high;
        const std::uint64_t stops = AsciiStops<true>(in + i, low, high);
        if ((stops & 1) == 0) {
            if (m != AsciiMode) {
                std::memcpy(o, "\x1b(B", 3);
                o += 3;
                m = AsciiMode;
            }
            StoreAscii(o, low, high);
            if (stops == 0) {
                i += 64;
                o += 64;
                continue;
            }
            const auto run = static_cast<std::size_t>(std::countr_zero(stops));
            i += run;
            o += run;
            continue;
        }
        if (in[i] == 0x1B) break;
        // The designation is written ahead and kept only when the block takes a character.
        const std::size_t designation = m == Plane1Mode ? 0 : 3;
        std::memcpy(o, "\x1b$B", 3);
        bool stopped;
        std::size_t taken = block(in + i, o + designation, stopped);
        if (taken == 0) break;
        m = Plane1Mode;
        o += designation;
        while (!stopped && n - i >= 64 + 24) {
            i += 24;
            o += 16;
            taken = block(in + i, o, stopped);
        }
        i += 3 * taken;
        o += 2 * taken;
    }
    mode = m;
    out = o;
    return i;
}

}  // namespace

const FastPaths Avx2Paths = {Ascii<false>,
                             Ascii<true>,
                             PairsToUtf8<Pairs::Euc>,
                             PairsToUtf8<Pairs::Jis>,
                             PairsToUtf8<Pairs::ShiftJis>,
                             Utf8ToPairs<false>,
                             Utf8ToPairs<true>,
                             MixedToUtf8Stateless<Pairs::Euc>,
                             MixedToUtf8<Pairs::Jis>,
                             MixedToUtf8Stateless<Pairs::ShiftJis>,
                             Utf8MixedToPairs<false>,
                             Utf8MixedToPairs<true>,
                             Utf8MixedToJis};

}  // namespace jconvert::unicode
