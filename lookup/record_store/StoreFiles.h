#pragma once

#include <optional>
#include <string>

// Why the files of a store at path cannot be opened as one, before SQLite is given them: SQLite
// would wait for ever on a FIFO, and calls a store whose log (-wal) or shared memory (-shm) is a
// symbolic link or a folder damaged. Nothing for a store that is missing (it is made) or whose
// files are regular ones.
std::optional<std::string> StoreFilesProblem(const std::string& path);
