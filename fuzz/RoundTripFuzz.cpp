// Round trips on well-formed text built from the input: ASCII and JIS X 0208 characters, with
// half-width katakana where the codes can carry them. Shift_JIS and EUC-JP convert into each other
// and back exactly; through JIS every character is kept, read back with a strict JIS reader,
// since the escape sequences may differ from those of the source.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "WellFormedText.h"
#include "jconvert.h"

namespace {

void CheckShiftJisAndEuc(const Characters& characters) {
    std::string shiftJis = ShiftJisText(characters);
    std::string euc = EucText(characters);
    FUZZ_CHECK(ShiftJisToEuc(shiftJis) == euc);
    FUZZ_CHECK(EucToShiftJis(euc) == shiftJis);
    FUZZ_CHECK(EucToShiftJis(ShiftJisToEuc(shiftJis)) == shiftJis);
    FUZZ_CHECK(ShiftJisToEuc(EucToShiftJis(euc)) == euc);
    // Both converters into JIS make full-width katakana of the half-width ones alike, and what
    // they write is valid JIS.
    std::string jis = ShiftJisToJis(shiftJis);
    FUZZ_CHECK(EucToJis(euc) == jis);
    FUZZ_CHECK(DecodeJis(jis).has_value());
}

void CheckThroughJis(const Characters& characters, std::uint8_t escapes) {
    std::string shiftJis = ShiftJisText(characters);
    std::string euc = EucText(characters);
    std::string jis = JisText(characters, escapes);
    FUZZ_CHECK(DecodeJis(jis) == characters);

    FUZZ_CHECK(DecodeJis(ShiftJisToJis(shiftJis)) == characters);
    FUZZ_CHECK(JisToShiftJis(ShiftJisToJis(shiftJis)) == shiftJis);
    FUZZ_CHECK(JisToShiftJis(jis) == shiftJis);

    FUZZ_CHECK(JisToEuc(jis) == euc);
    FUZZ_CHECK(DecodeJis(EucToJis(JisToEuc(jis))) == characters);
    FUZZ_CHECK(JisToEuc(EucToJis(euc)) == euc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::uint8_t escapes = input.TakeByte();
    CheckShiftJisAndEuc(CharactersFrom(input, true));
    CheckThroughJis(CharactersFrom(input, false), escapes);
    return 0;
}
