// A reply of 100 MiB decided and made into the text that tovrel-whois-query prints under a UTF-8
// locale: the display decision (ReplyDisplay.h) against the path it replaced, which showed a
// valid UTF-8 reply as it was and converted any other to Shift_JIS. Each decided path is
// summed up against today's path on the same reply.

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "CharsetDecoding.h"
#include "LocaleText.h"
#include "ReplyDisplay.h"
#include "RunBenchmarks.h"
#include "SummaryReporter.h"
#include "TextOps.h"
#include "jconvert.h"

namespace {

enum class Reply { Utf8, Utf8CutShort, Euc, ShiftJis, Jis, Undecided };

struct ReplyKind {
    Reply reply;
    const char* name;
};

const ReplyKind Replies[] = {
    {Reply::Utf8, "utf8"},         {Reply::Utf8CutShort, "utf8-cut-short"},
    {Reply::Euc, "euc"},           {Reply::ShiftJis, "sjis"},
    {Reply::Jis, "jis"},           {Reply::Undecided, "euc-or-sjis"},
};

std::string Make(Reply reply, std::size_t bytes) {
    switch (reply) {
    case Reply::Utf8:
    case Reply::Utf8CutShort: {
        // Japanese grows by a third from Shift_JIS to UTF-8 at this mix of ASCII.
        std::string utf8 = DecodeToUtf8(MakeBenchText(BenchText::Mixed, BenchCode::ShiftJis, bytes * 4 / 5), "CP932");
        // Cut in the middle of its last character, as a reply that ran out of time.
        if (reply == Reply::Utf8CutShort) {
            std::size_t last = utf8.size();
            while (static_cast<unsigned char>(utf8[last - 1]) < 0x80) --last;
            utf8.resize(last - 1);
        }
        return utf8;
    }
    case Reply::Euc: return MakeBenchText(BenchText::Mixed, BenchCode::Euc, bytes);
    case Reply::ShiftJis: return MakeBenchText(BenchText::Mixed, BenchCode::ShiftJis, bytes);
    case Reply::Jis: return MakeBenchText(BenchText::Mixed, BenchCode::Jis, bytes);
    case Reply::Undecided: return MakeBenchText(BenchText::Undecided, BenchCode::Euc, bytes);
    }
    return {};
}

// One reply at a time: the benchmarks of a reply run one after the other, and a hundred MiB of
// each kind at once would crowd a shared machine.
const std::string& ReplyOf(Reply reply) {
    static std::unique_ptr<std::pair<Reply, std::string>> kept;
    if (!kept || kept->first != reply) {
        kept.reset();
        kept = std::make_unique<std::pair<Reply, std::string>>(reply, Make(reply, BenchBytes(100)));
    }
    return kept->second;
}

std::string TodaysPath(std::string reply) {
    if (IsUtf8WithNonAscii(reply)) return reply;
    return ShiftJisToLocale(ConvertTextCode(std::move(reply), tcShiftJis));
}

std::string DecidedPath(std::string reply) {
    DisplayReply display = DecodeReplyForDisplay(std::move(reply), "127.0.0.1");
    if (display.isUtf8) return Utf8ToLocale(std::move(display.text));
    return ShiftJisToLocale(display.text);
}

void Print(benchmark::State& state, Reply reply, std::string (*path)(std::string)) {
    const std::string& input = ReplyOf(reply);
    std::size_t printed = 0;
    for (auto _ : state) {
        // The tool owns the reply it received, as each path here owns its copy.
        state.PauseTiming();
        std::string copy = input;
        state.ResumeTiming();
        std::string output = path(std::move(copy));
        printed = output.size();
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["printed_MiB"] = static_cast<double>(printed) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
        std::fputs("bench_reply_display: the C.UTF-8 locale is missing\n", stderr);
        return 1;
    }
    for (const ReplyKind& kind : Replies) {
        const std::string today = std::string("TodaysPath/") + kind.name;
        const std::string decided = std::string("DecidedPath/") + kind.name;
        benchmark::RegisterBenchmark(today.c_str(), Print, kind.reply, TodaysPath)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(decided.c_str(), Print, kind.reply, DecidedPath)
            ->Unit(benchmark::kMillisecond);
        SetSummaryBaseline(today, decided);
    }
    return RunBenchmarks(argc, argv);
}
