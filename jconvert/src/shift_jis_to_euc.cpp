// Shift_JIS to EUC-JP. ASCII runs are copied and runs of double-byte characters converted a
// block at a time; half-width katakana and the end of the text go byte by byte.
// The loops are in converter_loops.h, one copy per instruction set.

#include "build_text.h"
#include "converters.h"
#include "vector_path.h"

namespace jconvert::detail {

std::size_t ShiftJisToEucRun(Run& run, unsigned char* out) noexcept
{
    return ActiveLoops().shiftJisToEuc(run, out);
}

std::size_t ShiftJisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    Run run{text, length, length};
    return ShiftJisToEucRun(run, out);
}

} // namespace jconvert::detail

std::string ShiftJisToEuc(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, ShiftJisToEucBound(text.size()), ShiftJisToEucInto);
}
