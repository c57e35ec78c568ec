#include "RecordStore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "AsciiCase.h"
#include "LogFolder.h"
#include "RecordJson.h"
#include "RecordNames.h"
#include "RecordTime.h"
#include "SchemaScripts.h"
#include "SplitText.h"
#include "SqliteLibrary.h"
#include "StoreFiles.h"

namespace {

// "TvRW": tells our files from other programs' SQLite files.
constexpr int ApplicationId = 0x54765257;
constexpr int BusyTimeoutMs = 10000;

std::string SqliteMessage(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw RecordStoreError("record store " + path + ": " + what);
}

// One use of a prepared statement: one of its own, finalized on every path out, or one the store
// keeps prepared, reset for the next use.
class Statement {
public:
    Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Failed();
    }
    Statement(sqlite3* db, const std::string& path, sqlite3_stmt* kept)
        : db_(db), path_(path), stmt_(kept), owned_(false) {}
    ~Statement() {
        if (owned_) {
            sqlite3_finalize(stmt_);
        } else {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // A string that outlives the step is bound where it is; a temporary is copied.
    Statement& Bind(int index, const std::string& text) { return BindText(index, text, SQLITE_STATIC); }
    Statement& Bind(int index, std::string&& text) { return BindText(index, text, SQLITE_TRANSIENT); }
    Statement& Bind(int index, const char* literal) { return BindText(index, literal, SQLITE_STATIC); }
    Statement& BindBlob(int index, const std::string& bytes) {
        Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& BindFlag(int index, std::optional<bool> value) {
        Check(value ? sqlite3_bind_int(stmt_, index, *value ? 1 : 0) : sqlite3_bind_null(stmt_, index));
        return *this;
    }

    // True while a row is there to read.
    bool Step() {
        const int result = sqlite3_step(stmt_);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Failed();
        return false;
    }

    std::string Text(int column) const {
        const auto* text = sqlite3_column_blob(stmt_, column);
        return text ? std::string(static_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::optional<bool> Flag(int column) const {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_int(stmt_, column) != 0;
    }

private:
    Statement& BindText(int index, std::string_view text, sqlite3_destructor_type lifetime) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), lifetime));
        return *this;
    }
    void Check(int result) {
        if (result != SQLITE_OK) Failed();
    }
    [[noreturn]] void Failed() { Fail(path_, SqliteMessage(db_)); }

    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
    bool owned_ = true;
};

void Execute(sqlite3* db, const std::string& path, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : SqliteMessage(db);
        sqlite3_free(error);
        Fail(path, message);
    }
}

// A transaction, rolled back unless committed. A write transaction is taken at once (not on the
// first write), so that two runs wait for each other at the start instead of failing half way.
class Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(sqlite3* db, const std::string& path, Kind kind = Kind::Write) : db_(db), path_(path) {
        Execute(db_, path_, kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    ~Transaction() {
        if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Execute(db_, path_, "COMMIT");
        committed_ = true;
    }

private:
    sqlite3* db_;
    const std::string& path_;
    bool committed_ = false;
};

// How the compared fields sit in their columns: lists one item a line, contacts one a line with
// their fields by tab. Breaks and tabs inside a value become spaces, so that nothing read back
// splits differently from what was kept.
std::string Flat(std::string value) {
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return value;
}

std::string JoinLines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += '\n';
        text += Flat(item);
    }
    return text;
}

// Street lines are kept inside one tab field, apart by the unit separator.
constexpr char StreetSeparator = '\x1f';

