// ConvertTextCode for every target kind and for any integer taken from the input: the result is
// what the detected kind and the target choose, the text itself or one converter's output.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "jconvert.h"

namespace {

std::string ExpectedConversion(const std::string& text, int target) {
    TTextCode detected = DetectTextCode(text);
    if (detected == tcAscii || detected == tcBinary || detected == tcEucOrShiftJis ||
        detected == target)
        return text;
    switch (target) {
        case tcJis:
            if (detected == tcEuc) return EucToJis(text);
            if (detected == tcShiftJis) return ShiftJisToJis(text);
            return text;
        case tcEuc:
            if (detected == tcJis || detected == tcJisOld) return JisToEuc(text);
            if (detected == tcShiftJis) return ShiftJisToEuc(text);
            return text;
        case tcShiftJis:
            if (detected == tcJis || detected == tcJisOld) return JisToShiftJis(text);
            if (detected == tcEuc) return EucToShiftJis(text);
            return text;
        default:
            return text;
    }
}

void CheckTarget(const std::string& text, int target) {
    const std::string original = text;
    std::string converted = ConvertTextCode(text, target);
    FUZZ_CHECK(text == original);
    FUZZ_CHECK(converted == ExpectedConversion(text, target));
    FUZZ_CHECK(ConvertTextCode(text, target) == converted);
    FUZZ_CHECK(ConvertTextCode(std::string(text), target) == converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // A first byte below 0x80 picks a value near the enumeration, -1 to 7; otherwise the next
    // four bytes are the target, so most such targets lie far outside it.
    std::uint8_t selector = input.TakeByte();
    int target = selector < 0x80 ? selector % 9 - 1 : input.TakeInt32();
    const std::string text = input.TakeRest();

    CheckTarget(text, target);
    for (int kind = tcAscii; kind <= tcEucOrShiftJis; ++kind) CheckTarget(text, kind);
    return 0;
}
