// Peak memory of a 256 MiB reply: how far the resident size of the process rises above where it
// stood before the query, as a multiple of the reply. The peak is reset through
// /proc/self/clear_refs before each measurement, and the reply server streams a 1 MiB pattern,
// so nothing of the server's grows during it.

#include <malloc.h>

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "IdWhois.h"
#include "ReplyServer.h"
#include "jconvert.h"

namespace {

ReplyServer& Server() {
    static ReplyServer server(MakeBenchText(BenchText::Mixed, BenchCode::Jis, 1 << 20), BenchBytes(256));
    return server;
}

// VmHWM, the peak resident size, in bytes; 0 when it cannot be read.
std::size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// Lowers the peak to the present resident size, after handing freed memory back to the system.
bool ResetPeak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

template <class Lookup>
void MeasurePeak(benchmark::State& state, Lookup lookup) {
    TIdWhois whois;
    whois.SetHost("127.0.0.1");
    whois.SetPort(Server().Port());
    whois.SetReadTimeout(2000);
    double growth = 0;
    for (auto _ : state) {
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset");
            return;
        }
        std::size_t before = PeakResidentBytes();
        lookup(whois);
        growth = static_cast<double>(PeakResidentBytes() - before);
    }
    double reply = static_cast<double>(Server().ReplyBytes());
    state.counters["reply_MiB"] = reply / (1 << 20);
    state.counters["peak_growth_MiB"] = growth / (1 << 20);
    state.counters["ratio_to_reply"] = growth / reply;
}

void QueryPeak(benchmark::State& state) {
    MeasurePeak(state, [](TIdWhois& whois) {
        std::string reply = whois.Query("example.jp");
        benchmark::DoNotOptimize(reply.data());
    });
}

// The whole of a lookup's data path: the reply stays while the converted text is made from it.
void QueryAndConvertPeak(benchmark::State& state) {
    MeasurePeak(state, [](TIdWhois& whois) {
        std::string reply = whois.Query("example.jp");
        std::string shown = ConvertTextCode(reply, tcShiftJis);
        benchmark::DoNotOptimize(shown.data());
    });
}

BENCHMARK(QueryPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QueryAndConvertPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

