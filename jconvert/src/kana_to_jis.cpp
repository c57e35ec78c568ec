// Half-width katakana to the full-width JIS X 0208 characters, with a following voiced or
// semi-voiced sound mark merged into the katakana that can take it.

#include "build_text.h"
#include "converters.h"

// Indexed by the low seven bits minus 0x20 (bytes 0xA0-0xDF).
const unsigned char KanaToJisCell[64] = {
    0x00, 0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43, // A0-AF
    0x3C, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D, // B0-BF
    0x3F, 0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E, // C0-CF
    0x5F, 0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C, // D0-DF
};

namespace jconvert::detail {
namespace {

constexpr unsigned char Ss2 = 0x8E;
constexpr unsigned char VoicedMark = 0xDE;
constexpr unsigned char SemiVoicedMark = 0xDF;
constexpr int NoMark = -1;

struct KanaPair {
    unsigned char row;
    unsigned char cell;
    bool markMerged;
};

constexpr bool Within(unsigned index, unsigned low, unsigned high) noexcept
{
    return low <= index && index <= high;
}

// index: the low seven bits of the katakana byte; mark: the sound mark after it, or NoMark.
KanaPair KanaPairOf(unsigned index, int mark) noexcept
{
    if (!Within(index, 0x20, 0x5F)) {
        // Outside the table the low seven bits stand in for the cell, so nothing is lost.
        return {0x25, static_cast<unsigned char>(index), false};
    }
    const unsigned char cell = KanaToJisCell[index - 0x20];
    if (Within(index, 0x21, 0x25) || index == 0x30 || index == 0x5E || index == 0x5F) {
        return {0x21, cell, false};
    }
    const bool takesVoiced = index == 0x33 || Within(index, 0x36, 0x44) || Within(index, 0x4A, 0x4E);
    if (mark == VoicedMark && takesVoiced) {
        return {0x25, static_cast<unsigned char>(index == 0x33 ? 0x74 : cell + 1), true};
    }
    if (mark == SemiVoicedMark && Within(index, 0x4A, 0x4E)) {
        return {0x25, static_cast<unsigned char>(cell + 2), true};
    }
    return {0x25, cell, false};
}

std::size_t WritePair(KanaPair pair, unsigned char* out) noexcept
{
    out[0] = pair.row;
    out[1] = pair.cell;
    return 2;
}

template <class Into>
std::string KanaText(const std::string& text, std::size_t& position, Into into)
{
    unsigned char pair[2];
    const std::size_t written = into(BytesOf(text), text.size(), position, pair);
    return std::string(reinterpret_cast<const char*>(pair), written);
}

} // namespace

std::size_t EucKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                        unsigned char* out) noexcept
{
    const std::size_t p = position;
    if (p >= length) {
        return 0;
    }
    if (p + 1 == length) {
        // A lone SS2 at the end is kept.
        out[0] = text[p];
        position = p + 1;
        return 1;
    }
    const int mark = p + 3 < length && text[p + 2] == Ss2 ? text[p + 3] : NoMark;
    const KanaPair pair = KanaPairOf(text[p + 1] & 0x7F, mark);
    position = p + (pair.markMerged ? 4 : 2);
    return WritePair(pair, out);
}

std::size_t ShiftJisKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                             unsigned char* out) noexcept
{
    const std::size_t p = position;
    if (p >= length) {
        return 0;
    }
    const int mark = p + 1 < length ? text[p + 1] : NoMark;
    const KanaPair pair = KanaPairOf(text[p] & 0x7F, mark);
    position = p + (pair.markMerged ? 2 : 1);
    return WritePair(pair, out);
}

} // namespace jconvert::detail

std::string EucKanaToJis(const std::string& text, std::size_t& position)
{
    return jconvert::detail::KanaText(text, position, jconvert::detail::EucKanaInto);
}

std::string ShiftJisKanaToJis(const std::string& text, std::size_t& position)
{
    return jconvert::detail::KanaText(text, position, jconvert::detail::ShiftJisKanaInto);
}
