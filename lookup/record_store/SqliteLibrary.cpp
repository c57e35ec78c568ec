#include "SqliteLibrary.h"

#include <dlfcn.h>

SQLITE_EXTENSION_INIT1

namespace {

// The soname that Debian's libsqlite3-0 package installs.
constexpr const char* SqliteSoname = "libsqlite3.so.0";

template <typename Routine>
bool Bind(void* handle, const char* name, Routine& routine, std::string& error) {
    routine = reinterpret_cast<Routine>(dlsym(handle, name));
    if (routine == nullptr) error = std::string(SqliteSoname) + " lacks " + name;
    return routine != nullptr;
}

struct Loaded {
    sqlite3_api_routines routines{};
    std::string error;  // empty when loaded
};

Loaded Load() {
    Loaded loaded;
    // Kept open for the life of the process, as the connections may be.
    void* handle = dlopen(SqliteSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = std::string("cannot load ") + SqliteSoname + (why ? std::string(": ") + why : "");
        return loaded;
    }
    sqlite3_api_routines& r = loaded.routines;
    std::string& e = loaded.error;
    int (*config)(int, ...) = nullptr;
    const bool bound =
        Bind(handle, "sqlite3_config", config, e) && Bind(handle, "sqlite3_bind_blob", r.bind_blob, e) &&
        Bind(handle, "sqlite3_bind_int", r.bind_int, e) && Bind(handle, "sqlite3_bind_int64", r.bind_int64, e) &&
        Bind(handle, "sqlite3_bind_null", r.bind_null, e) && Bind(handle, "sqlite3_bind_text", r.bind_text, e) &&
        Bind(handle, "sqlite3_busy_timeout", r.busy_timeout, e) &&
        Bind(handle, "sqlite3_clear_bindings", r.clear_bindings, e) && Bind(handle, "sqlite3_close", r.close, e) &&
        Bind(handle, "sqlite3_column_blob", r.column_blob, e) &&
        Bind(handle, "sqlite3_column_bytes", r.column_bytes, e) &&
        Bind(handle, "sqlite3_column_int", r.column_int, e) &&
        Bind(handle, "sqlite3_column_int64", r.column_int64, e) &&
        Bind(handle, "sqlite3_column_type", r.column_type, e) &&
        Bind(handle, "sqlite3_db_readonly", r.db_readonly, e) && Bind(handle, "sqlite3_errcode", r.errcode, e) &&
        Bind(handle, "sqlite3_errmsg", r.errmsg, e) && Bind(handle, "sqlite3_exec", r.exec, e) &&
        Bind(handle, "sqlite3_extended_result_codes", r.extended_result_codes, e) &&
        Bind(handle, "sqlite3_finalize", r.finalize, e) && Bind(handle, "sqlite3_free", r.free, e) &&
        Bind(handle, "sqlite3_open_v2", r.open_v2, e) && Bind(handle, "sqlite3_prepare_v2", r.prepare_v2, e) &&
        Bind(handle, "sqlite3_prepare_v3", r.prepare_v3, e) && Bind(handle, "sqlite3_reset", r.reset, e) &&
        Bind(handle, "sqlite3_step", r.step, e) &&
        Bind(handle, "sqlite3_wal_autocheckpoint", r.wal_autocheckpoint, e) &&
        Bind(handle, "sqlite3_wal_checkpoint_v2", r.wal_checkpoint_v2, e) &&
        Bind(handle, "sqlite3_wal_hook", r.wal_hook, e);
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
