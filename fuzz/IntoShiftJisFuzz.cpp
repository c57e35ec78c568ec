// JisToShiftJis and EucToShiftJis on any bytes: never longer than the input, no shorter than
// what escape sequences and SS2 bytes can take away, and consistent when cut where a character
// starts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConverterProperties.h"
#include "FuzzCheck.h"
#include "jconvert.h"

namespace {

void CheckJisToShiftJis(const std::string& text) {
    std::string converted = ConvertChecked(JisToShiftJis, text);
    // A byte gives at most one byte, a pair two; an escape sequence gives none of its three.
    FUZZ_CHECK(converted.size() <= text.size());
    FUZZ_CHECK(converted.size() + 3 * CountBytesIn(text, 0x1B, 0x1B) >= text.size());
    // Up to the first escape the mode is single-byte and every byte is copied.
    std::size_t firstEscape = std::min(text.find('\x1B'), text.size());
    FUZZ_CHECK(converted.compare(0, firstEscape, text, 0, firstEscape) == 0);
    CheckCutAt(JisToShiftJis, text, firstEscape, converted);
}

bool IsSingleInEuc(unsigned char byte) { return byte <= 0x80 || byte == 0xFF; }

void CheckEucToShiftJis(const std::string& text) {
    std::string converted = ConvertChecked(EucToShiftJis, text);
    // A pair gives two bytes, a single byte one; only SS2 is dropped.
    FUZZ_CHECK(converted.size() <= text.size());
    FUZZ_CHECK(converted.size() + CountBytesIn(text, 0x8E, 0x8E) >= text.size());
    if (CountBytesIn(text, 0x81, 0xFE) == 0) FUZZ_CHECK(converted == text);
    CheckCutAt(EucToShiftJis, text, CharacterStartFrom(text, text.size() / 2, IsSingleInEuc),
               converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);
    CheckJisToShiftJis(text);
    CheckEucToShiftJis(text);
    return 0;
}
