#pragma once

// Runs the registered benchmarks as the usual main does, with the closing summary of
// SummaryReporter; gives the exit status: 1 when a benchmark reported an error or an argument is
// unknown, else 0.
int RunBenchmarks(int argc, char** argv);
