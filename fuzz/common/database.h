// The database of the targets that use one: a fresh private in-memory
// SQLite database, which may not attach files (no ATTACH, no VACUUM INTO a
// file), grow values past 1 MB or run long (a statement is interrupted after
// 100000 steps of SQLite's engine).
#pragma once

#include <sqlite3.h>

#include "fuzz/common/require.h"
#include "platform/db/transaction.h"

namespace fuzz {

inline int stop_long_statements(void*) { return 1; }

inline void connect_in_memory(db::Transaction& sqlca) {
    sqlca.Database = ":memory:";
    require(sqlca.Connect() == 0, "an in-memory database connects");
    sqlite3* h = sqlca.native_handle();
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_progress_handler(h, 100000, stop_long_statements, nullptr);
}

}  // namespace fuzz
