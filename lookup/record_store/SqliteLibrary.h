#pragma once

// The store calls SQLite through the routines table <sqlite3ext.h> declares (sqlite3_step stands
// for sqlite3_api->step), filled from libsqlite3 when the first store is opened: a lookup that
// keeps nothing does not pay at start-up for mapping and relocating the library. A routine the
// store starts to use is bound in SqliteLibrary.cpp as well.

#include <sqlite3ext.h>

#include <string>

SQLITE_EXTENSION_INIT3

// Opens libsqlite3 and fills the table, once for the process; false, with the reason, when the
// library or one of the routines is missing.
bool LoadSqlite(std::string& error);
