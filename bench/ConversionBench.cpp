// Each converter, and the front end on the lookup's path, on the mixed and the double-byte text;
// then each streaming converter as tovrel-jconv runs it, piece by piece into one reused buffer,
// on the fast path chosen at start-up and on SSE2; the same for the conversions into and out of
// UTF-8 (Stream/...ToUtf8, Stream/Utf8To...), whose UTF-8 text is the EUC-JP text converted.

#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "SummaryReporter.h"
#include "jconvert.h"
#include "jconvert_stream.h"
#include "jconvert_unicode.h"
#include "src/unicode_paths.h"
#include "src/vector_path.h"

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

struct StreamConverter {
    const char* name;
    std::unique_ptr<TextStreamConverter> (*make)();
    BenchCode source;
};

template <class Stream>
std::unique_ptr<TextStreamConverter> Make() {
    return std::make_unique<Stream>();
}

const StreamConverter StreamConverters[] = {
    {"JisToShiftJis", Make<JisToShiftJisStream>, BenchCode::Jis},
    {"EucToShiftJis", Make<EucToShiftJisStream>, BenchCode::Euc},
    {"JisToEuc", Make<JisToEucStream>, BenchCode::Jis},
    {"ShiftJisToEuc", Make<ShiftJisToEucStream>, BenchCode::ShiftJis},
    {"EucToJis", Make<EucToJisStream>, BenchCode::Euc},
    {"ShiftJisToJis", Make<ShiftJisToJisStream>, BenchCode::ShiftJis},
};

// The piece size of tovrel-jconv.
constexpr std::size_t PieceSize = std::size_t{1} << 18;

void Stream(benchmark::State& state, StreamConverter converter, BenchText text, jconvert::detail::VectorPath path) {
    const std::string& input = CachedBenchText(text, converter.source);
    if (!jconvert::detail::UseVectorPath(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    const std::unique_ptr<TextStreamConverter> stream = converter.make();
    const std::unique_ptr<char[]> output(new char[stream->PutBound(PieceSize)]());
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += PieceSize) {
            const std::string_view piece = std::string_view(input).substr(at, PieceSize);
            benchmark::DoNotOptimize(stream->Put(piece.data(), piece.size(), output.get()));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(stream->Finish(output.get()));
    }
    jconvert::detail::UseVectorPath(jconvert::detail::BestVectorPath());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

struct UnicodeConversion {
    const char* name;
    TTextCode from, to;
};

const UnicodeConversion UnicodeConversions[] = {
    {"EucToUtf8", tcEuc, tcUtf8},        {"ShiftJisToUtf8", tcShiftJis, tcUtf8},
    {"JisToUtf8", tcJis, tcUtf8},        {"Utf8ToShiftJis", tcUtf8, tcShiftJis},
    {"Utf8ToEuc", tcUtf8, tcEuc},        {"Utf8ToJis", tcUtf8, tcJis},
};

const std::string& UnicodeInput(TTextCode code, BenchText text) {
    if (code == tcEuc) return CachedBenchText(text, BenchCode::Euc);
    if (code == tcShiftJis) return CachedBenchText(text, BenchCode::ShiftJis);
    if (code == tcJis) return CachedBenchText(text, BenchCode::Jis);
    static std::string utf8[2];
    std::string& cached = utf8[text == BenchText::Mixed ? 0 : 1];
    if (cached.empty()) cached = ConvertUnicode(CachedBenchText(text, BenchCode::Euc), tcEuc, tcUtf8);
    return cached;
}

void UnicodeStream(benchmark::State& state, UnicodeConversion conversion, BenchText text,
                   jconvert::unicode::Path path) {
    const std::string& input = UnicodeInput(conversion.from, text);
    if (!jconvert::unicode::UsePath(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    UnicodeStreamConverter stream(conversion.from, conversion.to);
    const std::unique_ptr<char[]> output(new char[stream.PutBound(PieceSize)]());
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += PieceSize) {
            const std::string_view piece = std::string_view(input).substr(at, PieceSize);
            benchmark::DoNotOptimize(stream.Put(piece.data(), piece.size(), output.get()));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(stream.Finish(output.get()));
    }
    jconvert::unicode::UsePath(jconvert::unicode::BestPath());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

const bool registered = [] {
    for (const Converter& converter : Converters) {
        for (BenchText text : {BenchText::Mixed, BenchText::DoubleByte}) {
            std::string name = std::string(converter.name) + '/' + std::string(Name(text));
            benchmark::RegisterBenchmark(name.c_str(), Convert, converter, text)->Unit(benchmark::kMillisecond);
        }
    }
    using jconvert::detail::VectorPath;
    const VectorPath best = jconvert::detail::BestVectorPath();
    for (VectorPath path : {best, VectorPath::Sse2}) {
        const std::string prefix = path == best ? "Stream/" : "StreamSse2/";
        for (const StreamConverter& converter : StreamConverters) {
            for (BenchText text : {BenchText::Mixed, BenchText::DoubleByte}) {
                std::string name = prefix + converter.name + '/' + std::string(Name(text));
                benchmark::RegisterBenchmark(name.c_str(), Stream, converter, text, path)->Unit(benchmark::kMillisecond);
            }
        }
        if (best == VectorPath::Sse2) break;
    }
    using jconvert::unicode::Path;
    for (Path path : {jconvert::unicode::BestPath(), Path::Sse2}) {
        const std::string prefix = path == jconvert::unicode::BestPath() ? "Stream/" : "StreamSse2/";
        for (const UnicodeConversion& conversion : UnicodeConversions) {
            for (BenchText text : {BenchText::Mixed, BenchText::DoubleByte}) {
                std::string name = prefix + conversion.name + '/' + std::string(Name(text));
                benchmark::RegisterBenchmark(name.c_str(), UnicodeStream, conversion, text, path)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        if (jconvert::unicode::BestPath() == Path::Sse2) break;
    }
    // Output into a reused buffer, against a copy into a reused buffer.
    SetSummaryBaseline("MemcpyIntoReusedBuffer", "Stream");
    return true;
}();

}  // namespace
