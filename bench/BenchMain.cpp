// The main of the benchmark binaries that need nothing set up before they run.

#include "RunBenchmarks.h"

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
