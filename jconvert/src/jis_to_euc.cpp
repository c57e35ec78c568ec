// JIS to EUC-JP. Each byte is converted by itself, so both modes go a block at a time up to
// the next ESC.

#include "block.h"
#include "build_text.h"
#include "converters.h"
#include "jis_input_mode.h"

namespace jconvert::detail {
namespace {

constexpr unsigned char EucOfJisByte(unsigned char byte) noexcept
{
    return 0x21 <= byte && byte <= 0x7E ? byte | 0x80 : byte;
}

__m128i EucOfJisBytes(__m128i block) noexcept
{
    const __m128i graphic = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(0x20)),
                                          _mm_cmplt_epi8(block, _mm_set1_epi8(0x7F)));
    return _mm_or_si128(block, _mm_and_si128(graphic, Splat(0x80)));
}

} // namespace

std::size_t JisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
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
            // The whole block is written; only the bytes before the next ESC count.
            const __m128i block = LoadBlock(text + p);
            StoreBlock(out + o, mode.DoubleByte() ? EucOfJisBytes(block) : block);
            const std::size_t taken = BytesBefore(BytesEqual(block, Esc));
            p += taken;
            o += taken;
            continue;
        }
        out[o++] = mode.DoubleByte() ? EucOfJisByte(text[p]) : text[p];
        p += 1;
    }
    return o;
}

} // namespace jconvert::detail

std::string JisToEuc(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, JisToEucBound(text.size()), JisToEucInto);
}
