// The front end: detects the code of a text and picks the converter into the target code.

#include "jconvert.h"

#include <utility>

namespace {

using Converter = std::string (*)(const std::string&);

// The converter from the detected code into target, or nullptr where the text stays as it is.
Converter ConverterFor(TTextCode detected, int target)
{
    switch (target) {
    case tcJis:
        if (detected == tcEuc) return EucToJis;
        if (detected == tcShiftJis) return ShiftJisToJis;
        return nullptr;
    case tcEuc:
        if (detected == tcJis || detected == tcJisOld) return JisToEuc;
        if (detected == tcShiftJis) return ShiftJisToEuc;
        return nullptr;
    case tcShiftJis:
        if (detected == tcJis || detected == tcJisOld) return JisToShiftJis;
        if (detected == tcEuc) return EucToShiftJis;
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace

std::string ConvertTextCode(const std::string& text, int target)
{
    const Converter convert = ConverterFor(DetectTextCode(text), target);
    return convert ? convert(text) : text;
}

std::string ConvertTextCode(std::string&& text, int target)
{
    const Converter convert = ConverterFor(DetectTextCode(text), target);
    return convert ? convert(text) : std::move(text);
}
