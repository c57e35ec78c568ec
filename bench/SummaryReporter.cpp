#include "SummaryReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

struct Comparison {
    std::string baseline;
    std::string prefix;
};

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

// The comparison with the longest prefix of name, or none.
const Comparison* ComparisonFor(const std::string& name) {
    const Comparison* best = nullptr;
    for (const Comparison& comparison : Comparisons()) {
        if (name.rfind(comparison.prefix, 0) == 0 && (!best || comparison.prefix.size() > best->prefix.size())) {
            best = &comparison;
        }
    }
    return best;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void SetSummaryBaseline(std::string baseline, std::string prefix) {
    Comparisons().push_back({std::move(baseline), std::move(prefix)});
}

SummaryReporter::SummaryReporter(std::unique_ptr<benchmark::BenchmarkReporter> display)
    : display_(std::move(display)) {}

bool SummaryReporter::ReportContext(const Context& context) {
    return display_->ReportContext(context);
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
        anyFailed_ = anyFailed_ || run.error_occurred;
        auto rate = run.counters.find("bytes_per_second");
        if (run.error_occurred || rate == run.counters.end()) continue;
        bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !isMedian) continue;
        std::string name = run.run_name.str();
        auto [entry, added] = bytesPerSecond_.try_emplace(name);
        if (added) order_.emplace(Place{run.family_index, run.per_family_instance_index}, name);
        if (isMedian) {
            entry->second.median = rate->second.value;
        } else {
            entry->second.runs.push_back(rate->second.value);
        }
    }
}

void SummaryReporter::Finalize() {
    display_->Finalize();
    // Machine-readable output stays clean: the summary is for the console only.
    if (!dynamic_cast<benchmark::ConsoleReporter*>(display_.get())) return;
    auto rateOf = [](const Rates& rates) { return rates.median > 0 ? rates.median : Median(rates.runs); };
    std::ostream& out = GetOutputStream();
    char line[200];
    for (const Comparison& comparison : Comparisons()) {
        auto baseline = bytesPerSecond_.find(comparison.baseline);
        if (baseline == bytesPerSecond_.end()) continue;
        double baselineRate = rateOf(baseline->second);
        std::snprintf(line, sizeof line, "\nAgainst %s (%.1f MB/s):\n  %-44s %10s %8s %8s\n",
                      comparison.baseline.c_str(), baselineRate / 1e6, "", "MB/s", "x time", "speed");
        out << line;
        for (const auto& [place, name] : order_) {
            if (name == comparison.baseline || ComparisonFor(name) != &comparison) continue;
            double rate = rateOf(bytesPerSecond_[name]);
            std::snprintf(line, sizeof line, "  %-44s %10.1f %7.2fx %7.0f%%\n", name.c_str(), rate / 1e6,
                          baselineRate / rate, 100 * rate / baselineRate);
            out << line;
        }
    }
    out.flush();
}
