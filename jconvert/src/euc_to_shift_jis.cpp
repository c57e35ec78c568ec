// EUC-JP to Shift_JIS. ASCII runs are copied and runs of double-byte characters converted a
// block at a time; SS2, 0x80, 0xFF and the end of the text go byte by byte.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "pair_arithmetic.h"

namespace jconvert::detail {

std::size_t EucToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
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
            // Pairs whose first byte is from 0x81 to 0xFE but not SS2, the second byte whatever it is.
            const __m128i block = LoadBlock(text + p);
            const unsigned firstBytes = BytesWithin(block, 0x81, 0xFE) & ~BytesEqual(block, Ss2);
            const std::size_t taken = BytesBefore(~firstBytes & EvenBytes);
            if (taken > 0) {
                StoreBlock(out + o, ShiftJisOfJisPairs(_mm_and_si128(block, Splat(0x7F))));
                p += taken;
                o += taken;
                continue;
            }
        }
        if (c == 0x80 || c == 0xFF || p + 1 == length) {
            // 0x80 and 0xFF, and a lone first byte or SS2 at the end, are kept.
            out[o++] = c;
            p += 1;
        } else if (c == Ss2) {
            out[o++] = text[p + 1];
            p += 2;
        } else {
            const BytePair pair = ShiftJisOfJis(c & 0x7F, text[p + 1] & 0x7F);
            out[o++] = pair.first;
            out[o++] = pair.second;
            p += 2;
        }
    }
    return o;
}

} // namespace jconvert::detail

std::string EucToShiftJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, EucToShiftJisBound(text.size()), EucToShiftJisInto);
}
