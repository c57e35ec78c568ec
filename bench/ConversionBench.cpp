// Each converter, and the front end on the lookup's path, on the mixed and the double-byte text.

#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "jconvert.h"

namespace {

struct Converter {
    const char* name;
    std::string (*convert)(const std::string&);
    BenchCode source;
};

const Converter Converters[] = {
    {"JisToShiftJis", [](const std::string& t) { return JisToShiftJis(t); }, BenchCode::Jis},
    {"EucToShiftJis", [](const std::string& t) { return EucToShiftJis(t); }, BenchCode::Euc},
    {"JisToEuc", [](const std::string& t) { return JisToEuc(t); }, BenchCode::Jis},
    {"ShiftJisToEuc", [](const std::string& t) { return ShiftJisToEuc(t); }, BenchCode::ShiftJis},
    {"EucToJis", [](const std::string& t) { return EucToJis(t); }, BenchCode::Euc},
    {"ShiftJisToJis", [](const std::string& t) { return ShiftJisToJis(t); }, BenchCode::ShiftJis},
    // What the lookup does with a reply: detection, then the converter into Shift_JIS.
    {"ConvertTextCode/jis-to-sjis", [](const std::string& t) { return ConvertTextCode(t, tcShiftJis); }, BenchCode::Jis},
    {"ConvertTextCode/euc-to-sjis", [](const std::string& t) { return ConvertTextCode(t, tcShiftJis); }, BenchCode::Euc},
};

void Convert(benchmark::State& state, Converter converter, BenchText text) {
    const std::string& input = CachedBenchText(text, converter.source);
    for (auto _ : state) {
        std::string output = converter.convert(input);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

const bool registered = [] {
    for (const Converter& converter : Converters) {
        for (BenchText text : {BenchText::Mixed, BenchText::DoubleByte}) {
            std::string name = std::string(converter.name) + '/' + std::string(Name(text));
            benchmark::RegisterBenchmark(name.c_str(), Convert, converter, text)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
