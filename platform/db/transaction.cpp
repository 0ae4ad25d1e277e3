#include "platform/db/transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/runtime/encoding.h"
#include "platform/db/sql_text.h"

namespace db {

// ---------------------------------------------------------------------------
// Connection and statement cache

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

namespace {

const char* kNotConnected = "Transaction not connected";
constexpr long kOwnErrorCode = SQLITE_ERROR;

rt::String gbk_of(std::string_view utf8) {
    return rt::String(rt::utf8_to_gbk(utf8));
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Value of `key` in a DBParm text "Key='value',Other=value".
std::optional<std::string> dbparm_value(const std::string& dbparm, std::string_view key) {
    std::size_t i = 0;
    while (i < dbparm.size()) {
        while (i < dbparm.size() && (dbparm[i] == ' ' || dbparm[i] == ',')) ++i;
        std::size_t eq = dbparm.find('=', i);
        if (eq == std::string::npos) break;
        std::string name = dbparm.substr(i, eq - i);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        std::size_t v = eq + 1;
        while (v < dbparm.size() && dbparm[v] == ' ') ++v;
        std::string value;
        if (v < dbparm.size() && (dbparm[v] == '\'' || dbparm[v] == '"')) {
            char q = dbparm[v];
            std::size_t e = dbparm.find(q, v + 1);
            if (e == std::string::npos) e = dbparm.size();
            value = dbparm.substr(v + 1, e - v - 1);
            i = e + 1;
        } else {
            std::size_t e = dbparm.find(',', v);
            if (e == std::string::npos) e = dbparm.size();
            value = dbparm.substr(v, e - v);
            while (!value.empty() && value.back() == ' ') value.pop_back();
            i = e;
        }
        if (iequals(name, key)) return value;
    }
    return std::nullopt;
}

// ---- ISO date texts

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string iso_date(const rt::Date& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return b;
}

std::string iso_time(const rt::Time& t) {
    std::string s = two(t.hour()) + ":" + two(t.minute()) + ":" + two(t.second());
    if (t.microsecond() != 0) {
        char b[16];
        std::snprintf(b, sizeof b, ".%06d", t.microsecond());
        s += b;
    }
    return s;
}

struct Parsed {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, us = 0;
    bool has_date = false, has_time = false;
};

bool read_int(std::string_view v, std::size_t& i, std::size_t n, int& out) {
    if (i + n > v.size()) return false;
    int r = 0;
    for (std::size_t k = 0; k < n; ++k) {
        char c = v[i + k];
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
    }
    out = r;
    i += n;
    return true;
}

bool parse_time_at(std::string_view v, std::size_t& i, Parsed& p) {
    if (!read_int(v, i, 2, p.h) || i >= v.size() || v[i] != ':') return false;
    ++i;
    if (!read_int(v, i, 2, p.mi)) return false;
    p.s = 0;
    if (i < v.size() && v[i] == ':') {
        ++i;
        if (!read_int(v, i, 2, p.s)) return false;
        if (i < v.size() && v[i] == '.') {
            ++i;
            int digits = 0;
            p.us = 0;
            while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
                if (digits < 6) {
                    p.us = p.us * 10 + (v[i] - '0');
                    ++digits;
                }
                ++i;
            }
            if (digits == 0) return false;
            while (digits++ < 6) p.us *= 10;
        }
    }
    p.has_time = true;
    return true;
}

// "yyyy-mm-dd", "yyyy/mm/dd", either followed by " hh:mm[:ss[.f]]" or
// "Thh:mm..."; or a time alone.  Blanks around are ignored.
std::optional<Parsed> parse_datetime_text(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    Parsed p;
    std::size_t i = 0;
    if (v.size() >= 10 && (v[4] == '-' || v[4] == '/') && v[7] == v[4]) {
        if (!read_int(v, i, 4, p.y)) return std::nullopt;
        ++i;
        if (!read_int(v, i, 2, p.mo)) return std::nullopt;
        ++i;
        if (!read_int(v, i, 2, p.d)) return std::nullopt;
        if (!rt::Date::valid(p.y, p.mo, p.d)) return std::nullopt;
        p.has_date = true;
        if (i == v.size()) return p;
        if (v[i] != ' ' && v[i] != 'T') return std::nullopt;
        ++i;
    }
    if (!parse_time_at(v, i, p) || i != v.size()) return std::nullopt;
    if (!rt::Time::valid(p.h, p.mi, p.s, p.us)) return std::nullopt;
    return p;
}

// Strict number text: [+-]digits[.digits] or [+-].digits, blanks around.
bool number_text(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++int_digits;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++frac_digits;
    }
    return i == v.size() && int_digits + frac_digits > 0;
}

std::string trim_blanks(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
}

// The value of one result column, read once, for conversion into a target.
struct Cell {
    int type;
    std::int64_t i = 0;
    double d = 0;
    std::string_view text;  // UTF-8 text / blob bytes
};

std::string show(const Cell& c) {
    std::string t(c.text.substr(0, 40));
    return rt::utf8_to_gbk(t);
}

bool to_int64(const Cell& c, std::int64_t& out, std::string* err) {
    switch (c.type) {
        case SQLITE_INTEGER: out = c.i; return true;
        case SQLITE_FLOAT:
            if (!std::isfinite(c.d) || std::fabs(c.d) >= 9.2e18) break;
            out = static_cast<std::int64_t>(c.d);
            return true;
        case SQLITE_TEXT:
            if (number_text(c.text)) {
                std::string t = trim_blanks(c.text);
                errno = 0;
                double v = std::strtod(t.c_str(), nullptr);
                if (t.find('.') == std::string::npos) {
                    long long ll = std::strtoll(t.c_str(), nullptr, 10);
                    if (errno == 0) {
                        out = ll;
                        return true;
                    }
                } else if (std::fabs(v) < 9.2e18) {
                    out = static_cast<std::int64_t>(v);
                    return true;
                }
            }
            break;
        default: break;
    }
    if (err) *err = "cannot convert '" + show(c) + "' to a whole number";
    return false;
}

bool to_double(const Cell& c, double& out, std::string* err) {
    switch (c.type) {
        case SQLITE_INTEGER: out = static_cast<double>(c.i); return true;
        case SQLITE_FLOAT: out = c.d; return true;
        case SQLITE_TEXT:
            if (number_text(c.text)) {
                out = std::strtod(trim_blanks(c.text).c_str(), nullptr);
                return true;
            }
            break;
        default: break;
    }
    if (err) *err = "cannot convert '" + show(c) + "' to a number";
    return false;
}

bool to_decimal(const Cell& c, rt::Decimal& out, std::string* err) {
    switch (c.type) {
        case SQLITE_INTEGER: out = rt::Decimal(static_cast<long long>(c.i)); return true;
        case SQLITE_FLOAT: out = rt::Decimal(c.d); return true;
        case SQLITE_TEXT:
            if (auto d = rt::Decimal::parse(trim_blanks(c.text))) {
                out = *d;
                return true;
            }
            break;
        default: break;
    }
    if (err) *err = "cannot convert '" + show(c) + "' to a decimal";
    return false;
}

bool to_parsed(const Cell& c, Parsed& p, std::string* err, const char* what) {
    if (c.type == SQLITE_TEXT) {
        if (auto r = parse_datetime_text(c.text)) {
            p = *r;
            return true;
        }
    }
    if (err) *err = std::string("cannot convert '") + show(c) + "' to a " + what;
    return false;
}

struct Converted {
    // One slot per possible target type; only the one matching the target is used.
    std::variant<rt::String, rt::Integer, rt::UInt, rt::Long, rt::ULong, rt::LongLong, rt::Double, rt::Real,
                 rt::Decimal, rt::Boolean, rt::Date, rt::Time, rt::DateTime, rt::Blob, rt::Any>
        value;
};

std::string real_text(double d) {
    char b[40];
    std::snprintf(b, sizeof b, "%.15g", d);
    std::string s = b;
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

rt::String cell_string(const Cell& c) {
    if (c.type == SQLITE_NULL) return rt::String::null();
    if (c.type == SQLITE_INTEGER) return rt::String(std::to_string(c.i));
    if (c.type == SQLITE_FLOAT) return rt::String(real_text(c.d));
    if (c.type == SQLITE_BLOB) return rt::String(std::string(c.text));
    return gbk_of(c.text);
}

rt::Any cell_any(const Cell& c) {
    switch (c.type) {
        case SQLITE_NULL: return rt::Any();
        case SQLITE_INTEGER:
            if (c.i >= std::numeric_limits<std::int32_t>::min() && c.i <= std::numeric_limits<std::int32_t>::max())
                return rt::Long(static_cast<std::int32_t>(c.i));
            return rt::Decimal(static_cast<long long>(c.i));
        case SQLITE_FLOAT: return rt::Double(c.d);
        case SQLITE_TEXT: return gbk_of(c.text);
        default: return rt::Blob(std::string(c.text));
    }
}

// Reads `c` into a fresh value of the target's type.
bool convert(const Cell& c, const Target& target, Converted& out, std::string* err) {
    return std::visit(
        [&](auto* p) -> bool {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, rt::Any>) {
                out.value = cell_any(c);
                return true;
            } else {
                if (c.type == SQLITE_NULL) {
                    out.value = T::null();
                    return true;
                }
                if constexpr (std::is_same_v<T, rt::String>) {
                    out.value = cell_string(c);
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Boolean>) {
                    std::int64_t v;
                    if (!to_int64(c, v, err)) return false;
                    out.value = rt::Boolean(v != 0);
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Double> || std::is_same_v<T, rt::Real>) {
                    double v;
                    if (!to_double(c, v, err)) return false;
                    out.value = T(static_cast<typename T::value_type>(v));
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                    rt::Decimal v;
                    if (!to_decimal(c, v, err)) return false;
                    out.value = v;
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Date>) {
                    Parsed p;
                    if (!to_parsed(c, p, err, "date") || !p.has_date) {
                        if (err && err->empty()) *err = "cannot convert '" + show(c) + "' to a date";
                        return false;
                    }
                    out.value = rt::Date(p.y, p.mo, p.d);
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Time>) {
                    Parsed p;
                    if (!to_parsed(c, p, err, "time")) return false;
                    out.value = p.has_time ? rt::Time(p.h, p.mi, p.s, p.us) : rt::Time();
                    return true;
                } else if constexpr (std::is_same_v<T, rt::DateTime>) {
                    Parsed p;
                    if (!to_parsed(c, p, err, "datetime") || !p.has_date) {
                        if (err && err->empty()) *err = "cannot convert '" + show(c) + "' to a datetime";
                        return false;
                    }
                    out.value = rt::DateTime(rt::Date(p.y, p.mo, p.d),
                                             p.has_time ? rt::Time(p.h, p.mi, p.s, p.us) : rt::Time());
                    return true;
                } else if constexpr (std::is_same_v<T, rt::Blob>) {
                    out.value = rt::Blob(std::string(c.text));
                    return true;
                } else {
                    std::int64_t v;
                    if (!to_int64(c, v, err)) return false;
                    out.value = T(static_cast<typename T::value_type>(v));
                    return true;
                }
            }
        },
        target);
}

void assign(const Converted& v, const Target& target) {
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            *p = std::get<T>(v.value);
        },
        target);
}

