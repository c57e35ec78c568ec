#include "LogFolder.h"

#include "SqliteLibrary.h"

std::unique_ptr<LogFolder> LogFolder::Start(sqlite3* writer, const std::string& path, int pages) {
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(own, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        sqlite3_wal_autocheckpoint(writer, pages);
        return nullptr;
    }
    return std::unique_ptr<LogFolder>(new LogFolder(writer, own, pages));
}

LogFolder::LogFolder(sqlite3* writer, sqlite3* own, int pages)
    : writer_(writer), own_(own), pages_(pages), thread_([this] { Run(); }) {
    // The hook takes the place of SQLite's own folding.
    sqlite3_wal_hook(writer_, &LogFolder::Committed, this);
}

LogFolder::~LogFolder() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(own_);
}

int LogFolder::Committed(void* folder, sqlite3*, const char*, int pages) {
    auto* self = static_cast<LogFolder*>(folder);
    if (pages >= self->pages_) {
        {
            std::lock_guard lock(self->mutex_);
            self->due_ = true;
        }
        self->wake_.notify_one();
    }
    return SQLITE_OK;
}

void LogFolder::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        // Passive: folds what it can without waiting for readers or writers; what a reader still
        // needs, or another run folding at the same time, is left for the next turn. A failure
        // (a full disk) leaves the log as it is: every record stays in it, and the commits report.
        sqlite3_wal_checkpoint_v2(own_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}
