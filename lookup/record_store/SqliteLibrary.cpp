#include "SqliteLibrary.h"

#include "SharedLibrary.h"

SQLITE_EXTENSION_INIT1

namespace {

// The soname that Debian's libsqlite3-0 package installs.
constexpr const char* SqliteSoname = "libsqlite3.so.0";

struct Loaded {
    sqlite3_api_routines routines{};
    std::string error;  // empty when loaded
};

Loaded Load() {
    Loaded loaded;
    SharedLibrary sqlite(SqliteSoname, SqliteSoname);
    sqlite3_api_routines& r = loaded.routines;
    int (*config)(int, ...) = nullptr;
    const bool bound =
        sqlite.Bind("sqlite3_config", config) && sqlite.Bind("sqlite3_bind_blob", r.bind_blob) &&
        sqlite.Bind("sqlite3_bind_int", r.bind_int) && sqlite.Bind("sqlite3_bind_int64", r.bind_int64) &&
        sqlite.Bind("sqlite3_bind_null", r.bind_null) && sqlite.Bind("sqlite3_bind_text", r.bind_text) &&
        sqlite.Bind("sqlite3_busy_timeout", r.busy_timeout) &&
        sqlite.Bind("sqlite3_clear_bindings", r.clear_bindings) && sqlite.Bind("sqlite3_close", r.close) &&
        sqlite.Bind("sqlite3_column_blob", r.column_blob) &&
        sqlite.Bind("sqlite3_column_bytes", r.column_bytes) &&
        sqlite.Bind("sqlite3_column_int", r.column_int) &&
        sqlite.Bind("sqlite3_column_int64", r.column_int64) &&
        sqlite.Bind("sqlite3_column_type", r.column_type) &&
        sqlite.Bind("sqlite3_db_readonly", r.db_readonly) && sqlite.Bind("sqlite3_errcode", r.errcode) &&
        sqlite.Bind("sqlite3_errmsg", r.errmsg) && sqlite.Bind("sqlite3_exec", r.exec) &&
        sqlite.Bind("sqlite3_extended_result_codes", r.extended_result_codes) &&
        sqlite.Bind("sqlite3_finalize", r.finalize) && sqlite.Bind("sqlite3_free", r.free) &&
        sqlite.Bind("sqlite3_open_v2", r.open_v2) && sqlite.Bind("sqlite3_prepare_v2", r.prepare_v2) &&
        sqlite.Bind("sqlite3_prepare_v3", r.prepare_v3) && sqlite.Bind("sqlite3_reset", r.reset) &&
        sqlite.Bind("sqlite3_step", r.step) &&
        sqlite.Bind("sqlite3_wal_autocheckpoint", r.wal_autocheckpoint) &&
        sqlite.Bind("sqlite3_wal_checkpoint_v2", r.wal_checkpoint_v2) &&
        sqlite.Bind("sqlite3_wal_hook", r.wal_hook);
    loaded.error = std::move(sqlite.error());
    // SQLite counts its memory under a lock of the whole process by default: a lock and an
    // unlock for every allocation, of which a kept record makes dozens. Nothing here reads the
    // counts. This must come before SQLite starts, so here, once.
    if (bound) config(SQLITE_CONFIG_MEMSTATUS, 0);
    return loaded;
}

}  // namespace

bool LoadSqlite(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return false;
    }
    sqlite3_api = &loaded.routines;
    return true;
}