Cell read_cell(sqlite3_stmt* st, int col) {
    Cell c;
    c.type = sqlite3_column_type(st, col);
    switch (c.type) {
        case SQLITE_INTEGER: c.i = sqlite3_column_int64(st, col); break;
        case SQLITE_FLOAT: c.d = sqlite3_column_double(st, col); break;
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            c.text = std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
            break;
        }
        case SQLITE_BLOB: {
            const char* b = static_cast<const char*>(sqlite3_column_blob(st, col));
            c.text = std::string_view(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
            break;
        }
        default: break;
    }
    return c;
}

// Reads the current row into every target (all or none).
bool fetch_row(sqlite3_stmt* st, const std::vector<Target>& into, std::vector<Converted>& values, std::string& err) {
    values.resize(into.size());
    for (std::size_t k = 0; k < into.size(); ++k) {
        Cell c = read_cell(st, static_cast<int>(k));
        std::string e;
        if (!convert(c, into[k], values[k], &e)) {
            err = "column " + std::to_string(k + 1) + ": " + e;
            return false;
        }
    }
    return true;
}

std::string count_mismatch(std::size_t targets, int columns) {
    return "the number of INTO variables (" + std::to_string(targets) + ") does not match the number of columns (" +
           std::to_string(columns) + ")";
}

