// The transaction object: connection, transaction control, prepared
// statements from the cache and the embedded SQL forms.
#include "platform/db/transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/sql_text.h"
#include "platform/db/values.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"

namespace db {

using namespace detail;

namespace {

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

// The SyntaxFromSQL generator of an application.
struct SyntaxGeneratorSlot {
    Transaction::SyntaxGenerator generate;
};

Transaction::SyntaxGenerator& syntax_generator() {
    return rt::Application::current().service<SyntaxGeneratorSlot>().generate;
}

}  // namespace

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
    // How long a statement waits for another writer's lock, in milliseconds.
    int busy_ms = 5000;
    if (auto v = dbparm_value(DBParm.str(), "BusyTimeout")) {
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), busy_ms);
        if (ec != std::errc() || end != v->data() + v->size() || busy_ms < 0) {
            set_error(kOwnErrorCode, "BusyTimeout must be a whole number of milliseconds from 0 to 2147483647, not \"" +
                                         *v + "\"");
            return -1;
        }
    }
    auto conn = std::make_shared<Connection>();
    // A transaction object belongs to one thread at a time, so its connection
    // goes without SQLite's own lock (which every call would take).
    int rc = sqlite3_open_v2(path.c_str(), &conn->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = conn->db ? sqlite3_errmsg(conn->db) : sqlite3_errstr(rc);
        set_error(rc, gbk_of(msg).str() + ": " + Database.str());
        return -1;
    }
    sqlite3_extended_result_codes(conn->db, 1);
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
    if (utf8.size() >= static_cast<std::size_t>(INT_MAX)) {  // SQLite takes the length as an int
        set_error(kOwnErrorCode, "SQL text is too long");
        return Statement();
    }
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
bool Transaction::has_syntax_generator() { return static_cast<bool>(syntax_generator()); }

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

}  // namespace db
