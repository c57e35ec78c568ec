// JIS to EUC-JP. Each byte is converted by itself, so both modes go a block at a time up to
// the next ESC.
// The loops are in converter_loops.h, one copy per instruction set.

#include "build_text.h"
#include "converters.h"
#include "vector_path.h"

namespace jconvert::detail {

std::size_t JisToEucRun(Run& run, unsigned char* out) noexcept
{
    return ActiveLoops().jisToEuc(run, out);
}

std::size_t JisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    Run run{text, length, length};
    return JisToEucRun(run, out);
}

} // namespace jconvert::detail

std::string JisToEuc(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, JisToEucBound(text.size()), JisToEucInto);
}