std::string ContactsText(const std::vector<Contact>& contacts) {
    std::vector<std::string> lines;
    for (const Contact& contact : contacts) {
        std::string street;
        for (const std::string& line : contact.street) {
            if (!street.empty()) street += StreetSeparator;
            street += Flat(line);
        }
        std::string redacted;
        for (const std::string& field : contact.redacted) {
            if (!redacted.empty()) redacted += StreetSeparator;
            redacted += Flat(field);
        }
        const std::string fields[] = {contact.role,       contact.handle, contact.name,
                                      contact.organization, street,       contact.city,
                                      contact.region,     contact.postalCode, contact.country,
                                      contact.email,      contact.phone,  contact.fax, redacted};
        std::string line;
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i) line += '\t';
            line += i == 4 || i == 12 ? fields[i] : Flat(fields[i]);
        }
        lines.push_back(std::move(line));
    }
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::vector<Contact> ContactsFrom(std::string_view text) {
    std::vector<Contact> contacts;
    for (const std::string& line : SplitText<std::string>(text, '\n')) {
        std::vector<std::string> f = SplitText<std::string>(line, '\t');
        f.resize(13);
        Contact contact{f[0], f[1], f[2], f[3], SplitText<std::string>(f[4], StreetSeparator), f[5], f[6], f[7],
                        f[8], f[9], f[10], f[11], SplitText<std::string>(f[12], StreetSeparator)};
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

// The latest moment of the list: the first second of the day after now + days, so that a name
// expiring any time on that day is in it. In the columns' own text form, which sorts by time.
std::string CutoffText(int days, std::int64_t now) {
    const std::int64_t day = DayOfSecond(now) + days + 1;
    return DateText(CivilFromDays(day));
}

}  // namespace

int RecordStore::CurrentSchemaVersion() { return static_cast<int>(SchemaScripts().size()); }

RecordStore RecordStore::Open(const std::string& path, Access access) {
    try {
        return Open(path, access, false);
    } catch (const RecordStoreError&) {
        // A store on a read-only medium whose log index (-shm) is not there and cannot be made:
        // nothing can write the file, so it is read as it stands.
        if (access != Access::ReadOnly || ::access(path.c_str(), W_OK) == 0 || errno != EROFS) throw;
        return Open(path, access, true);
    }
}

RecordStore RecordStore::Open(const std::string& path, Access access, bool unchanging) {
    if (std::string error; !LoadSqlite(error)) Fail(path, error);
    if (std::optional<std::string> problem = StoreFilesProblem(path)) Fail(path, *problem);
    const bool writer = access == Access::ReadWrite;
    // A reader opens a file it may write for writing as well, and writes nothing (query_only):
    // only a connection that can write folds the log into the file as it closes, the last, and
    // removes the log and its index (-wal, -shm). A run that only reads leaves nothing behind.
    const bool mayWrite = writer || ::access(path.c_str(), W_OK) == 0;
    const int flags = writer     ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      : mayWrite ? SQLITE_OPEN_READWRITE
                                 : SQLITE_OPEN_READONLY;
    std::string name = path;
    if (unchanging) {
        name = "file:";
        for (const char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                name += escaped;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | (unchanging ? SQLITE_OPEN_URI : 0),
                        nullptr) != SQLITE_OK) {
        const std::string message = SqliteMessage(db);
        sqlite3_close(db);
        Fail(path, message);
    }
    RecordStore store(db, path);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    const bool canWrite = sqlite3_db_readonly(db, "main") == 0;
    if (writer && !canWrite) Fail(path, "cannot be written");

    store.Settle(writer, canWrite);
    if (writer) {
        Execute(db, path, "PRAGMA journal_mode=WAL");
        Execute(db, path, "PRAGMA synchronous=NORMAL");
    } else {
        Execute(db, path, "PRAGMA query_only=ON");
    }
    // The references between the tables are declared, not checked: the store writes each reply
    // and each latest entry with the id of the record it has just written, and deletes nothing;
    // a check would cost a lookup for every row.
    Execute(db, path, "PRAGMA foreign_keys=OFF");
    // The log is folded into the file each megabyte, beside the writer; little is left for the
    // close, which the whole run waits for.
    if (writer) store.folder_ = LogFolder::Start(db, path, 250);
    return store;
}

void RecordStore::Settle(bool writer, bool canWrite) {
    const int current = CurrentSchemaVersion();
    // A reader looks in a read transaction and comes back with the write lock for an upgrade.
    for (const bool write : {writer, true}) {
        std::optional<Transaction> transaction;
        std::int64_t applicationId = 0, tables = 0, version = 0;
        try {
            transaction.emplace(db_, path_, write ? Transaction::Kind::Write : Transaction::Kind::Read);
            Statement what(db_, path_,
                           "SELECT (SELECT application_id FROM pragma_application_id),"
                           " (SELECT count(*) FROM sqlite_schema),"
                           " (SELECT user_version FROM pragma_user_version)");
            what.Step();
            applicationId = what.Int(0);
            tables = what.Int(1);
            version = what.Int(2);
        } catch (const RecordStoreError& error) {
            const int code = sqlite3_errcode(db_) & 0xff;
            if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) throw;
            // The first read of the file tells a damaged or foreign file, before anything is written.
            Fail(path_, "not a record store of this program, or damaged (" + SqliteMessage(db_) +
                            "); it is left as it is");
        }
        if (applicationId != ApplicationId && (applicationId != 0 || tables != 0))
            Fail(path_, "an SQLite database of another program; it is left as it is");
        if (version > current)
            Fail(path_, "written by a newer version of this program (form " + std::to_string(version) +
                            "; this one knows up to " + std::to_string(current) + ")");
        if (!writer && applicationId != ApplicationId) Fail(path_, "holds no records yet");
        if (version == current) {
            transaction->Commit();
            return;
        }
        // A store of an older form is brought up to date before it is read, so that the reads
        // need to know only the current form.
        if (!canWrite) Fail(path_, "in an older form, and cannot be written to bring it up to date");
        if (!write) continue;
        for (std::int64_t step = version; step < current; ++step)
            Execute(db_, path_, std::string(SchemaScripts()[static_cast<std::size_t>(step)]).c_str());
        Execute(db_, path_, ("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
        Execute(db_, path_, ("PRAGMA user_version=" + std::to_string(current)).c_str());
        transaction->Commit();
        return;
    }
}

RecordStore::RecordStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

RecordStore::RecordStore(RecordStore&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      prepared_(std::exchange(other.prepared_, {})),
      folder_(std::move(other.folder_)),
      path_(std::move(other.path_)) {}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
        prepared_ = std::exchange(other.prepared_, {});
        folder_ = std::move(other.folder_);
        path_ = std::move(other.path_);
    }
    return *this;
}

RecordStore::~RecordStore() { Close(); }

void RecordStore::Close() {
    for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
    prepared_.clear();
    // The folder's connection first, so that the writer's close, the last, folds the rest.
    folder_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* RecordStore::Prepared(const char* sql) {
    sqlite3_stmt*& statement = prepared_[{sql, 0}];
    if (!statement) statement = Prepare(sql);
    return statement;
}

sqlite3_stmt* RecordStore::Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        Fail(path_, SqliteMessage(db_));
    return statement;
}

std::int64_t RecordStore::Keep(const KeptRecord& kept) {
    Transaction transaction(db_, path_);
    const std::int64_t id = Insert({&kept});
    transaction.Commit();
    return id;
}

void RecordStore::Keep(const std::vector<const KeptRecord*>& records) {
    if (records.empty()) return;
    Transaction transaction(db_, path_);
    Insert(records);
    transaction.Commit();
}

namespace {

// Rows a statement writes at most. A statement costs something of its own besides its rows, so
// that rows written sixteen to a statement cost about a quarter less than one to a statement.
constexpr std::size_t RowsAStatement = 16;

// "head VALUES (?,?),(?,?) tail": rows rows of columns values each.
std::string RowsSql(std::string_view head, std::size_t columns, std::size_t rows, std::string_view tail) {
    std::string row = "(?";
    for (std::size_t column = 1; column < columns; ++column) row += ",?";
    row += ')';
    std::string sql(head);
    sql += " VALUES ";
    for (std::size_t i = 0; i < rows; ++i) {
        if (i) sql += ',';
        sql += row;
    }
    sql += tail;
    return sql;
}

// A record's columns that are computed, not bound from the record as they are.
struct ComputedColumns {
    std::string name, status, nameServers, contacts;
};

ComputedColumns ColumnsOf(const Record& record) {
    // Names are kept in lower case, as registries compare them.
    return {AsciiLowered(record.name),
            record.domain ? JoinLines(record.domain->status) : std::string(),
            record.domain ? JoinLines(record.domain->nameServers) : std::string(),
            ContactsText(record.contacts)};
}

}  // namespace

template <typename BindRow>
void RecordStore::WriteRows(const char* head, std::size_t columns, const char* tail,
                            std::size_t count, BindRow bindRow) {
    for (std::size_t start = 0; start < count;) {
        // Statements of 16, 8, 4, 2 or 1 rows: few to prepare, and they stay prepared.
        std::size_t rows = RowsAStatement;
        while (rows > count - start) rows /= 2;
        sqlite3_stmt*& prepared = prepared_[{head, rows}];
        if (!prepared) prepared = Prepare(RowsSql(head, columns, rows, tail));
        Statement statement(db_, path_, prepared);
        for (std::size_t row = 0; row < rows; ++row)
            bindRow(statement, start + row, static_cast<int>(row * columns));
        statement.Step();
        start += rows;
    }
}

std::int64_t RecordStore::Insert(const std::vector<const KeptRecord*>& records) {
    // The ids are given here, not by SQLite, so that the replies and the latest entries of many
    // records go into statements of their own. The transaction holds the write lock.
    Statement last(db_, path_, Prepared("SELECT coalesce(max(id), 0) FROM records"));
    last.Step();
    const std::int64_t first = last.Int(0) + 1;

    std::vector<ComputedColumns> computed;
    computed.reserve(records.size());
    for (const KeptRecord* kept : records) computed.push_back(ColumnsOf(kept->record));

    static const std::string none;
    const auto expiresOf = [](const Record& record) -> const std::string& {
        return record.domain ? record.domain->expires : none;
    };
    WriteRows("INSERT INTO records (id, name, query, asked_at, kind, verdict, registrar, expires,"
              " status, name_servers, dnssec, contacts, record_json)",
              13, "", records.size(), [&](Statement& insert, std::size_t i, int at) {
                  const KeptRecord& kept = *records[i];
                  const Record& record = kept.record;
                  insert.Bind(at + 1, first + static_cast<std::int64_t>(i))
                      .Bind(at + 2, computed[i].name)
                      .Bind(at + 3, record.query)
                      .Bind(at + 4, kept.askedAt)
                      .Bind(at + 5, KindName(record.kind))
                      .Bind(at + 6, VerdictName(record.verdict))
                      .Bind(at + 7, record.registrar ? record.registrar->name : none)
                      .Bind(at + 8, expiresOf(record))
                      .Bind(at + 9, computed[i].status)
                      .Bind(at + 10, computed[i].nameServers)
                      .BindFlag(at + 11, record.domain ? record.domain->dnssec : std::nullopt)
                      .Bind(at + 12, computed[i].contacts)
                      .Bind(at + 13, kept.recordJson);
              });

    // Each reply with its record's id and its place among the record's replies.
    struct ReplyRow {
        std::int64_t id, position;
        const KeptReply* reply;
    };
    std::vector<ReplyRow> replies;
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t position = 0; position < records[i]->replies.size(); ++position)
            replies.push_back({first + static_cast<std::int64_t>(i), static_cast<std::int64_t>(position),
                               &records[i]->replies[position]});
    WriteRows("INSERT INTO replies (record_id, position, protocol, server, port, url, http_status, bytes)",
              8, "", replies.size(), [&](Statement& insert, std::size_t i, int at) {
                  const KeptReply& reply = *replies[i].reply;
                  const RecordSource& source = reply.source;
                  insert.Bind(at + 1, replies[i].id)
                      .Bind(at + 2, replies[i].position)
                      .Bind(at + 3, source.protocol == RecordSource::Protocol::Rdap ? "rdap" : "whois")
                      .Bind(at + 4, source.server)
                      .Bind(at + 5, static_cast<std::int64_t>(source.port))
                      .Bind(at + 6, source.url)
                      .Bind(at + 7, static_cast<std::int64_t>(reply.httpStatus))
                      .BindBlob(at + 8, reply.bytes);
              });

    // The newest record of a name stands in the expiry list; an older one kept later (a clock
    // set back) does not replace it. Rows of one statement are written in order, so the later
    // of two records of a name in one group stands.
    WriteRows("INSERT INTO latest (name, record_id, expires, asked_at)", 4,
              " ON CONFLICT (name) DO UPDATE SET record_id = excluded.record_id,"
              " expires = excluded.expires, asked_at = excluded.asked_at"
              " WHERE latest.asked_at <= excluded.asked_at",
              records.size(), [&](Statement& insert, std::size_t i, int at) {
                  insert.Bind(at + 1, computed[i].name)
                      .Bind(at + 2, first + static_cast<std::int64_t>(i))
                      .Bind(at + 3, expiresOf(records[i]->record))
                      .Bind(at + 4, records[i]->askedAt);
              });
    return first;
}

