// A fresh database per test, connected on `sqlca`: an SQLite file, or a
// schema of its own on the test server (db::testdb).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/db/test_database.h"
#include "platform/db/transaction.h"

namespace dbtest {

using db::testdb::on_server;

inline std::string temp_db_path(const std::string& tag) {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path();
    return (dir / ("partsbin_db_" + std::to_string(::getpid()) + "_" + tag + "_" + std::to_string(++n) + ".db"))
        .string();
}

inline void remove_db(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// Raw access to an SQLite file beside the transaction object.
inline std::string raw_text(const std::string& path, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const void* b = sqlite3_column_blob(st, 0);
            out.assign(static_cast<const char*>(b ? b : ""), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText() << database.error();
        path = database.path();
        ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(db::testdb::ddl(
                      "CREATE TABLE t (id integer PRIMARY KEY, name char(50), amount decimal(12,2), "
                      "born date, seen datetime, at time, score real, data blob)"))),
                  0)
            << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
    }
    void TearDown() override {
        if (sqlca.IsConnected()) sqlca.Disconnect();
    }
    long count(const char* where = "") {
        rt::Long n;
        std::string sql = std::string("SELECT count(*) FROM t ") + where;
        EXPECT_EQ(sqlca.SelectInto(rt::String(sql), {}, {&n}), 0) << sqlca.SQLErrText();
        return n.get();
    }
    // Row count as another connection sees it (committed data only).
    long committed_count() {
        db::Transaction other;
        if (database.connect(other) != 0) return -1;
        rt::Long n = -1;
        other.SelectInto("SELECT count(*) FROM t", {}, {&n});
        return n.is_null() ? -1 : n.get();
    }

    db::testdb::Scratch database;  // outlives the connections below
    std::string path;              // the SQLite file ("" on a server)
    db::Transaction sqlca;
};

}  // namespace dbtest
