// The bounded JSON parse (ParseBoundedJson) of an RDAP document holding one array of N empty
// objects, N doubling from 62,375 to 499,000 (near the most values allowed): the time is to grow
// linearly, as the fitted complexity line shows. The closing check times N and 2N once more,
// the median of 5 each, and exits 1 when doubling the input takes more than 2.5 times as long.
// With TOVREL_BENCH_MIB set (the test suite's run) it runs small and checks nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BoundedJson.h"
#include "RunBenchmarks.h"

namespace {

std::string ManyObjects(std::size_t count) {
    std::string text = R"({"objectClassName":"domain","x":[)";
    text.reserve(text.size() + 3 * count + 2);
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    return text + "]}";
}

bool Small() {
    const char* value = std::getenv("TOVREL_BENCH_MIB");
    return value && *value;
}

void ParseManyObjects(benchmark::State& state) {
    const std::string text = ManyObjects(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::optional<nlohmann::json> document = ParseBoundedJson(text, nullptr);
        if (!document) state.SkipWithError("refused");
        benchmark::DoNotOptimize(document);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseManyObjects)->Apply([](benchmark::internal::Benchmark* bench) {
    for (std::int64_t count = Small() ? 1000 : 62375; count <= (Small() ? 2000 : 499000); count *= 2) bench->Arg(count);
})->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

double MedianSeconds(const std::string& text) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ParseBoundedJson(text, nullptr));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int status = RunBenchmarks(argc, argv);
    if (status != 0 || Small()) return status;
    const double half = MedianSeconds(ManyObjects(249500));
    const double whole = MedianSeconds(ManyObjects(499000));
    const double ratio = whole / half;
    std::printf("249,500 objects %.3f s, 499,000 objects %.3f s: %.2f times as long (at most 2.5 wanted)\n",
                half, whole, ratio);
    return ratio <= 2.5 ? 0 : 1;
}
