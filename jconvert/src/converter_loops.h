#pragma once

// The loops of the six converters over any block type V of vector_blocks.h: ASCII runs are
// copied and runs of double-byte characters converted a block at a time; escape sequences,
// SS2, half-width katakana, odd bytes and the end of the text go byte by byte. Each takes the
// steps of a Run (converters.h). Included once per instruction set, by the translation unit
// compiled for it; everything has internal linkage.

#include "converters.h"
#include "jis_input_mode.h"
#include "jis_output_mode.h"
#include "pair_arithmetic.h"
#include "vector_blocks.h"
#include "vector_path.h"

namespace jconvert::detail {
namespace {

constexpr unsigned char Ss2 = 0x8E;

template <class V>
std::size_t JisToShiftJisLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    JisInputMode mode(run.doubleByte);
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        if (text[p] == Esc) {
            if (!mode.Read(text, length, p)) {
                p = length;
                break;
            }
        } else if (p + V::Size <= length) {
            // The whole block is written; only the bytes before the next step's ESC count.
            const typename V::Vec block = V::Load(text + p);
            std::size_t taken = 0;
            if (mode.DoubleByte()) {
                V::Store(out + o, ShiftJisOfJisPairsOf<V>(block));
                taken = BytesBefore<V>(V::Equal(block, Esc) & EvenBytesOf<V>());
            } else {
                V::Store(out + o, block);
                taken = BytesBefore<V>(V::Equal(block, Esc));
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
    run.position = p;
    run.doubleByte = mode.DoubleByte();
    return o;
}

template <class V>
std::size_t EucToShiftJisLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            const std::size_t taken = CopyAsciiRunOf<V>(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        if (p + V::Size <= length) {
            // Pairs whose first byte is from 0x81 to 0xFE but not SS2, the second byte whatever it is.
            const typename V::Vec block = V::Load(text + p);
            const ByteMask firstBytes = V::Within(block, 0x81, 0xFE) & ~V::Equal(block, Ss2);
            const std::size_t taken = BytesBefore<V>(~firstBytes & EvenBytesOf<V>());
            if (taken > 0) {
                V::Store(out + o, ShiftJisOfJisPairsOf<V>(V::And(block, V::Set8(0x7F))));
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
    run.position = p;
    return o;
}

template <class V>
std::size_t JisToEucLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    JisInputMode mode(run.doubleByte);
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        if (text[p] == Esc) {
            if (!mode.Read(text, length, p)) {
                p = length;
                break;
            }
        } else if (p + V::Size <= length) {
            // Each byte converts by itself, so the whole block is written; only the bytes
            // before the next ESC count.
            const typename V::Vec block = V::Load(text + p);
            V::Store(out + o, mode.DoubleByte() ? EucOfJisBytesOf<V>(block) : block);
            const std::size_t taken = BytesBefore<V>(V::Equal(block, Esc));
            p += taken;
            o += taken;
            continue;
        }
        const unsigned char c = text[p];
        out[o++] = mode.DoubleByte() && 0x21 <= c && c <= 0x7E ? c | 0x80 : c;
        p += 1;
    }
    run.position = p;
    run.doubleByte = mode.DoubleByte();
    return o;
}

template <class V>
std::size_t ShiftJisToEucLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            const std::size_t taken = CopyAsciiRunOf<V>(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        if (p + V::Size <= length) {
            // Pairs whose first byte is a lead byte, the trail whatever it is.
            const typename V::Vec block = V::Load(text + p);
            const ByteMask leadBytes = V::From0x80(block) & ~V::Within(block, 0xA1, 0xDF);
            const std::size_t taken = BytesBefore<V>(~leadBytes & EvenBytesOf<V>());
            if (taken > 0) {
                V::Store(out + o, V::Or(JisOfShiftJisPairsOf<V>(block), V::Set8(0x80)));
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
    run.position = p;
    return o;
}

template <class V>
std::size_t EucToJisLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    JisOutputMode mode(run.doubleByte);
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            mode.EnterSingleByte(out, o);
            const std::size_t taken = CopyAsciiRunOf<V>(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        mode.EnterDoubleByte(out, o);
        if (p + V::Size <= length) {
            // Pairs whose first byte is from 0x80 up but not SS2, the second byte whatever it is.
            const typename V::Vec block = V::Load(text + p);
            const ByteMask firstBytes = V::From0x80(block) & ~V::Equal(block, Ss2);
            const std::size_t taken = BytesBefore<V>(~firstBytes & EvenBytesOf<V>());
            if (taken > 0) {
                V::Store(out + o, V::And(block, V::Set8(0x7F)));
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
    run.position = p;
    run.doubleByte = mode.DoubleByte();
    return o;
}

template <class V>
std::size_t ShiftJisToJisLoop(Run& run, unsigned char* out) noexcept
{
    const unsigned char* const text = run.text;
    const std::size_t length = run.length;
    const std::size_t stop = run.stop;
    JisOutputMode mode(run.doubleByte);
    std::size_t p = run.position;
    std::size_t o = 0;
    while (p < stop) {
        const unsigned char c = text[p];
        if (c < 0x80) {
            mode.EnterSingleByte(out, o);
            const std::size_t taken = CopyAsciiRunOf<V>(text + p, length - p, out + o);
            p += taken;
            o += taken;
            continue;
        }
        mode.EnterDoubleByte(out, o);
        if (p + V::Size <= length) {
            // Pairs whose first byte is a lead byte, the trail whatever it is.
            const typename V::Vec block = V::Load(text + p);
            const ByteMask leadBytes = V::From0x80(block) & ~V::Within(block, 0xA1, 0xDF);
            const std::size_t taken = BytesBefore<V>(~leadBytes & EvenBytesOf<V>());
            if (taken > 0) {
                V::Store(out + o, JisOfShiftJisPairsOf<V>(block));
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
    run.position = p;
    run.doubleByte = mode.DoubleByte();
    return o;
}

// The six loops for one block type, as the table that the converters dispatch through.
template <class V>
constexpr ConverterLoops LoopsOf() noexcept
{
    return {JisToShiftJisLoop<V>, EucToShiftJisLoop<V>, JisToEucLoop<V>,
            ShiftJisToEucLoop<V>, EucToJisLoop<V>, ShiftJisToJisLoop<V>};
}

} // namespace
} // namespace jconvert::detail
