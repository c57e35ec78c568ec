// Shift_JIS to JIS. ASCII runs are copied and runs of double-byte characters converted a
// block at a time; half-width katakana and the end of the text go byte by byte.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "jis_output_mode.h"
#include "pair_arithmetic.h"

namespace jconvert::detail {

std::size_t ShiftJisToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    JisOutputMode mode;
    std::size_t p = 0;
    std::size_t o = 0;
    while (p < length) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            mode.EnterSingleByte(out, o);
            const std::size_t taken = CopyAsciiRun(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        mode.EnterDoubleByte(out, o);
        if (p + BlockSize <= length) {
            // Pairs whose first byte is a lead byte, the trail whatever it is.
            const __m128i block = LoadBlock(text + p);
            const unsigned leadBytes = BytesFrom0x80(block) & ~BytesWithin(block, 0xA1, 0xDF);
            const std::size_t taken = BytesBefore(~leadBytes & EvenBytes);
            if (taken > 0) {
                StoreBlock(out + o, JisOfShiftJisPairs(block));
                p += taken;
                o += taken;
                continue;
            }
        }
        if (0xA1 <= c && c <= 0xDF) {
            o += ShiftJisKanaInto(text, length, p, out + o);
        } else if (p + 1 < length) {
            const BytePair pair = JisOfShiftJis(c, text[p + 1]);
            out[o++] = pair.first;
            out[o++] = pair.second;
            p += 2;
        } else {
            // A lone lead byte at the end is kept.
            out[o++] = c;
            p += 1;
        }
    }
    return o;
}

} // namespace jconvert::detail

std::string ShiftJisToJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, ShiftJisToJisBound(text.size()), ShiftJisToJisInto);
}
