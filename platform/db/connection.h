// Inside platform/db: one connection (its driver) with its cache of prepared
// statements, shared by the transaction and its statements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/transaction.h"

namespace db {

struct CacheEntry {
    std::string key;  // the SQL text as the caller gave it (GBK)
    std::unique_ptr<detail::DriverStatement> stmt;
    bool in_use = false;
    bool dml = false;
    bool ddl = false;  // CREATE / ALTER / DROP
    bool columns_ready = false;
    std::vector<ColumnInfo> columns;
    std::uint64_t last_used = 0;
};

struct Connection {
    std::unique_ptr<detail::Driver> driver;
    bool open = false;
    Transaction* owner = nullptr;  // null once disconnected
    std::unordered_multimap<std::string, std::unique_ptr<CacheEntry>> cache;
    std::size_t capacity = 128;
    std::uint64_t tick = 0;
    // The savepoints of the pending transaction, oldest first: a name that
    // is not among them never reaches the database (a server would end the
    // transaction over it).
    std::vector<std::string> marks;
    // The savepoint a failing statement is taken back to (WorkSavepoint),
    // "" for none.
    std::string work_mark;
    // Fault injection (see Transaction::set_fault_hook).
    Transaction::FaultHook fault;
    int statements_run = 0;

    ~Connection() { close(); }

    void close() {
        // Statements still held by a Statement are orphaned (their handles
        // go back to the driver) and dropped when it lets them go.
        for (auto it = cache.begin(); it != cache.end();) {
            if (!it->second->in_use) {
                it = cache.erase(it);
            } else {
                it->second->stmt->orphan();
                ++it;
            }
        }
        if (driver) driver->close();
        open = false;
    }

    // After a schema change: statements nobody holds are dropped, the
    // metadata of the others is read again.
    void schema_changed() {
        for (auto it = cache.begin(); it != cache.end();) {
            it->second->columns_ready = false;
            if (!it->second->in_use) it = cache.erase(it);
            else ++it;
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
            cache.erase(victim);
        }
    }

    // Asks the fault hook about the next statement the driver runs; true
    // when it is to fail (the driver's error is then the injected one).
    bool faulted(const rt::String& text) {
        if (!fault) return false;
        long code = fault(text, ++statements_run);
        if (code == 0) return false;
        driver->inject(code);
        return true;
    }
};

namespace detail {

// The database code of the errors the transaction object reports itself.
constexpr long kOwnErrorCode = 1;  // SQLite's SQLITE_ERROR
constexpr const char* kNotConnected = "Transaction not connected";

}  // namespace detail
}  // namespace db
