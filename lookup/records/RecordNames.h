#pragma once

// The names a record's kind and verdict are written with (the JSON, the brief, the store's
// columns, the batch summary), and the kind or verdict a name stands for: one table each.

#include <string_view>

#include "Record.h"

const char* KindName(ObjectKind kind);
const char* VerdictName(Verdict verdict);

// Other and Unknown for a name that is none of the others.
ObjectKind KindNamed(std::string_view name);
Verdict VerdictNamed(std::string_view name);
