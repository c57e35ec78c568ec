// EUC-JP to JIS. ASCII runs are copied and runs of double-byte characters lose their high
// bits a block at a time; SS2 katakana and the end of the text go byte by byte.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "jis_output_mode.h"

namespace jconvert::detail {

std::size_t EucToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    constexpr unsigned char Ss2 = 0x8E;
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
            // Pairs whose first byte is from 0x80 up but not SS2, the second byte whatever it is.
            const __m128i block = LoadBlock(text + p);
            const unsigned firstBytes = BytesFrom0x80(block) & ~BytesEqual(block, Ss2);
            const std::size_t taken = BytesBefore(~firstBytes & EvenBytes);
            if (taken > 0) {
                StoreBlock(out + o, _mm_and_si128(block, Splat(0x7F)));
                p += taken;
                o += taken;
                continue;
            }
        }
        if (c == Ss2) {
            o += EucKanaInto(text, length, p, out + o);
        } else if (p + 1 < length) {
            out[o++] = c & 0x7F;
            out[o++] = text[p + 1] & 0x7F;
            p += 2;
        } else {
            // A lone first byte at the end is kept.
            out[o++] = c;
            p += 1;
        }
    }
    return o;
}

} // namespace jconvert::detail

std::string EucToJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, EucToJisBound(text.size()), EucToJisInto);
}
