// The converters' loops on 16-byte SSE2 blocks, the path of every x86-64 processor.

#include "converter_loops.h"

namespace jconvert::detail {

const ConverterLoops Sse2Loops = LoopsOf<Sse2Blocks>();

} // namespace jconvert::detail
