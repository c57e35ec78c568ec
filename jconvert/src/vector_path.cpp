// Picks the converters' instruction set once; a conversion then costs one indirect call.

#include "vector_path.h"

namespace jconvert::detail {
namespace {

const ConverterLoops* LoopsFor(VectorPath path) noexcept
{
    switch (path) {
    case VectorPath::Avx512: return &Avx512Loops;
    case VectorPath::Avx2: return &Avx2Loops;
    case VectorPath::Sse2: break;
    }
    return &Sse2Loops;
}

// Set before main, which may run before the processor model is read: hence the explicit init.
const ConverterLoops* active = LoopsFor(BestVectorPath());

} // namespace

bool Supports(VectorPath path) noexcept
{
    __builtin_cpu_init();
    switch (path) {
    case VectorPath::Avx512:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
    case VectorPath::Avx2: return __builtin_cpu_supports("avx2");
    case VectorPath::Sse2: return true;
    }
    return false;
}

VectorPath BestVectorPath() noexcept
{
    if (Supports(VectorPath::Avx512)) return VectorPath::Avx512;
    if (Supports(VectorPath::Avx2)) return VectorPath::Avx2;
    return VectorPath::Sse2;
}

const ConverterLoops& ActiveLoops() noexcept
{
    return *active;
}

bool UseVectorPath(VectorPath path) noexcept
{
    if (!Supports(path)) return false;
    active = LoopsFor(path);
    return true;
}

} // namespace jconvert::detail
