// The SQLite driver: a database file (or a private in-memory database)
// through SQLite's C API.
#include <sqlite3.h>

#include <cstdlib>

#include "platform/db/driver.h"
#include "platform/db/sql_text.h"
#include "platform/db/values.h"
#include "platform/runtime/encoding.h"

namespace db::detail {
namespace {

static_assert(kInteger == SQLITE_INTEGER && kFloat == SQLITE_FLOAT && kText == SQLITE_TEXT &&
              kBlob == SQLITE_BLOB && kNull == SQLITE_NULL);

// What a column of a declared type does with a number written to it
// (SQLite's rules, in their order, on the type's text in any case).
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinity_of(std::string_view declared) {
    const std::string t = rt::upper_ascii(declared);
    auto has = [&](const char* part) { return t.find(part) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (has("BLOB") || t.empty()) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}

// The digits of a decimal from its first to its last that is not 0.
int significant_digits(const rt::Decimal& v) {
    __int128 m = v.mantissa();
    if (m < 0) m = -m;
    int n = 0;
    while (m != 0 && m % 10 == 0) m /= 10;
    for (; m != 0; m /= 10) ++n;
    return n;
}

class SqliteStatement final : public DriverStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* st, DriverError& error) : db_(db), st_(st), error_(error) {}
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    int parameter_count() const override { return sqlite3_bind_parameter_count(st_); }
    int parameter_index(std::string_view name) const override {
        std::string key = ":" + std::string(name);
        return sqlite3_bind_parameter_index(st_, key.c_str());
    }
    int column_count() const override { return sqlite3_column_count(st_); }