namespace {
constexpr const char* RecordColumns =
    "SELECT id, name, query, asked_at, kind, verdict, registrar, expires, status, name_servers,"
    " dnssec, contacts, record_json FROM records";

KeptRecord KeptFrom(const Statement& row) {
    KeptRecord kept;
    kept.id = row.Int(0);
    kept.askedAt = row.Int(3);
    Record& record = kept.record;
    record.name = row.Text(1);
    record.query = row.Text(2);
    record.kind = KindNamed(row.Text(4));
    record.verdict = VerdictNamed(row.Text(5));
    if (std::string name = row.Text(6); !name.empty()) {
        record.registrar.emplace();
        record.registrar->name = std::move(name);
    }
    std::string expires = row.Text(7), status = row.Text(8), servers = row.Text(9);
    const std::optional<bool> dnssec = row.Flag(10);
    if (!expires.empty() || !status.empty() || !servers.empty() || dnssec) {
        DomainFacts domain;
        domain.name = record.name;
        domain.expires = std::move(expires);
        domain.status = SplitText<std::string>(status, '\n');
        domain.nameServers = SplitText<std::string>(servers, '\n');
        domain.dnssec = dnssec;
        record.domain = std::move(domain);
    }
    record.contacts = ContactsFrom(row.Text(11));
    kept.recordJson = row.Text(12);
    return kept;
}
}  // namespace

