// JisPairToShiftJis and ShiftJisPairToJis on byte pairs taken from the input: always two bytes,
// the standard mapping on valid characters, and each the inverse of the other there.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "WellFormedText.h"
#include "jconvert.h"

namespace {

std::string Pair(unsigned char first, unsigned char second) {
    return {static_cast<char>(first), static_cast<char>(second)};
}

void CheckJisPair(unsigned char row, unsigned char cell) {
    std::string shiftJis = JisPairToShiftJis(row, cell);
    FUZZ_CHECK(shiftJis.size() == 2);
    FUZZ_CHECK(JisPairToShiftJis(row, cell) == shiftJis);
    // The lead byte follows from the row alone.
    FUZZ_CHECK(JisPairToShiftJis(row, 0x21)[0] == shiftJis[0]);
    if (!IsJisByte(row) || !IsJisByte(cell)) return;
    FUZZ_CHECK(shiftJis == ShiftJisFromJis(row, cell));
    FUZZ_CHECK(IsShiftJisDoubleByte(ByteAt(shiftJis, 0), ByteAt(shiftJis, 1)));
    FUZZ_CHECK(ShiftJisPairToJis(ByteAt(shiftJis, 0), ByteAt(shiftJis, 1)) == Pair(row, cell));
}

void CheckShiftJisPair(unsigned char lead, unsigned char trail) {
    std::string jis = ShiftJisPairToJis(lead, trail);
    FUZZ_CHECK(jis.size() == 2);
    FUZZ_CHECK(ShiftJisPairToJis(lead, trail) == jis);
    // The cell follows from the trail byte alone, and 0x7F (no trail byte in Shift_JIS) reads
    // like 0x80.
    FUZZ_CHECK(ShiftJisPairToJis(0x81, trail)[1] == jis[1]);
    FUZZ_CHECK(ShiftJisPairToJis(lead, 0x7F) == ShiftJisPairToJis(lead, 0x80));
    if (!IsShiftJisDoubleByte(lead, trail)) return;
    FUZZ_CHECK(IsJisByte(ByteAt(jis, 0)) && IsJisByte(ByteAt(jis, 1)));
    FUZZ_CHECK(JisPairToShiftJis(ByteAt(jis, 0), ByteAt(jis, 1)) == Pair(lead, trail));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    while (input.Left() >= 2) {
        std::uint8_t first = input.TakeByte();
        std::uint8_t second = input.TakeByte();
        CheckJisPair(first, second);
        CheckShiftJisPair(first, second);
    }
    return 0;
}
