// DetectTextCode on pure ASCII (it reads every byte), on a mix that stays undecided between EUC-JP
// and Shift_JIS (it reads every byte through the 8-bit steps), and on the mixed text in each code
// (it stops at the first Japanese line, so its time, not a rate, is the figure). The label shows
// the code found.

#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "jconvert.h"

namespace {

const char* CodeName(TTextCode code) {
    static const char* const names[] = {"tcAscii", "tcBinary", "tcJis", "tcJisOld", "tcEuc", "tcShiftJis", "tcEucOrShiftJis"};
    return code >= tcAscii && code <= tcEucOrShiftJis ? names[code] : "?";
}

void Detect(benchmark::State& state, BenchText text, BenchCode code) {
    const std::string& input = CachedBenchText(text, code);
    TTextCode found = tcAscii;
    for (auto _ : state) {
        found = DetectTextCode(input);
        benchmark::DoNotOptimize(found);
    }
    if (text != BenchText::Mixed) {
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    }
    state.SetLabel(CodeName(found));
}

const bool registered = [] {
    const std::pair<BenchText, BenchCode> inputs[] = {
        {BenchText::Ascii, BenchCode::Euc},     {BenchText::Undecided, BenchCode::Euc},
        {BenchText::Mixed, BenchCode::Euc},     {BenchText::Mixed, BenchCode::Jis},
        {BenchText::Mixed, BenchCode::ShiftJis},
    };
    for (auto [text, code] : inputs) {
        std::string name = "DetectTextCode/" + std::string(Name(text));
        if (text == BenchText::Mixed) name += '-' + std::string(Name(code));
        benchmark::RegisterBenchmark(name.c_str(), Detect, text, code)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
