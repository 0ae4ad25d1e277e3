// Prepared statements: binding host variables, stepping, reading columns.
#include <sqlite3.h>

#include <limits>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/runtime/encoding.h"

namespace db {

using namespace detail;

Transaction* Statement::owner() const noexcept { return conn_ ? conn_->owner : nullptr; }

Statement::Statement(std::shared_ptr<Connection> conn, CacheEntry* entry)
    : conn_(std::move(conn)), entry_(entry), stmt_(entry->stmt), dml_(entry->dml) {}

Statement::Statement(Statement&& o) noexcept
    : conn_(std::move(o.conn_)), entry_(o.entry_), stmt_(o.stmt_), changes_(o.changes_), dml_(o.dml_) {
    o.entry_ = nullptr;
    o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        release();
        conn_ = std::move(o.conn_);
        entry_ = o.entry_;
        stmt_ = o.stmt_;
        changes_ = o.changes_;
        dml_ = o.dml_;
        o.entry_ = nullptr;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() noexcept {
    if (!entry_) return;
    if (conn_ && conn_->open && entry_->stmt) {
        sqlite3_reset(entry_->stmt);
        sqlite3_clear_bindings(entry_->stmt);
        entry_->in_use = false;
        conn_->trim();
    } else if (conn_) {
        // The connection was closed while this statement was held.
        sqlite3_finalize(entry_->stmt);
        entry_->stmt = nullptr;
        for (auto it = conn_->cache.begin(); it != conn_->cache.end(); ++it)
            if (it->second.get() == entry_) {
                conn_->cache.erase(it);
                break;
            }
    }
    entry_ = nullptr;
    stmt_ = nullptr;
    conn_.reset();
}

bool Statement::is_query() const noexcept { return stmt_ && sqlite3_column_count(stmt_) > 0; }
int Statement::parameter_count() const noexcept { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }
int Statement::parameter_index(std::string_view name) const {
    if (!stmt_) return 0;
    std::string key = ":" + std::string(name);
    return sqlite3_bind_parameter_index(stmt_, key.c_str());
}

int Statement::column_count() const noexcept { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

const std::vector<ColumnInfo>& Statement::columns() const {
    static const std::vector<ColumnInfo> none;
    if (!entry_ || !stmt_) return none;
    int reprepares = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!entry_->columns_ready || reprepares != entry_->reprepares) {
        entry_->reprepares = reprepares;
        entry_->columns.clear();
        int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt_, i);
            const char* decl = sqlite3_column_decltype(stmt_, i);
            ColumnInfo ci = column_info_from_decl(gbk_of(name ? name : ""), gbk_of(decl ? decl : ""));
            const char* table = sqlite3_column_table_name(stmt_, i);
            const char* origin = sqlite3_column_origin_name(stmt_, i);
            ci.table = gbk_of(table ? table : "");
            ci.origin = gbk_of(origin ? origin : "");
            entry_->columns.push_back(std::move(ci));
        }
        entry_->columns_ready = true;
    }
    return entry_->columns;
}

bool Statement::bind(int index, const Param& value) {
    if (!stmt_ || !owner()) return false;
    auto fail = [&](const std::string& why) {
        if (Transaction* t = owner()) t->set_error(kOwnErrorCode, "host variable " + std::to_string(index) + ": " + why);
        return false;
    };
    if (index < 1 || index > sqlite3_bind_parameter_count(stmt_))
        return fail("no such parameter (the statement has " + std::to_string(sqlite3_bind_parameter_count(stmt_)) +
                    ")");
    int rc = SQLITE_OK;
    std::string err;
    bool ok = std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                rc = sqlite3_bind_null(stmt_, index);
            } else if constexpr (std::is_same_v<T, rt::Array<rt::String>>) {
                err = "an array cannot be bound";
                return false;
            } else {
                if (v.is_null()) {
                    rc = sqlite3_bind_null(stmt_, index);
                } else if constexpr (std::is_same_v<T, rt::String>) {
                    std::string utf8;
                    if (!rt::gbk_to_utf8_strict(v.str(), utf8)) {
                        err = "text is not valid GBK";
                        return false;
                    }
                    rc = sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, rt::Double>) {
                    rc = sqlite3_bind_double(stmt_, index, v.get());
                } else if constexpr (std::is_same_v<T, rt::Boolean>) {
                    rc = sqlite3_bind_int(stmt_, index, v.get() ? 1 : 0);
                } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                    __int128 m = v.mantissa();
                    if (v.scale() == 0 && m >= std::numeric_limits<std::int64_t>::min() &&
                        m <= std::numeric_limits<std::int64_t>::max()) {
                        rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(m));
                    } else {
                        std::string t = v.to_string();
                        rc = sqlite3_bind_text64(stmt_, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                    }
                } else if constexpr (std::is_same_v<T, rt::Date>) {
                    std::string t = iso_date(v);
                    rc = sqlite3_bind_text64(stmt_, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, rt::Time>) {
                    std::string t = iso_time(v);
                    rc = sqlite3_bind_text64(stmt_, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, rt::DateTime>) {
                    std::string t = iso_date(v.date()) + " " + iso_time(v.time());
                    rc = sqlite3_bind_text64(stmt_, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, rt::Blob>) {
                    rc = sqlite3_bind_blob64(stmt_, index, v.bytes().data(), v.bytes().size(), SQLITE_TRANSIENT);
                } else {
                    rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(v.get()));
                }
            }
            return true;
        },
        value.value());
    if (!ok) return fail(err);
    if (rc != SQLITE_OK) {
        if (Transaction* t = owner()) t->set_error_from_db();
        return false;
    }
    return true;
}

