// The converters' loops on 32-byte AVX2 blocks. Compiled with -mavx2; only called where the
// processor has AVX2.

#include "avx2_blocks.h"
#include "converter_loops.h"

namespace jconvert::detail {

const ConverterLoops Avx2Loops = LoopsOf<Avx2Blocks>();

} // namespace jconvert::detail
