// The converters' loops on 64-byte AVX-512 blocks. Compiled with -mavx512bw -mavx512vbmi2;
// only called where the processor has both.

#include "avx512_blocks.h"
#include "converter_loops.h"

namespace jconvert::detail {

const ConverterLoops Avx512Loops = LoopsOf<Avx512Blocks>();

} // namespace jconvert::detail
