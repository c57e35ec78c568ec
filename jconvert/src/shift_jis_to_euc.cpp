// Shift_JIS to EUC-JP. ASCII runs are copied and runs of double-byte characters converted a
// block at a time; half-width katakana and the end of the text go byte by byte.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "pair_arithmetic.h"

namespace jconvert::detail {

std::size_t ShiftJisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    constexpr unsigned char Ss2 = 0x8E;
    std::size_t p = 0;
    std::size_t o = 0;
    while (p < length) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            const std::size_t taken = CopyAsciiRun(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        if (p + BlockSize <= length) {
            // Pairs whose first byte is a lead byte, the trail whatever it is.
            const __m128i block = LoadBlock(text + p);
            const unsigned leadBytes = BytesFrom0x80(block) & ~BytesWithin(block, 0xA1, 0xDF);
            const std::size_t taken = BytesBefore(~leadBytes & EvenBytes);
            if (taken > 0) {
                StoreBlock(out + o, _mm_or_si128(JisOfShiftJisPairs(block), Splat(0x80)));
                p += taken;
                o += taken;
                continue;
            }
        }
        if (0xA1 <= c && c <= 0xDF) {
            out[o++] = Ss2;
            out[o++] = c;
            p += 1;
        } else if (p + 1 == length) {
            // A lone lead byte at the end is kept.
            out[o++] = c;
            p += 1;
        } else {
            const BytePair pair = JisOfShiftJis(c, text[p + 1]);
            out[o++] = pair.first | 0x80;
            out[o++] = pair.second | 0x80;
            p += 2;
        }
    }
    return o;
}

} // namespace jconvert::detail

std::string ShiftJisToEuc(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, ShiftJisToEucBound(text.size()), ShiftJisToEucInto);
}
