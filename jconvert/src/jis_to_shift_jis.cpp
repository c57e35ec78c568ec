// JIS to Shift_JIS. Single-byte runs are copied and double-byte runs converted a block at a
// time up to the next ESC that starts a step.
// The loops are in converter_loops.h, one copy per instruction set.

#include "build_text.h"
#include "converters.h"
#include "vector_path.h"

namespace jconvert::detail {

std::size_t JisToShiftJisRun(Run& run, unsigned char* out) noexcept
{
    return ActiveLoops().jisToShiftJis(run, out);
}

std::size_t JisToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    Run run{text, length, length};
    return JisToShiftJisRun(run, out);
}

} // namespace jconvert::detail

std::string JisToShiftJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, JisToShiftJisBound(text.size()), JisToShiftJisInto);
}
