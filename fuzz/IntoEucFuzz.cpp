// JisToEuc and ShiftJisToEuc on any bytes: JisToEuc never longer than the input, ShiftJisToEuc
// longer only by one SS2 per half-width katakana, and both consistent when cut where a character
// starts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConverterProperties.h"
#include "FuzzCheck.h"
#include "jconvert.h"

namespace {

void CheckJisToEuc(const std::string& text) {
    std::string converted = ConvertChecked(JisToEuc, text);
    // Each byte gives one byte; an escape sequence gives none of its three.
    FUZZ_CHECK(converted.size() <= text.size());
    FUZZ_CHECK(converted.size() + 3 * CountBytesIn(text, 0x1B, 0x1B) >= text.size());
    std::size_t firstEscape = std::min(text.find('\x1B'), text.size());
    FUZZ_CHECK(converted.compare(0, firstEscape, text, 0, firstEscape) == 0);
    CheckCutAt(JisToEuc, text, firstEscape, converted);
}

bool IsSingleInShiftJis(unsigned char byte) {
    return byte <= 0x7F || (byte >= 0xA1 && byte <= 0xDF);
}

void CheckShiftJisToEuc(const std::string& text) {
    std::string converted = ConvertChecked(ShiftJisToEuc, text);
    // A pair gives two bytes and a single byte one, except half-width katakana, which gain SS2.
    FUZZ_CHECK(converted.size() >= text.size());
    FUZZ_CHECK(converted.size() <= text.size() + CountBytesIn(text, 0xA1, 0xDF));
    if (CountBytesIn(text, 0x80, 0xFF) == 0) FUZZ_CHECK(converted == text);
    CheckCutAt(ShiftJisToEuc, text, CharacterStartFrom(text, text.size() / 2, IsSingleInShiftJis),
               converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);
    CheckJisToEuc(text);
    CheckShiftJisToEuc(text);
    return 0;
}
