// JIS to Shift_JIS. Single-byte runs are copied and double-byte runs converted a block at a
// time up to the next ESC that starts a step.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "jis_input_mode.h"
#include "pair_arithmetic.h"

namespace jconvert::detail {

std::size_t JisToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    JisInputMode mode;
    std::size_t p = 0;
    std::size_t o = 0;
    while (p < length) {
        if (text[p] == Esc) {
            if (!mode.Read(text, length, p)) {
                break;
            }
        } else if (p + BlockSize <= length) {
            // The whole block is written; only the bytes before the next step's ESC count.
            const __m128i block = LoadBlock(text + p);
            std::size_t taken = 0;
            if (mode.DoubleByte()) {
                StoreBlock(out + o, ShiftJisOfJisPairs(block));
                taken = BytesBefore(BytesEqual(block, Esc) & EvenBytes);
            } else {
                StoreBlock(out + o, block);
                taken = BytesBefore(BytesEqual(block, Esc));
            }
            p += taken;
            o += taken;
            continue;
        }
        if (mode.DoubleByte() && p + 1 < length) {
            const BytePair pair = ShiftJisOfJis(text[p], text[p + 1]);
            out[o++] = pair.first;
            out[o++] = pair.second;
            p += 2;
        } else {
            // A single byte, or a lone first byte at the end, which is kept.
            out[o++] = text[p++];
        }
    }
    return o;
}

} // namespace jconvert::detail

std::string JisToShiftJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, JisToShiftJisBound(text.size()), JisToShiftJisInto);
}
