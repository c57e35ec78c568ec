#pragma once

// The instruction set that the converters' fast paths use, chosen once at start-up: AVX-512
// (BW and VBMI2) where the processor has it, else AVX2, else SSE2, which every x86-64 has.

#include "converters.h"

#include <cstddef>

namespace jconvert::detail {

enum class VectorPath { Sse2, Avx2, Avx512 };

using LoopFunction = std::size_t (*)(Run& run, unsigned char* out) noexcept;

// The XRun functions of converters.h for one instruction set.
struct ConverterLoops {
    LoopFunction jisToShiftJis;
    LoopFunction eucToShiftJis;
    LoopFunction jisToEuc;
    LoopFunction shiftJisToEuc;
    LoopFunction eucToJis;
    LoopFunction shiftJisToJis;
};

// Each defined in the translation unit compiled for its instruction set.
extern const ConverterLoops Sse2Loops;
extern const ConverterLoops Avx2Loops;
extern const ConverterLoops Avx512Loops;

// The loops in use.
const ConverterLoops& ActiveLoops() noexcept;

// Whether this processor runs path.
bool Supports(VectorPath path) noexcept;

// For tests: every converter uses path from now on. Returns false, changing nothing, where the
// processor lacks it. Not safe while another thread converts.
bool UseVectorPath(VectorPath path) noexcept;

// The path chosen at start-up.
VectorPath BestVectorPath() noexcept;

} // namespace jconvert::detail
