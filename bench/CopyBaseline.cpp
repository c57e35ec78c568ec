// The baseline of the conversion and detection benchmarks: a copy of the input into a freshly
// allocated buffer, as a converter allocates its output.

#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "SummaryReporter.h"

namespace {

void Memcpy(benchmark::State& state) {
    const std::string& input = CachedBenchText(BenchText::Mixed, BenchCode::Euc);
    for (auto _ : state) {
        std::unique_ptr<char[]> copy(new char[input.size()]);
        std::memcpy(copy.get(), input.data(), input.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// For scale: the same copy into a buffer whose pages are already mapped. The difference is what
// first touching fresh pages costs, in Memcpy and in every converter's output alike.
void MemcpyIntoReusedBuffer(benchmark::State& state) {
    const std::string& input = CachedBenchText(BenchText::Mixed, BenchCode::Euc);
    std::string copy(input.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), input.data(), input.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Memcpy", Memcpy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemcpyIntoReusedBuffer", MemcpyIntoReusedBuffer)->Unit(benchmark::kMillisecond);
    SetSummaryBaseline("Memcpy");
    return true;
}();

}  // namespace
