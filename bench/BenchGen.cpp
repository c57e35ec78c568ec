// bench-gen TEXT CODE [MIB]: writes a benchmark input to standard output, the same bytes that the
// benchmarks make in memory. TEXT is mixed, double-byte, ascii or undecided; CODE is euc, jis or
// sjis; MIB defaults to 64.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchText.h"

int main(int argc, char** argv) {
    auto text = argc >= 3 ? ParseBenchText(argv[1]) : std::nullopt;
    auto code = argc >= 3 ? ParseBenchCode(argv[2]) : std::nullopt;
    if (!text || !code || argc > 4) {
        std::fputs("usage: bench-gen mixed|double-byte|ascii|undecided euc|jis|sjis [MIB]\n", stderr);
        return 2;
    }
    std::size_t mib = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 64;
    std::string bytes = MakeBenchText(*text, *code, mib << 20);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::perror("bench-gen");
        return 1;
    }
    return 0;
}
