#pragma once

// The records of earlier runs, kept in one SQLite file so that a later run can say what changed
// and what expires. This class is the only place that meets SQLite.
//
// Two runs may use one file at once (write-ahead log, a busy timeout); a record is kept whole in
// one transaction, so a run killed at any point leaves a file that opens and holds every record
// that was kept before. A file that is not a store of ours, or that is damaged, is
// refused and left as it is.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Record.h"

struct sqlite3;
struct sqlite3_stmt;
class LogFolder;

// Every failure of the store; the message names the file.
class RecordStoreError : public Exception {
public:
    using Exception::Exception;
};

struct KeptReply {
    RecordSource source;
    std::string bytes;   // as received
    int httpStatus = 0;  // RDAP: the answer's status (404: no such object)
};

struct KeptRecord {
    std::int64_t id = 0;       // given by Keep
    std::int64_t askedAt = 0;  // seconds since 1970, UTC
    // Kept: query, name, kind, verdict, the registrar's name, the domain's expiry, status, name
    // servers and DNSSEC, and the contacts; these are what a later run compares.
    Record record;
    std::string recordJson;  // the record as --output json printed it
    std::vector<KeptReply> replies;
};

struct ExpiringName {
    std::string name;
    std::string expires;
    std::int64_t daysLeft = 0;  // whole days from now to the expiry; negative once passed
    std::string registrar;
};

class RecordStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens the store at path. ReadWrite creates a missing file (its folder must exist). A store
    // of an older form is brought up to the current one, either way. ReadOnly writes nothing
    // else and leaves no log beside the file. Raises RecordStoreError for
    // a file that is not ours, damaged, from a newer version, or (ReadWrite, or an older form)
    // cannot be written.
    static RecordStore Open(const std::string& path, Access access = Access::ReadWrite);

    RecordStore(RecordStore&& other) noexcept;
    RecordStore& operator=(RecordStore&& other) noexcept;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore();

    // Keeps one record with its replies, in one transaction; returns its id.
    std::int64_t Keep(const KeptRecord& kept);
    // Keeps records in order, all in one transaction: each commit writes the same pages of the
    // file again, so records that are ready together are cheaper kept together.
    void Keep(const std::vector<const KeptRecord*>& records);

    // The newest record kept for name (ASCII form, any case), without its replies.
    std::optional<KeptRecord> Latest(const std::string& name);

    // Every record kept for name, newest first; with their replies when asked.
    std::vector<KeptRecord> History(const std::string& name, bool withReplies = false);

    // The names whose newest record expires at most days after now, soonest first.
    std::vector<ExpiringName> Expiring(int days, std::int64_t now);

    // The version of the store's form that this program writes.
    static int CurrentSchemaVersion();

private:
    RecordStore(sqlite3* db, std::string path);
    // unchanging: the file is on a read-only medium and is read without its log's index.
    static RecordStore Open(const std::string& path, Access access, bool unchanging);
    // Tells a file that is not ours, and makes the tables of a new store or brings an older one
    // up to date, in one transaction: a second run waits for the first to finish making a new
    // store instead of reading it half made.
    void Settle(bool writer, bool canWrite);
    void Close();
    // Writes the records, in the transaction that is open; returns the first one's id.
    std::int64_t Insert(const std::vector<const KeptRecord*>& records);
    // Writes count rows, many to a statement; bindRow(statement, i, at) binds row i's values
    // after the first at parameters.
    template <typename BindRow>
    void WriteRows(const char* head, std::size_t columns, const char* tail, std::size_t count,
                   BindRow bindRow);
    std::vector<KeptReply> RepliesOf(std::int64_t id);
    // The statement of sql, prepared once for the life of the store (sql is a literal).
    sqlite3_stmt* Prepared(const char* sql);
    sqlite3_stmt* Prepare(const std::string& sql);

    sqlite3* db_ = nullptr;
    // By the literal, and for statements of many rows (WriteRows) by their head and row count.
    std::map<std::pair<const char*, std::size_t>, sqlite3_stmt*> prepared_;
    std::unique_ptr<LogFolder> folder_;
    std::string path_;
};