std::optional<KeptRecord> RecordStore::Latest(const std::string& name) {
    Statement query(db_, path_,
                    (std::string(RecordColumns) +
                     " WHERE name = ?1 ORDER BY asked_at DESC, id DESC LIMIT 1").c_str());
    query.Bind(1, AsciiLowered(name));
    if (!query.Step()) return std::nullopt;
    return KeptFrom(query);
}

std::vector<KeptRecord> RecordStore::History(const std::string& name, bool withReplies) {
    Statement query(db_, path_,
                    (std::string(RecordColumns) + " WHERE name = ?1 ORDER BY asked_at DESC, id DESC")
                        .c_str());
    query.Bind(1, AsciiLowered(name));
    std::vector<KeptRecord> history;
    while (query.Step()) history.push_back(KeptFrom(query));
    if (withReplies)
        for (KeptRecord& kept : history) kept.replies = RepliesOf(kept.id);
    return history;
}

std::vector<KeptReply> RecordStore::RepliesOf(std::int64_t id) {
    Statement query(db_, path_,
                    "SELECT protocol, server, port, url, bytes, http_status FROM replies"
                    " WHERE record_id = ?1"
                    " ORDER BY position");
    query.Bind(1, id);
    std::vector<KeptReply> replies;
    while (query.Step()) {
        KeptReply reply;
        reply.source.protocol = query.Text(0) == "rdap" ? RecordSource::Protocol::Rdap
                                                        : RecordSource::Protocol::Whois;
        reply.source.server = query.Text(1);
        reply.source.port = static_cast<int>(query.Int(2));
        reply.source.url = query.Text(3);
        reply.bytes = query.Text(4);
        reply.httpStatus = static_cast<int>(query.Int(5));
        replies.push_back(std::move(reply));
    }
    return replies;
}

std::vector<ExpiringName> RecordStore::Expiring(int days, std::int64_t now) {
    Statement query(db_, path_,
                    "SELECT latest.name, latest.expires, records.registrar FROM latest"
                    " JOIN records ON records.id = latest.record_id"
                    " WHERE latest.expires <> '' AND latest.expires < ?1"
                    " ORDER BY latest.expires, latest.name");
    query.Bind(1, CutoffText(days, now));
    std::vector<ExpiringName> names;
    while (query.Step()) {
        ExpiringName name{query.Text(0), query.Text(1), 0, query.Text(2)};
        // Whole days to the expiry, counted from today's date: expiring today is 0.
        if (const auto seconds = SecondsSinceEpoch(name.expires)) {
            name.daysLeft = DayOfSecond(*seconds) - DayOfSecond(now);
        }
        names.push_back(std::move(name));
    }
    return names;
}
