// EucToJis and ShiftJisToJis on any bytes: no longer than their characters and mode changes
// allow (ShiftJisToJis adds a byte per half-width katakana, every escape sequence three), seven-bit
// output from EucToJis, and the same result when the text is cut where a seven-bit character
// starts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConverterProperties.h"
#include "FuzzCheck.h"
#include "jconvert.h"

namespace {

// Each escape sequence written is three bytes.
std::size_t MostEscapeBytes(const std::string& text) { return 3 * (SevenBitBoundaries(text) + 1); }

// Seven-bit bytes are copied in single-byte mode, where every call starts and where every
// seven-bit character leaves the mode.
void CheckSevenBitCopied(Converter convert, const std::string& text, const std::string& converted) {
    if (CountBytesIn(text, 0x80, 0xFF) == 0) FUZZ_CHECK(converted == text);
    CheckCutAt(convert, text, CharacterStartFrom(text, text.size() / 2, IsSevenBit), converted);
}

void CheckEucToJis(const std::string& text) {
    std::string converted = ConvertChecked(EucToJis, text);
    // A pair and a katakana after SS2 give two bytes; a katakana that takes its sound mark
    // gives two for four, and such a merge uses up two SS2 bytes.
    FUZZ_CHECK(converted.size() + CountBytesIn(text, 0x8E, 0x8E) >= text.size());
    FUZZ_CHECK(converted.size() <= text.size() + MostEscapeBytes(text));
    FUZZ_CHECK(converted.size() <= 3 * text.size() + 1);
    // Every byte written is seven-bit, except a lone first byte or SS2 at the very end, which
    // is copied.
    for (std::size_t i = 0; i + 1 < converted.size(); ++i)
        FUZZ_CHECK(IsSevenBit(ByteAt(converted, i)));
    if (!converted.empty() && !IsSevenBit(ByteAt(converted, converted.size() - 1)))
        FUZZ_CHECK(converted.back() == text.back());
    CheckSevenBitCopied(EucToJis, text, converted);
}

void CheckShiftJisToJis(const std::string& text) {
    std::string converted = ConvertChecked(ShiftJisToJis, text);
    // A half-width katakana becomes a pair; with its sound mark it takes two bytes for two.
    FUZZ_CHECK(converted.size() >= text.size());
    FUZZ_CHECK(converted.size() <=
               text.size() + CountBytesIn(text, 0xA1, 0xDF) + MostEscapeBytes(text));
    FUZZ_CHECK(converted.size() <= (9 * text.size() + 1) / 2);
    CheckSevenBitCopied(ShiftJisToJis, text, converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);
    CheckEucToJis(text);
    CheckShiftJisToJis(text);
    return 0;
}