Transaction::SyntaxGenerator& syntax_generator() {
    static Transaction::SyntaxGenerator g;
    return g;
}

}  // namespace

// ---------------------------------------------------------------------------
// Statement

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

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction() = default;

Transaction::~Transaction() {
    journal_ = nullptr;
    if (IsConnected()) Disconnect();
}

void Transaction::set_ok(long nrows) {
    sqlcode_ = 0;
    sqlnrows_ = nrows;
    sqldbcode_ = 0;
    if (!sqlerrtext_.empty() || sqlerrtext_.is_null()) sqlerrtext_ = rt::String("");
}

void Transaction::set_error(long dbcode, const std::string& gbk_text) {
    sqlcode_ = -1;
    sqlnrows_ = 0;
    sqldbcode_ = dbcode;
    sqlerrtext_ = rt::String(gbk_text);
}

void Transaction::set_error_from_db() {
    sqlite3* h = native_handle();
    if (!h) {
        set_error(kOwnErrorCode, kNotConnected);
        return;
    }
    set_error(sqlite3_extended_errcode(h), gbk_of(sqlite3_errmsg(h)).str());
}

void Transaction::set_status(long sqlcode, long nrows, const rt::String& errtext, long dbcode) {
    sqlcode_ = sqlcode;
    sqlnrows_ = nrows;
    sqlerrtext_ = errtext.is_null() ? rt::String("") : errtext;
    sqldbcode_ = dbcode;
}