    void read_columns(std::vector<ColumnInfo>& out) override {
        reprepares_ = sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0);
        out.clear();
        int n = sqlite3_column_count(st_);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(st_, i);
            const char* decl = sqlite3_column_decltype(st_, i);
            ColumnInfo ci = column_info_from_decl(gbk_of(name ? name : ""), gbk_of(decl ? decl : ""));
            ci.typeless = affinity_of(decl ? decl : "") == Affinity::Blob;
            const char* table = sqlite3_column_table_name(st_, i);
            const char* origin = sqlite3_column_origin_name(st_, i);
            ci.table = gbk_of(table ? table : "");
            ci.origin = gbk_of(origin ? origin : "");
            out.push_back(std::move(ci));
        }
    }
    // SQLite prepares a statement again after a schema change.
    bool columns_changed() override {
        return sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepares_;
    }
    bool writes() const override { return !sqlite3_stmt_readonly(st_); }
    bool running() const override { return sqlite3_stmt_busy(st_) != 0; }

    bool bind(int index, const Bound& v) override {
        int rc = SQLITE_OK;
        switch (v.kind) {
            case Bound::Null: rc = sqlite3_bind_null(st_, index); break;
            case Bound::Int: rc = sqlite3_bind_int64(st_, index, static_cast<sqlite3_int64>(v.i)); break;
            case Bound::Real: rc = sqlite3_bind_double(st_, index, v.d); break;
            case Bound::Text:
                rc = sqlite3_bind_text64(st_, index, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            case Bound::Blob:
                rc = sqlite3_bind_blob64(st_, index, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) {
            capture();
            return false;
        }
        return true;
    }
    void clear_bindings() override { sqlite3_clear_bindings(st_); }

    StepResult step() override {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return StepResult::Row;
        if (rc == SQLITE_DONE) {
            changes_ = sqlite3_stmt_readonly(st_) ? 0 : sqlite3_changes64(db_);
            return StepResult::Done;
        }
        capture();
        sqlite3_reset(st_);
        return StepResult::Error;
    }
    long long changes() const override { return changes_; }
    void reset() override { sqlite3_reset(st_); }

    Cell cell(int col) const override { return read(col); }
    void row(Cell* out, int count) const override {
        for (int k = 0; k < count; ++k) out[k] = read(k);
    }
    std::string sql() const override {
        const char* s = sqlite3_sql(st_);
        return s ? s : "";
    }
    // A statement held past the connection's close keeps the connection a
    // zombie (sqlite3_close_v2) until it is finalized.
    void orphan() override {}
    sqlite3_stmt* sqlite_handle() const noexcept override { return st_; }

private:
    Cell read(int col) const noexcept {
        // One access to the statement; the value's own accessors read the
        // rest.  (Those are not safe against another thread using the
        // connection at the same time, which a transaction object never
        // allows.)
        sqlite3_value* v = sqlite3_column_value(st_, col);
        Cell c;
        c.type = sqlite3_value_type(v);
        switch (c.type) {
            case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
            case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                c.text = std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
                break;
            }
            case SQLITE_BLOB: {
                const char* b = static_cast<const char*>(sqlite3_value_blob(v));
                c.text = std::string_view(b ? b : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
                break;
            }
            default: break;
        }
        return c;
    }
    void capture() {
        error_.code = sqlite3_extended_errcode(db_);
        error_.text = gbk_of(sqlite3_errmsg(db_)).str();
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    DriverError& error_;
    long long changes_ = 0;
    int reprepares_ = 0;
};

class SqliteDriver final : public Driver {
public:
    explicit SqliteDriver(sqlite3* db) : db_(db) {}
    ~SqliteDriver() override { close(); }

    const std::string& dbms() const override { return name_; }
    SqlDialect dialect() const override { return SqlDialect::SQLite; }

    std::unique_ptr<DriverStatement> prepare(const std::string& text, std::string& rest) override {
        // SQLite holds dates as ISO text: 'yyyy/mm/dd' literals that meet a
        // date column are written as it holds them.
        const std::string utf8 = translate_date_literals(text, [this](std::string_view table) { return columns_of(table); });
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(db_, utf8.c_str(), static_cast<int>(utf8.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                                    &st, &tail);
        if (rc != SQLITE_OK) {
            capture();
            sqlite3_finalize(st);
            return nullptr;
        }
        if (!st) {
            error_ = {SQLITE_ERROR, "no SQL statement"};
            return nullptr;
        }
        rest = tail && !is_empty_tail(tail) ? tail : "";
        return std::make_unique<SqliteStatement>(db_, st, error_);
    }

    bool in_transaction() const override { return db_ && !sqlite3_get_autocommit(db_); }
    // The write lock is taken at once (waiting up to the busy timeout), so
    // that the transaction never has to upgrade a read snapshot that
    // another connection has made stale.
    bool begin() override { return exec("BEGIN IMMEDIATE"); }
    bool commit() override { return exec("COMMIT"); }
    bool rollback() override { return exec("ROLLBACK"); }
    // Every transaction holds the file's write lock from its start.
    bool lock_table(const std::string&) override { return in_transaction() || begin(); }
    bool savepoint(Mark what, const std::string& name) override {
        const char* verb = what == Mark::Set ? "SAVEPOINT " : what == Mark::RollbackTo ? "ROLLBACK TO SAVEPOINT "
                                                                                       : "RELEASE SAVEPOINT ";
        return exec((verb + name).c_str());
    }
    bool last_identity(std::int64_t& id) override {
        if (!db_) return false;
        id = sqlite3_last_insert_rowid(db_);
        return true;
    }
    // A column of integer or numeric affinity keeps a number as a 64-bit
    // integer when it is bound as one, and otherwise (a column of real
    // affinity always) as an 8-byte real, which keeps 15 significant digits;
    // one of text or no affinity keeps a decimal as the text of its digits.
    bool keeps_digits(const std::string& table, const std::string& column, const rt::Decimal& value) override {
        if (significant_digits(value) <= 15) return true;
        std::string declared;
        // A column that cannot be found: the statement that writes it fails.
        if (!declared_type(table, column, declared)) return true;
        switch (affinity_of(declared)) {
            case Affinity::Text:
            case Affinity::Blob: return true;
            case Affinity::Real: return false;
            case Affinity::Integer:
            case Affinity::Numeric: return binds_as_integer(value);
        }
        return true;
    }
    const DriverError& error() const override { return error_; }
    void inject(long code) override {
        const char* text = sqlite3_errstr(static_cast<int>(code));
        error_ = {code, text ? text : "injected fault"};
    }
    void close() override {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    sqlite3* sqlite_handle() const noexcept override { return db_; }

private:
    // The declared columns of a table (or view), in order; none when there is
    // no such table.
    std::vector<DeclaredColumn> columns_of(std::string_view table) {
        std::vector<DeclaredColumn> out;
        sqlite3_stmt* st = nullptr;
        // The leading comment names the driver's own read in a trace of the
        // connection, beside the statements it was asked to run.
        if (sqlite3_prepare_v2(db_, "-- partsbin: column types for date literals\nSELECT name, type FROM pragma_table_info(?)", -1,
                               &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* name = sqlite3_column_text(st, 0);
                const unsigned char* type = sqlite3_column_text(st, 1);
                out.push_back({name ? reinterpret_cast<const char*>(name) : "", type ? reinterpret_cast<const char*>(type) : ""});
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    // The declared type of a column as a statement that names it so sees it
    // ("" for none); false when there is no such column.
    bool declared_type(const std::string& table, const std::string& column, std::string& type) {
        const std::string sql = "-- partsbin: the declared type of a column written\nSELECT " + column + " FROM " + table;
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) == SQLITE_OK &&
                        st && sqlite3_column_count(st) == 1;
        if (ok) {
            const char* t = sqlite3_column_decltype(st, 0);
            type = t ? t : "";
        }
        sqlite3_finalize(st);
        return ok;
    }

    bool exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        capture();
        return false;
    }
    void capture() {
        error_.code = sqlite3_extended_errcode(db_);
        error_.text = gbk_of(sqlite3_errmsg(db_)).str();
    }

    sqlite3* db_;
    std::string name_ = "SQLite";
    DriverError error_;
};

}  // namespace

std::unique_ptr<Driver> open_sqlite(const Transaction& t, DriverError& err) {
    if (t.Database.is_null() || t.Database.empty()) {
        err = {SQLITE_ERROR, "Database is not set"};
        return nullptr;
    }
    std::string path;
    if (!rt::gbk_to_utf8_strict(t.Database.str(), path)) {
        err = {SQLITE_ERROR, "Database path is not valid GBK"};
        return nullptr;
    }
    sqlite3* db = nullptr;
    // A transaction object belongs to one thread at a time, so its connection
    // goes without SQLite's own lock (which every call would take).
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        err = {rc, gbk_of(msg).str() + ": " + t.Database.str()};
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    int busy_ms = 5000;
    std::string v;
    if (dbparm_value(t.DBParm.str(), "BusyTimeout", v)) busy_ms = std::atoi(v.c_str());
    sqlite3_busy_timeout(db, busy_ms);
    // Readers do not block a writer (and the other way round) with a
    // write-ahead log; a private in-memory database keeps its own mode.
    std::string journal = "WAL";
    if (dbparm_value(t.DBParm.str(), "JournalMode", v)) journal = v;
    if (!journal.empty() && journal.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
                                std::string::npos)
        sqlite3_exec(db, ("PRAGMA journal_mode=" + journal).c_str(), nullptr, nullptr, nullptr);
    // An unreadable file (not a database) shows at the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        err = {sqlite3_extended_errcode(db), gbk_of(sqlite3_errmsg(db)).str() + ": " + t.Database.str()};
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::make_unique<SqliteDriver>(db);
}

}  // namespace db::detail
