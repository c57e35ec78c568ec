#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// Names a benchmark that the closing summary measures others against: those whose names start
// with `prefix` (all of them for an empty prefix; the longest matching prefix wins). A binary
// that names none prints no summary.
void SetSummaryBaseline(std::string baseline, std::string prefix = {});

// Shows the runs through the usual display reporter, then closes with one line per benchmark that
// processes bytes and has a baseline: its MB/s, its time per byte as a multiple of the baseline's,
// and its speed as a share of the baseline's, all from the median of the repetitions (or the
// single run).
// Remembers whether any run failed, so that the test suite sees a broken benchmark.
class SummaryReporter : public benchmark::BenchmarkReporter {
public:
    explicit SummaryReporter(std::unique_ptr<benchmark::BenchmarkReporter> display);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    bool AnyFailed() const { return anyFailed_; }

private:
    struct Rates {
        std::vector<double> runs;
        double median = 0;  // from a median aggregate, when one is reported
    };
    // Where a benchmark was registered, so that the summary keeps that order even when the runs
    // were interleaved.
    using Place = std::pair<std::int64_t, std::int64_t>;

    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    std::map<Place, std::string> order_;
    std::map<std::string, Rates> bytesPerSecond_;
    bool anyFailed_ = false;
};
