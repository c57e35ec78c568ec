#pragma once

// Folds a store's write-ahead log into its file in a thread of its own, over a connection of its
// own. SQLite would otherwise fold it inside the commit that fills the log, and that commit
// would wait for two disk syncs; here the writer goes on while the disk catches up.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

class LogFolder {
public:
    // Takes over folding for writer (an open connection to path, in WAL mode): the log is
    // folded each time it holds at least `pages` pages after a commit. Null when a connection of
    // its own cannot be opened; SQLite then folds inside the commits, as it does by default.
    static std::unique_ptr<LogFolder> Start(sqlite3* writer, const std::string& path, int pages);

    // Stops the thread and closes its connection; what is left in the log is folded when the
    // writer, the last connection, closes.
    ~LogFolder();
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

private:
    LogFolder(sqlite3* writer, sqlite3* own, int pages);
    static int Committed(void* folder, sqlite3* writer, const char* schema, int pages);
    void Run();

    sqlite3* writer_;
    sqlite3* own_;
    int pages_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
