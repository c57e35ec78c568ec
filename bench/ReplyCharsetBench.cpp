// A reply of a typical size (2 KiB) read by tovrel-whois-query's rule (ReplyByBytes.h) from a
// server whose set goes through iconv, against the same conversion with a converter opened for
// the reply, as every reply did before converters were kept per thread; and a .jp reply in each
// Japanese code, read by its bytes from the .jp registry whose table set is UTF-8.

#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "IconvHandle.h"
#include "ReplyByBytes.h"

namespace {

// About 2 KiB of a Latin-1 registry's reply.
std::string Latin1Reply() {
    std::string reply;
    while (reply.size() < 2048)
        reply += "holder: J\xe9r\xf4me M\xfcller, Z\xfcrich\nstatus: Registered\n";
    return reply;
}

std::string InSet(const std::string& utf8, const char* charset) {
    const IconvHandle encoder(charset, "UTF-8");
    return *encoder.Convert(utf8, [](std::string_view) { return std::optional<IconvSubstitute>(); });
}

std::string JpReply() {
    std::string reply;
    while (reply.size() < 2048)
        reply += "[登録者名]                      例示商店株式会社\n[ドメイン名]                    例示.jp\n";
    return reply;
}

void ByBytes(benchmark::State& state, std::string reply, const char* host) {
    for (auto _ : state) benchmark::DoNotOptimize(ReplyTextUtf8(reply, host));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

std::optional<IconvSubstitute> Replace(std::string_view) {
    return IconvSubstitute{"\xEF\xBF\xBD", 1};
}

void ConverterPerReply(benchmark::State& state, std::string reply, const char* charset) {
    for (auto _ : state) {
        const IconvHandle decoder("UTF-8", charset);
        benchmark::DoNotOptimize(decoder.Convert(reply, Replace));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void ConverterKept(benchmark::State& state, std::string reply, const char* charset) {
    for (auto _ : state) benchmark::DoNotOptimize(ThreadIconv("UTF-8", charset).Convert(reply, Replace));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

const bool registered = [] {
    const std::pair<const char*, std::string> replies[] = {
        {"ISO-8859-1", Latin1Reply()},
        {"CP932", InSet(JpReply(), "CP932")},
        {"ISO-2022-JP-2", InSet(JpReply(), "ISO-2022-JP-2")},
    };
    for (const auto& [charset, reply] : replies) {
        benchmark::RegisterBenchmark(("converter-per-reply/" + std::string(charset)).c_str(),
                                     ConverterPerReply, reply, charset);
        benchmark::RegisterBenchmark(("converter-kept/" + std::string(charset)).c_str(),
                                     ConverterKept, reply, charset);
    }
    benchmark::RegisterBenchmark("latin1/by-bytes-whois.fi", ByBytes, Latin1Reply(), "whois.fi");
    for (const char* charset : {"UTF-8", "ISO-2022-JP", "EUC-JP", "SHIFT_JIS"})
        benchmark::RegisterBenchmark(("jprs/by-bytes-" + std::string(charset)).c_str(), ByBytes,
                                     InSet(JpReply(), charset), "whois.jprs.jp");
    return true;
}();

}  // namespace
