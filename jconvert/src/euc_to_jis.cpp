// EUC-JP to JIS. ASCII runs are copied and runs of double-byte characters lose their high
// bits a block at a time; SS2 katakana and the end of the text go byte by byte.
// The loops are in converter_loops.h, one copy per instruction set.

#include "build_text.h"
#include "converters.h"
#include "vector_path.h"

namespace jconvert::detail {

std::size_t EucToJisRun(Run& run, unsigned char* out) noexcept
{
    return ActiveLoops().eucToJis(run, out);
}

std::size_t EucToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept
{
    Run run{text, length, length};
    return EucToJisRun(run, out);
}

} // namespace jconvert::detail

std::string EucToJis(const std::string& text)
{
    using namespace jconvert::detail;
    return BuildText(text, EucToJisBound(text.size()), EucToJisInto);
}