bool Transaction::check_connected() {
    if (IsConnected()) return true;
    set_error(kOwnErrorCode, kNotConnected);
    return false;
}

bool Transaction::ensure_transaction(sqlite3_stmt* next) {
    if (AutoCommit || !sqlite3_get_autocommit(conn_->db) || sqlite3_stmt_readonly(next)) return true;
    // Take the write lock now (waiting up to the busy timeout), so that the
    // transaction never has to upgrade a read snapshot that another
    // connection has made stale.
    if (sqlite3_exec(conn_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        set_error_from_db();
        return false;
    }
    return true;
}

bool Transaction::IsConnected() const noexcept { return conn_ && conn_->open; }
sqlite3* Transaction::native_handle() const noexcept { return IsConnected() ? conn_->db : nullptr; }
std::size_t Transaction::cached_statements() const noexcept { return conn_ ? conn_->cache.size() : 0; }
bool Transaction::InTransaction() const noexcept { return IsConnected() && !sqlite3_get_autocommit(conn_->db); }

int Transaction::Connect() {
    note("CONNECT");
    if (IsConnected()) {
        set_error(kOwnErrorCode, "Transaction already connected");
        return -1;
    }
    const std::string& dbms = DBMS.str();
    if (!(dbms.empty() || iequals(dbms, "SQLite") || iequals(dbms, "SQLite3"))) {
        set_error(kOwnErrorCode, "DBMS " + dbms + " is not supported");
        return -1;
    }
    if (Database.is_null() || Database.empty()) {
        set_error(kOwnErrorCode, "Database is not set");
        return -1;
    }
    std::string path;
    if (!rt::gbk_to_utf8_strict(Database.str(), path)) {
        set_error(kOwnErrorCode, "Database path is not valid GBK");
        return -1;
    }
    auto conn = std::make_shared<Connection>();
    int rc = sqlite3_open_v2(path.c_str(), &conn->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = conn->db ? sqlite3_errmsg(conn->db) : sqlite3_errstr(rc);
        set_error(rc, gbk_of(msg).str() + ": " + Database.str());
        return -1;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    int busy_ms = 5000;
    if (auto v = dbparm_value(DBParm.str(), "BusyTimeout")) busy_ms = std::atoi(v->c_str());
    sqlite3_busy_timeout(conn->db, busy_ms);
    conn->open = true;
    // Readers do not block a writer (and the other way round) with a
    // write-ahead log; a private in-memory database keeps its own mode.
    std::string journal = "WAL";
    if (auto v = dbparm_value(DBParm.str(), "JournalMode")) journal = *v;
    if (!journal.empty() && journal.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
                                std::string::npos)
        sqlite3_exec(conn->db, ("PRAGMA journal_mode=" + journal).c_str(), nullptr, nullptr, nullptr);
    // An unreadable file (not a database) shows at the first read.
    rc = sqlite3_exec(conn->db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        set_error(sqlite3_extended_errcode(conn->db), gbk_of(sqlite3_errmsg(conn->db)).str() + ": " + Database.str());
        conn->close();
        return -1;
    }
    conn->owner = this;
    conn_ = std::move(conn);
    set_ok();
    return 0;
}

int Transaction::Disconnect() {
    note("DISCONNECT");
    if (!check_connected()) return -1;
    bool failed = false;
    rt::String err;
    long dbcode = 0;
    if (InTransaction()) {
        auto v = dbparm_value(DBParm.str(), "CommitOnDisconnect");
        bool commit = !(v && iequals(*v, "No"));
        if (sqlite3_exec(conn_->db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
            failed = true;
            dbcode = sqlite3_extended_errcode(conn_->db);
            err = gbk_of(sqlite3_errmsg(conn_->db));
            sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    conn_->owner = nullptr;
    conn_->close();
    conn_.reset();
    if (failed) {
        set_error(dbcode, err.str());
        return -1;
    }
    set_ok();
    return 0;
}

int Transaction::Commit() {
    note("COMMIT");
    if (!check_connected()) return -1;
    if (AutoCommit || !InTransaction()) {
        set_ok();
        return 0;
    }
    if (sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        set_error_from_db();
        return -1;
    }
    set_ok();
    return 0;
}

int Transaction::Rollback() {
    note("ROLLBACK");
    if (!check_connected()) return -1;
    if (AutoCommit || !InTransaction()) {
        set_ok();
        return 0;
    }
    if (sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        set_error_from_db();
        return -1;
    }
    set_ok();
    return 0;
}

Statement Transaction::prepare(const rt::String& sql) {
    note(sql);
    if (!check_connected()) return Statement();
    if (sql.is_null() || detail::is_empty_tail(sql.str())) {
        set_error(kOwnErrorCode, "no SQL statement");
        return Statement();
    }
    Connection& c = *conn_;
    auto range = c.cache.equal_range(sql.str());
    for (auto it = range.first; it != range.second; ++it) {
        CacheEntry* e = it->second.get();
        if (!e->in_use && e->stmt) {
            e->in_use = true;
            e->last_used = ++c.tick;
            return Statement(conn_, e);
        }
    }
    std::string utf8;
    if (!rt::gbk_to_utf8_strict(sql.str(), utf8)) {
        set_error(kOwnErrorCode, "SQL text is not valid GBK");
        return Statement();
    }
    utf8 = detail::translate_date_literals(utf8);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(c.db, utf8.c_str(), static_cast<int>(utf8.size()) + 1, SQLITE_PREPARE_PERSISTENT, &st,
                                &tail);
    if (rc != SQLITE_OK) {
        set_error_from_db();
        sqlite3_finalize(st);
        return Statement();
    }
    if (!st) {
        set_error(kOwnErrorCode, "no SQL statement");
        return Statement();
    }
    if (tail && !detail::is_empty_tail(tail)) {
        sqlite3_finalize(st);
        std::string_view rest(tail);
        std::size_t cut = std::min<std::size_t>(rest.size(), 60);
        while (cut < rest.size() && cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
        set_error(kOwnErrorCode,
                  "only one SQL statement can be run at a time; refused: " + gbk_of(rest.substr(0, cut)).str());
        return Statement();
    }
    auto entry = std::make_unique<CacheEntry>();
    entry->key = sql.str();
    entry->stmt = st;
    entry->in_use = true;
    entry->last_used = ++c.tick;
    std::string kw = detail::leading_keyword(utf8);
    entry->dml = sqlite3_column_count(st) == 0 && !sqlite3_stmt_readonly(st) &&
                 (kw == "INSERT" || kw == "UPDATE" || kw == "DELETE" || kw == "REPLACE" || kw == "WITH");
    entry->ddl = kw == "CREATE" || kw == "ALTER" || kw == "DROP";
    CacheEntry* e = entry.get();
    c.cache.emplace(sql.str(), std::move(entry));
    c.trim();
    return Statement(conn_, e);
}

bool Transaction::describe(const rt::String& sql, std::vector<ColumnInfo>& columns) {
    Statement st = prepare(sql);
    if (!st) return false;
    columns = st.columns();
    return true;
}

int Transaction::SelectInto(const rt::String& sql, std::initializer_list<Param> params,
                            std::initializer_list<Target> into) {
    return SelectInto(sql, std::vector<Param>(params), std::vector<Target>(into));
}

int Transaction::SelectInto(const rt::String& sql, const std::vector<Param>& params, const std::vector<Target>& into) {
    Statement st = prepare(sql);
    if (!st) return -1;
    if (static_cast<int>(into.size()) != st.column_count()) {
        set_error(kOwnErrorCode, count_mismatch(into.size(), st.column_count()));
        return -1;
    }
    if (!st.bind_all(params)) return -1;
    Statement::Step s = st.step();
    if (s == Statement::Step::Error) return -1;
    if (s == Statement::Step::Done) {
        set_ok(0);
        sqlcode_ = 100;
        return 100;
    }
    std::vector<Converted> values;
    std::string err;
    if (!fetch_row(st.native_handle(), into, values, err)) {
        set_error(kOwnErrorCode, err);
        return -1;
    }
    s = st.step();
    if (s == Statement::Step::Error) return -1;
    if (s == Statement::Step::Row) {
        set_error(kOwnErrorCode, "Select returned more than one row");
        return -1;
    }
    for (std::size_t k = 0; k < into.size(); ++k) assign(values[k], into[k]);
    set_ok(1);
    return 0;
}

int Transaction::ExecuteSQL(const rt::String& sql, std::initializer_list<Param> params) {
    return ExecuteSQL(sql, std::vector<Param>(params));
}

int Transaction::ExecuteSQL(const rt::String& sql, const std::vector<Param>& params) {
    Statement st = prepare(sql);
    if (!st) return -1;
    if (!st.bind_all(params)) return -1;
    return st.execute();
}

int Transaction::ExecuteImmediate(const rt::String& sql) {
    Statement st = prepare(sql);
    if (!st) return -1;
    if (st.parameter_count() > 0) {
        set_error(kOwnErrorCode, "EXECUTE IMMEDIATE takes no host variables");
        return -1;
    }
    return st.execute();
}

void Transaction::set_syntax_generator(SyntaxGenerator generator) { syntax_generator() = std::move(generator); }

rt::String Transaction::SyntaxFromSQL(const rt::String& sql, const rt::String& presentation, rt::String& err) {
    Statement st = prepare(sql);
    if (!st) {
        err = sqlerrtext_;
        return rt::String("");
    }
    if (!st.is_query()) {
        err = rt::String("SyntaxFromSQL needs a SELECT statement");
        return rt::String("");
    }
    if (!syntax_generator()) {
        err = rt::String("no DataWindow syntax generator is installed");
        return rt::String("");
    }
    err = rt::String("");
    rt::String syntax = syntax_generator()(st.columns(), sql, presentation, err);
    if (err.is_null()) err = rt::String("");
    return syntax;
}

// ---------------------------------------------------------------------------
// Dynamic SQL

int StagingArea::Prepare(const rt::String& sql, Transaction& trans) {
    trans_ = &trans;
    sql_ = sql;
    columns_.clear();
    Statement st = trans.prepare(sql);
    if (!st) return -1;
    columns_ = st.columns();
    trans.set_ok();
    return 0;
}

int StagingArea::Execute(std::initializer_list<Param> params) { return Execute(std::vector<Param>(params)); }

int StagingArea::Execute(const std::vector<Param>& params) {
    if (!trans_) return -1;
    if (sql_.is_null()) {
        trans_->set_error(kOwnErrorCode, "the staging area holds no prepared statement");
        return -1;
    }
    return trans_->ExecuteSQL(sql_, params);
}

const std::vector<ColumnInfo>& StagingArea::Describe() const { return columns_; }

Cursor::Cursor(Transaction& trans, const rt::String& select_sql) : trans_(&trans), sql_(select_sql) {}
Cursor::Cursor(StagingArea& sqlsa) : sqlsa_(&sqlsa) {}
Cursor::~Cursor() = default;

int Cursor::Open(std::initializer_list<Param> params) { return Open(std::vector<Param>(params)); }

int Cursor::Open(const std::vector<Param>& params) {
    Transaction* t = trans_;
    rt::String sql = sql_;
    if (sqlsa_) {
        t = sqlsa_->transaction();
        sql = sqlsa_->sql();
        if (!t) return -1;  // nothing prepared, no transaction to report on
        if (sql.is_null()) {
            t->set_error(kOwnErrorCode, "the staging area holds no prepared statement");
            return -1;
        }
    }
    if (stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is already open");
        return -1;
    }
    Statement st = t->prepare(sql);
    if (!st) return -1;
    if (!st.is_query()) {
        t->set_error(kOwnErrorCode, "a cursor needs a SELECT statement");
        return -1;
    }
    if (!st.bind_all(params)) return -1;
    stmt_ = std::move(st);
    at_end_ = false;
    t->set_ok();
    return 0;
}

int Cursor::Fetch(std::initializer_list<Target> into) { return Fetch(std::vector<Target>(into)); }

int Cursor::Fetch(const std::vector<Target>& into) {
    Transaction* t = sqlsa_ ? sqlsa_->transaction() : trans_;
    if (!t) return -1;
    if (!stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is not open");
        return -1;
    }
    if (!t->check_connected()) return -1;
    if (static_cast<int>(into.size()) != stmt_.column_count()) {
        t->set_error(kOwnErrorCode, count_mismatch(into.size(), stmt_.column_count()));
        return -1;
    }
    if (at_end_) {
        t->set_status(100);
        return 100;
    }
    Statement::Step s = stmt_.step();
    if (s == Statement::Step::Error) return -1;
    if (s == Statement::Step::Done) {
        at_end_ = true;
        return 100;
    }
    std::vector<Converted> values;
    std::string err;
    if (!fetch_row(stmt_.native_handle(), into, values, err)) {
        t->set_error(kOwnErrorCode, err);
        return -1;
    }
    for (std::size_t k = 0; k < into.size(); ++k) assign(values[k], into[k]);
    t->set_ok(1);
    return 0;
}

int Cursor::Close() {
    Transaction* t = sqlsa_ ? sqlsa_->transaction() : trans_;
    if (!t) return -1;
    if (!stmt_.ok()) {
        t->set_error(kOwnErrorCode, "Cursor is not open");
        return -1;
    }
    stmt_ = Statement();
    t->set_ok();
    return 0;
}

const std::vector<ColumnInfo>& Cursor::columns() const { return stmt_.columns(); }

}  // namespace db
