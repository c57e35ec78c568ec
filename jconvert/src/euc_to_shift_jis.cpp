// EUC-JP to Shift_JIS. ASCII runs are copied and runs of double-byte characters converted a
// block at a time; SS2, 0x80, 0xFF and the end of the text go byte by byte.
// The loops are in converter_loops.h, one copy per instruction set.

#include "build_text.h"
#include "converters.h"
#include "vector_path.h"

namespace jconvert::detail {

std::size_t EucToShiftJisRun(Run& run, unsigned char* out) noexcept
{
    return ActiveLoops().eucToShiftJis(run, out);
}

std::size_t EucToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    Run run{text, length, length};
    return EucToShiftJisRun(run, out);
}

} // namespace jconvert::detail

std::string EucToShiftJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, EucToShiftJisBound(text.size()), EucToShiftJisInto);
}