bool Statement::bind_all(std::initializer_list<Param> values) {
    return bind_all(std::vector<Param>(values));
}

bool Statement::bind_all(const std::vector<Param>& values) {
    if (!stmt_ || !owner()) return false;
    int n = sqlite3_bind_parameter_count(stmt_);
    if (static_cast<int>(values.size()) != n) {
        if (Transaction* t = owner())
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
    if (!sqlite3_stmt_busy(stmt_) && !t->ensure_transaction(stmt_)) return Step::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        t->set_ok(1);
        return Step::Row;
    }
    if (rc == SQLITE_DONE) {
        if (dml_) {
            changes_ = sqlite3_changes64(conn_->db);
            t->set_ok(static_cast<long>(changes_));
            if (changes_ == 0) t->sqlcode_ = 100;
        } else if (sqlite3_column_count(stmt_) > 0) {
            t->set_ok(0);
            t->sqlcode_ = 100;
        } else {
            t->set_ok(0);
            if (entry_->ddl) conn_->schema_changed();
        }
        return Step::Done;
    }
    t->set_error_from_db();
    sqlite3_reset(stmt_);
    return Step::Error;
}

int Statement::execute() {
    Transaction* t = owner();
    if (!stmt_ || !t) return -1;
    sqlite3_reset(stmt_);
    Step s;
    while ((s = step()) == Step::Row) {
    }
    if (s == Step::Done) {
        // A query run to its end through here found what it found: success.
        long code = is_query() ? 0 : t->sqlcode_;
        long n = t->sqlnrows_;
        sqlite3_reset(stmt_);
        t->sqlcode_ = code;
        t->sqlnrows_ = n;
    }
    return static_cast<int>(t->sqlcode_);
}

void Statement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

void Statement::clear_bindings() {
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

int Statement::value_type(int col) const noexcept { return sqlite3_column_type(stmt_, col); }
bool Statement::is_null(int col) const noexcept { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t Statement::get_int64(int col) const noexcept { return sqlite3_column_int64(stmt_, col); }
double Statement::get_double(int col) const noexcept { return sqlite3_column_double(stmt_, col); }

std::string_view Statement::get_utf8(int col) const noexcept {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!t) return {};
    return std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

Statement::Raw Statement::get_raw(int col) const noexcept { return read_cell(stmt_, col); }
void Statement::get_raw_row(Raw* out, int count) const noexcept {
    for (int i = 0; i < count; ++i) out[i] = read_cell(stmt_, i);
}
rt::String Statement::get_string(int col) const { return cell_string(read_cell(stmt_, col)); }
rt::Any Statement::get_any(int col) const { return cell_any(read_cell(stmt_, col)); }

bool Statement::get(int col, const Target& target, std::string* error) const {
    if (!stmt_ || col < 0 || col >= sqlite3_column_count(stmt_)) {
        if (error) *error = "no such column";
        return false;
    }
    Converted v;
    if (!convert(read_cell(stmt_, col), target, v, error)) return false;
    assign(v, target);
    return true;
}

std::string Statement::sql_utf8() const {
    const char* s = stmt_ ? sqlite3_sql(stmt_) : nullptr;
    return s ? s : "";
}

}  // namespace db
