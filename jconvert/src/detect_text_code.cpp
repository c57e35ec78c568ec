// Detection of a text's Japanese code: a binary scan of the first bytes, then a scan that
// steps over the text a character at a time until a finding decides the code. Plain bytes
// (ASCII that decides nothing) are passed over four blocks at a time.

#include "block.h"
#include "build_text.h"
#include "converters.h"

#include <algorithm>

namespace jconvert::detail {
namespace {

constexpr unsigned char Esc = 0x1B;

constexpr bool Within(unsigned char byte, unsigned char low, unsigned char high) noexcept
{
    return low <= byte && byte <= high;
}

constexpr bool IsBinaryByte(unsigned char byte) noexcept
{
    return byte <= 0x07 || byte == 0xFF;
}

// As signed bytes, 0xFF and 0x00-0x07 are exactly -1..7.
unsigned BinaryBytes(__m128i block) noexcept
{
    return Marked(_mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-2)), _mm_cmplt_epi8(block, _mm_set1_epi8(8))));
}

// Bytes that are a step of their own and change nothing: 0x08-0x7F other than ESC.
__m128i PlainLanes(__m128i block) noexcept
{
    return _mm_andnot_si128(_mm_cmpeq_epi8(block, Splat(Esc)), _mm_cmpgt_epi8(block, _mm_set1_epi8(7)));
}

} // namespace

std::size_t FirstBinaryByte(const unsigned char* text, std::size_t length) noexcept
{
    std::size_t i = 0;
    while (i < length && !IsBinaryByte(text[i])) {
        ++i;
    }
    return i;
}

namespace {

// The binary scan covers positions 1 to min(BinaryScanLimit, length - 1), never the last
// byte; this looks at its bytes from the 0-based index from on.
bool BinaryScanFinds(const unsigned char* text, std::size_t length, std::size_t from) noexcept
{
    const std::size_t end = length == 0 ? 0 : std::min(BinaryScanLimit, length - 1);
    std::size_t position = from;
    for (; position + BlockSize <= end; position += BlockSize) {
        if (BinaryBytes(LoadBlock(text + position)) != 0) {
            return true;
        }
    }
    for (; position < end; ++position) {
        if (IsBinaryByte(text[position])) {
            return true;
        }
    }
    return false;
}

// The position of the first byte from position on that is not plain, or a position near the
// end from which fewer than a block remains. Four blocks at a time keep pure ASCII at memory
// speed.
std::size_t SkipPlainBytes(const unsigned char* text, std::size_t length, std::size_t position) noexcept
{
    while (position + 4 * BlockSize <= length) {
        const unsigned char* at = text + position;
        const __m128i plain = _mm_and_si128(
            _mm_and_si128(PlainLanes(LoadBlock(at)), PlainLanes(LoadBlock(at + BlockSize))),
            _mm_and_si128(PlainLanes(LoadBlock(at + 2 * BlockSize)), PlainLanes(LoadBlock(at + 3 * BlockSize))));
        if (Marked(plain) != AllBytes) {
            break;
        }
        position += 4 * BlockSize;
    }
    while (position + BlockSize <= length) {
        const unsigned plain = Marked(PlainLanes(LoadBlock(text + position)));
        if (plain != AllBytes) {
            return position + BytesBefore(~plain & AllBytes);
        }
        position += BlockSize;
    }
    return position;
}

// The look-ahead after an 8-bit pair whose second byte is 0xE0-0xEF: bytes from 0x40 up are
// judged one by one until a byte below 0x40, which is consumed unexamined. Returns true with
// scan.found set when it decides, or when it reaches the end of the text (atEnd); false when
// it ends, or when it needs bytes past length, with scan.lookingAhead telling which.
bool LookAhead(const unsigned char* text, std::size_t length, bool atEnd, std::size_t& p, StepScan& scan) noexcept
{
    for (; p < length; ++p) {
        const unsigned char ahead = text[p];
        if (ahead < 0x40) {
            ++p;
            scan.lookingAhead = false;
            return false;
        }
        if (Within(ahead, 0x81, 0x8D) || Within(ahead, 0x8F, 0x9C)) {
            scan.found = tcShiftJis;
            return true;
        }
        if (ahead == 0xFD || ahead == 0xFE) {
            scan.found = tcEuc;
            return true;
        }
    }
    scan.lookingAhead = true;
    return atEnd;
}

} // namespace

