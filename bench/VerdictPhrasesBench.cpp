// The verdict phrase table over a long reply: FindVerdictPhrases on 100,000 lines (one automaton
// pass a line), against the floor of only normalising each line the same way, and against the
// search it replaces in kind (every phrase looked for in every line). Lines a second
// (items_per_second) and MB/s; the closing lines give each as a multiple of the floor's time.

#include <string>

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "SummaryReporter.h"
#include "VerdictPhrases.h"
#include "VocabularyTables.h"

namespace {

// A reply of `lines` lines as registries write them: fields, comment banners, terms of use, and
// near misses of the phrases; one not-found text at the end.
std::string LongReply(std::size_t lines) {
    static const char* const kLines[] = {
        "   Domain Name: EXAMPLE-BENCH.COM",
        "   Registrar: Example Registrar, Inc.",
        "   Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited",
        "   Name Server: NS1.EXAMPLE-BENCH.COM",
        "% This is the RIPE Database query service. No entries are withheld from this output.",
        "%% RL Net [##########] - RL IP [#########.]",
        "NOTICE: The expiration date displayed in this record is the date the registrar's sponsorship",
        "Registrant Organization: No Match Holdings, not found anywhere else",
        "[状態]                          Active",
        "상기 도메인이름의 사용을 원하실 경우 도메인이름 등록대행자를 통해",
        ">>> Last update of WHOIS database: 2026-03-02T11:05:00Z <<<",
        "",
    };
    std::string reply;
    for (std::size_t i = 0; i + 1 < lines; ++i) {
        reply += kLines[i % (sizeof kLines / sizeof *kLines)];
        reply += "\r\n";
    }
    reply += "No match for \"EXAMPLE-BENCH.COM\".\r\n";
    return reply;
}

std::size_t LineCount() { return BenchBytes(100) >= 100 * 1024 * 1024 ? 100000 : 10000; }

const std::string& Reply() {
    static const std::string reply = LongReply(LineCount());
    return reply;
}

template <typename PerLine>
void EachLine(const std::string& reply, PerLine&& perLine) {
    for (std::size_t start = 0; start < reply.size();) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string::npos) end = reply.size();
        perLine(std::string_view(reply).substr(start, end - start));
        start = end + 1;
    }
}

void Finish(benchmark::State& state, std::size_t found) {
    if (found == 0) state.SkipWithError("the verdict line was not found");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * LineCount()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Reply().size()));
}

void NormalizeLines(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        EachLine(Reply(), [&](std::string_view line) {
            const std::string normalized = NormalizedVerdictLine(line);
            found += normalized.rfind("no match for", 0) == 0;
            benchmark::DoNotOptimize(normalized.data());
        });
    }
    Finish(state, found);
}

void FindPhrases(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) {
        const auto hits = FindVerdictPhrases(Reply(), "example-bench.com");
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    Finish(state, found);
}

// Every phrase's fixed text (before any {name}) searched for in every normalised line.
void EveryPhraseInEveryLine(benchmark::State& state) {
    std::size_t found = 0;
    const auto rows = vocabulary::VerdictPhraseRows();
    for (auto _ : state) {
        found = 0;
        EachLine(Reply(), [&](std::string_view line) {
            const std::string normalized = NormalizedVerdictLine(line);
            bool any = false;
            for (const auto& row : rows) {
                const std::string_view piece = row.normalized.substr(0, row.normalized.find("{name}"));
                if (!piece.empty() && normalized.find(piece) != std::string::npos) any = true;
            }
            found += any;
        });
    }
    Finish(state, found);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("NormalizeLines", NormalizeLines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FindVerdictPhrases", FindPhrases)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EveryPhraseInEveryLine", EveryPhraseInEveryLine)->Unit(benchmark::kMillisecond);
    SetSummaryBaseline("NormalizeLines");
    return true;
}();

}  // namespace
