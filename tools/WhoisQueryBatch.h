#pragma once

#include "WhoisQueryOptions.h"

// A run of several names (the command line's, or --batch FILE's): each name's output after a
// line "==> NAME <==", in input order, with an empty line between names; progress on standard
// error when it is a terminal, and a summary line at the end. Returns the exit status: 0 when
// every name was answered, 1 otherwise. After SIGINT or SIGTERM, or when standard output fails,
// it prints what it can and ends the process itself (130, 143 or 1), without waiting for the
// lookups under way.
int RunBatch(const WhoisQueryOptions& options);