bool ScanSteps(const unsigned char* text, std::size_t length, bool atEnd, std::size_t& position,
               StepScan& scan) noexcept
{
    std::size_t p = position;
    // A step reads at most three bytes. At the end of the text a step starts only below the
    // last byte, so the byte at p + 1 always exists; elsewhere all three must be there.
    const std::size_t reach = atEnd ? 1 : 2;
    auto decide = [&](TTextCode code) {
        scan.found = code;
        position = p;
        return true;
    };
    if (scan.lookingAhead && LookAhead(text, length, atEnd, p, scan)) {
        position = p;
        return true;
    }
    while (!scan.lookingAhead && p + reach < length) {
        const unsigned char c = text[p];
        const unsigned char next = text[p + 1];
        if (c == Esc) {
            if (next != 0x24) {
                p += 2;
            } else if (p + 2 < length && text[p + 2] == 0x42) {
                return decide(tcJis);
            } else if (p + 2 < length && text[p + 2] == 0x40) {
                return decide(tcJisOld);
            } else {
                p += 3;
            }
        } else if (IsBinaryByte(c)) {
            return decide(tcBinary);
        } else if (c <= 0x80 || c == 0xA0) {
            p = SkipPlainBytes(text, length, p + 1);
        } else if (c <= 0x9F && c != 0x8E) {
            return decide(tcShiftJis);
        } else if (c >= 0xF0) {
            return decide(tcEuc);
        } else if (c == 0x8E) {
            if (Within(next, 0x40, 0x7E) || Within(next, 0x80, 0xA0) || Within(next, 0xE0, 0xFC)) {
                return decide(tcShiftJis);
            }
            if (Within(next, 0xA1, 0xDF)) {
                scan.found = tcEucOrShiftJis;
            }
            p += 2;
        } else if (c <= 0xDF) {
            if (next <= 0x9F) {
                return decide(tcShiftJis);
            }
            if (Within(next, 0xF0, 0xFE)) {
                return decide(tcEuc);
            }
            if (Within(next, 0xA1, 0xEF)) {
                scan.found = tcEucOrShiftJis;
            }
            p += 2;
            if (Within(next, 0xE0, 0xEF) && LookAhead(text, length, atEnd, p, scan)) {
                position = p;
                return true;
            }
        } else {
            // 0xE0-0xEF
            if (Within(next, 0x40, 0x7E) || Within(next, 0x80, 0xA0)) {
                return decide(tcShiftJis);
            }
            if (next == 0xFD || next == 0xFE) {
                return decide(tcEuc);
            }
            if (Within(next, 0xA1, 0xFC)) {
                scan.found = tcEucOrShiftJis;
            }
            p += 2;
        }
    }
    position = p;
    return atEnd;
}

TTextCode DetectTextCodeOf(const unsigned char* text, std::size_t length) noexcept
{
    // The plain bytes at the start are no binary bytes either, so the binary scan goes on
    // from the first byte that is not plain: pure ASCII is read only once.
    std::size_t p = SkipPlainBytes(text, length, 0);
    if (BinaryScanFinds(text, length, p)) {
        return tcBinary;
    }
    StepScan scan;
    ScanSteps(text, length, true, p, scan);
    return scan.found;
}

} // namespace jconvert::detail

TTextCode DetectTextCode(const std::string& text)
{
    return jconvert::detail::DetectTextCodeOf(jconvert::detail::BytesOf(text), text.size());
}
