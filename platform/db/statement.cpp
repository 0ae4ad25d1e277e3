// Prepared statements: binding host variables, stepping, reading columns.
// The SQLite driver's statement is read directly (the DataWindow engine reads
// every cell of a Retrieve through here); other drivers through their cells.
#include <sqlite3.h>

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/runtime/encoding.h"

namespace db {

using namespace detail;

// Null once the statement is released or moved from; most methods below then fail or return empty
// values.
Transaction* Statement::owner() const noexcept { return conn_ ? conn_->owner : nullptr; }

// lite_ is the driver's SQLite handle; when it is non-null the column readers call SQLite
// directly, otherwise they go through the driver's cells.
Statement::Statement(std::shared_ptr<Connection> conn, CacheEntry* entry)
    : conn_(std::move(conn)), entry_(entry), stmt_(entry->stmt.get()), lite_(stmt_->sqlite_handle()),
      dml_(entry->dml) {}

// The source keeps no entry, so its own release does nothing.
Statement::Statement(Statement&& o) noexcept
    : conn_(std::move(o.conn_)), entry_(o.entry_), stmt_(o.stmt_), lite_(o.lite_), changes_(o.changes_),
      dml_(o.dml_), pending_(o.pending_) {
    o.entry_ = nullptr;
    o.stmt_ = nullptr;
    o.lite_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The entry held now goes back to the cache before this statement takes over another.
        release();
        conn_ = std::move(o.conn_);
        entry_ = o.entry_;
        stmt_ = o.stmt_;
        lite_ = o.lite_;
        changes_ = o.changes_;
        dml_ = o.dml_;
        pending_ = o.pending_;
        o.entry_ = nullptr;
        o.stmt_ = nullptr;
        o.lite_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

// While the connection is open the entry is reset and its bindings cleared before it is marked
// free, so the next user of the cached statement starts with no run and no values; trim may then
// drop entries from the cache.
void Statement::release() noexcept {
    if (!entry_) return;
    if (conn_ && conn_->open) {
        stmt_->reset();
        stmt_->clear_bindings();
        entry_->in_use = false;
        conn_->trim();
    } else if (conn_) {
        // The connection was closed while this statement was held.
        for (auto it = conn_->cache.begin(); it != conn_->cache.end(); ++it)
            if (it->second.get() == entry_) {
                conn_->cache.erase(it);
                break;
            }
    }
    entry_ = nullptr;
    stmt_ = nullptr;
    lite_ = nullptr;
    conn_.reset();
}

bool Statement::is_query() const noexcept { return stmt_ && stmt_->column_count() > 0; }
int Statement::parameter_count() const noexcept { return stmt_ ? stmt_->parameter_count() : 0; }
int Statement::parameter_index(std::string_view name) const { return stmt_ ? stmt_->parameter_index(name) : 0; }
int Statement::column_count() const noexcept { return stmt_ ? stmt_->column_count() : 0; }

// Read once and kept on the cache entry, shared by every Statement that uses it, and read again
// when the driver reports changed columns (for SQLite, a prepare again after a schema change). A
// released statement gets an empty list.
const std::vector<ColumnInfo>& Statement::columns() const {
    static const std::vector<ColumnInfo> none;
    if (!entry_ || !stmt_) return none;
    if (!entry_->columns_ready || stmt_->columns_changed()) {
        stmt_->read_columns(entry_->columns);
        entry_->columns_ready = true;
    }
    return entry_->columns;
}

// Indexes start at 1. Index 0 of a two-parameter statement gives "host variable 0: no such
// parameter (the statement has 2)"; a failed conversion gives the converter's text, a driver
// failure the database's error.
bool Statement::bind(int index, const Param& value) {
    Transaction* t = owner();
    if (!stmt_ || !t) return false;
    auto fail = [&](const std::string& why) {
        t->set_error(kOwnErrorCode, "host variable " + std::to_string(index) + ": " + why);
        return false;
    };
    const int n = stmt_->parameter_count();
    if (index < 1 || index > n)
        return fail("no such parameter (the statement has " + std::to_string(n) + ")");
    Bound b;
    std::string err;
    if (!to_bound(value, b, err)) return fail(err);
    if (!stmt_->bind(index, b)) {
        t->set_error_from_db();
        return false;
    }
    return true;
}

bool Statement::bind_all(std::initializer_list<Param> values) { return bind_all(std::vector<Param>(values)); }

bool Statement::bind_all(const std::vector<Param>& values) {
    Transaction* t = owner();
    if (!stmt_ || !t) return false;
    int n = stmt_->parameter_count();
    // The count must match exactly; binding stops at the first failure, leaving the earlier values
    // bound.
    if (static_cast<int>(values.size()) != n) {
        t->set_error(kOwnErrorCode, "the statement has " + std::to_string(n) + " host variables, " +
                                        std::to_string(values.size()) + " given");
        return false;
    }
    for (int i = 0; i < n; ++i)
        if (!bind(i + 1, values[static_cast<std::size_t>(i)])) return false;
    return true;
}

Statement::Step Statement::step() {
    Transaction* t = owner();
    if (!stmt_ || !t) return Step::Error;  // disconnected, or the transaction is gone
    // Nothing that writes runs in a transaction that stands ended: whatever
    // the text does, it stores nothing after the end.  A read runs (it
    // stores nothing and begins no transaction), unless the ROLLBACK of
    // abandoned work is owed: then it would read that work.  A read is a
    // statement that returns rows and cannot write; SAVEPOINT, RELEASE or
    // COMMIT text is none.
    if (!t->ended_.empty() && !t->goes_on(stmt_->writes() || stmt_->column_count() == 0)) return Step::Error;
    // Only at the start of a run: a statement that is already returning rows is past its fault
    // check and its transaction. pending_ records whether a transaction was open before this run.
    if (!stmt_->running()) {
        if (conn_->faulted(rt::String(entry_->key))) {
            t->set_error_from_db();
            return Step::Error;
        }
        pending_ = conn_->driver->in_transaction();
        if (!t->ensure_transaction(*stmt_)) return Step::Error;
    }
    StepResult rc = stmt_->step();
    if (rc == StepResult::Row) {
        t->set_ok(1);
        return Step::Row;
    }
    if (rc == StepResult::Done) {
        // A write that changed no row sets SQLCODE 100 with SQLNRows 0, as does a query that has
        // no more rows; DDL also tells the connection the schema changed.
        if (dml_) {
            changes_ = stmt_->changes();
            t->set_ok(static_cast<long>(changes_));
            if (changes_ == 0) t->sqlcode_ = 100;
        } else if (stmt_->column_count() > 0) {
            t->set_ok(0);
            t->sqlcode_ = 100;
        } else {
            t->set_ok(0);
            if (entry_->ddl) conn_->schema_changed();
        }
        return Step::Done;
    }
    t->set_error_from_db();
    // A write joining a transaction while this statement ran (a cursor's
    // rows read on) counts as well.
    t->check_ended(pending_ || !t->waiters_.empty());
    return Step::Error;
}

// Resets first, so a query left partway through runs again from its start. Returns the SQLCODE: an
// UPDATE that matched nothing returns 100, a SELECT read to its end returns 0, and there is -1
// with no statement or transaction.
int Statement::execute() {
    Transaction* t = owner();
    if (!stmt_ || !t) return -1;
    stmt_->reset();
    Step s;
    while ((s = step()) == Step::Row) {
    }
    if (s == Step::Done) {
        // A query run to its end through here found what it found: success.
        long code = is_query() ? 0 : t->sqlcode_;
        long n = t->sqlnrows_;
        stmt_->reset();
        t->sqlcode_ = code;
        t->sqlnrows_ = n;
    }
    return static_cast<int>(t->sqlcode_);
}

void Statement::reset() {
    if (stmt_) stmt_->reset();
}

void Statement::clear_bindings() {
    if (stmt_) stmt_->clear_bindings();
}

int Statement::value_type(int col) const noexcept {
    // The SQLite type codes and these codes are the same numbers, so the direct call needs no
    // mapping.
    if (lite_) return sqlite3_column_type(lite_, col);
    return stmt_ ? stmt_->cell(col).type : kNull;
}

bool Statement::is_null(int col) const noexcept { return value_type(col) == kNull; }

std::int64_t Statement::get_int64(int col) const noexcept {
    if (lite_) return sqlite3_column_int64(lite_, col);
    if (!stmt_) return 0;
    Cell c = stmt_->cell(col);
    // A real is cut toward zero by the cast: 2.9 gives 2.
    return c.type == kFloat ? static_cast<std::int64_t>(c.d) : c.i;
}

double Statement::get_double(int col) const noexcept {
    if (lite_) return sqlite3_column_double(lite_, col);
    if (!stmt_) return 0;
    Cell c = stmt_->cell(col);
    return c.type == kInteger ? static_cast<double>(c.i) : c.d;
}

std::string_view Statement::get_utf8(int col) const noexcept {
    if (lite_) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(lite_, col));
        if (!t) return {};
        return std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(lite_, col)));
    }
    if (!stmt_) return {};
    Cell c = stmt_->cell(col);
    // A cell of any other type gives an empty view; the view points into the current row of the
    // statement.
    return c.type == kText || c.type == kBlob || c.type == kFloat ? c.text : std::string_view();
}

rt::String Statement::get_string(int col) const {
    return stmt_ ? cell_string(stmt_->cell(col)) : rt::String::null();
}

rt::Any Statement::get_any(int col) const { return stmt_ ? cell_any(stmt_->cell(col)) : rt::Any(); }

Statement::Raw Statement::get_raw(int col) const noexcept { return stmt_ ? stmt_->cell(col) : Raw{}; }

void Statement::get_raw_row(Raw* out, int count) const noexcept {
    // With no statement the caller's row is still filled, with empty cells.
    if (stmt_) stmt_->row(out, count);
    else std::fill(out, out + count, Raw{});
}

bool Statement::get(int col, const Target& target, std::string* error) const {
    // The column is checked against the count before its cell is read; error is optional.
    if (!stmt_ || col < 0 || col >= stmt_->column_count()) {
        if (error) *error = "no such column";
        return false;
    }
    Converted v;
    if (!convert(stmt_->cell(col), target, v, error)) return false;
    assign(v, target);
    return true;
}

std::string Statement::sql_utf8() const { return stmt_ ? stmt_->sql() : std::string(); }

}  // namespace db
