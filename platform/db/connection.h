// Inside the SQLite driver (platform/db only): one connection with its cache
// of prepared statements, shared by the transaction and its statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/transaction.h"

namespace db {

struct CacheEntry {
    std::string key;  // the SQL text as the caller gave it (GBK)
    sqlite3_stmt* stmt = nullptr;
    bool in_use = false;
    bool dml = false;
    bool ddl = false;  // CREATE / ALTER / DROP
    bool columns_ready = false;
    int reprepares = 0;  // SQLite re-prepares after a schema change
    std::vector<ColumnInfo> columns;
    std::uint64_t last_used = 0;
};

struct Connection {
    sqlite3* db = nullptr;
    bool open = false;
    Transaction* owner = nullptr;  // null once disconnected
    std::unordered_multimap<std::string, std::unique_ptr<CacheEntry>> cache;
    std::size_t capacity = 128;
    std::uint64_t tick = 0;

    ~Connection() { close(); }

    void close() {
        // Entries still held by a Statement are finalized when it lets them
        // go; sqlite3_close_v2 keeps the handle alive until then.
        for (auto it = cache.begin(); it != cache.end();) {
            if (!it->second->in_use) {
                sqlite3_finalize(it->second->stmt);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        open = false;
    }

    // After a schema change: statements nobody holds are dropped, the
    // metadata of the others is read again.
    void schema_changed() {
        for (auto it = cache.begin(); it != cache.end();) {
            it->second->columns_ready = false;
            if (!it->second->in_use) {
                sqlite3_finalize(it->second->stmt);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Drops least recently used statements nobody holds, down to capacity.
    void trim() {
        while (cache.size() > capacity) {
            auto victim = cache.end();
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (!it->second->in_use && (victim == cache.end() || it->second->last_used < victim->second->last_used))
                    victim = it;
            if (victim == cache.end()) return;
            sqlite3_finalize(victim->second->stmt);
            cache.erase(victim);
        }
    }
};

namespace detail {

// The database code of the errors the driver reports itself.
constexpr long kOwnErrorCode = SQLITE_ERROR;
constexpr const char* kNotConnected = "Transaction not connected";

}  // namespace detail
}  // namespace db
