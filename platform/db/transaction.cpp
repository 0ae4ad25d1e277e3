// The transaction object: connection, transaction control, prepared
// statements from the cache and the embedded SQL forms.
#include "platform/db/transaction.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cctype>
#include <utility>

#include "platform/db/connection.h"
#include "platform/db/sql_text.h"
#include "platform/db/values.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"

namespace db {

namespace detail {

// Value of `key` in a DBParm text "Key='value',Other=value".
bool dbparm_value(const std::string& dbparm, std::string_view key, std::string& out) {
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
        if (iequals(name, key)) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace detail

using namespace detail;

namespace {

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

void Transaction::set_error(long dbcode, const std::string& gbk_text) {
    sqlcode_ = -1;
    sqlnrows_ = 0;
    sqldbcode_ = dbcode;
    sqlerrtext_ = rt::String(gbk_text);
}

void Transaction::set_error_from_db() {
    if (!IsConnected()) {
        set_error(kOwnErrorCode, kNotConnected);
        return;
    }
    const DriverError& e = conn_->driver->error();
    set_error(e.code != 0 ? e.code : -1, e.text.empty() ? std::string("database error") : e.text);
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

bool Transaction::ensure_transaction(DriverStatement& next) {
    if (AutoCommit || conn_->driver->in_transaction() || !next.writes()) return true;
    if (conn_->faulted("BEGIN") || !conn_->driver->begin()) {
        set_error_from_db();
        return false;
    }
    return true;
}

void Transaction::check_ended(bool was_pending) {
    if (IsConnected() && conn_->driver->took_failure_back() && conn_->driver->in_transaction()) {
        // The driver took the failure back to the work savepoint: the marks
        // after it went, and the work registered since.
        std::vector<std::string>& marks = conn_->marks;
        const auto at = std::find(marks.rbegin(), marks.rend(), conn_->work_mark);
        if (at != marks.rend()) {
            const std::size_t index = static_cast<std::size_t>(std::prev(at.base()) - marks.begin());
            marks.erase(at.base(), marks.end());
            take_back_after(index);
        }
    }
    if (!was_pending || !IsConnected() || conn_->driver->in_transaction()) return;
    ended_ = rt::String("the database rolled back the transaction, undoing the work written since the last COMMIT: ") +
             sqlerrtext_;
    sqlerrtext_ = ended_;
    conn_->marks.clear();
    end_work(false);
}

void Transaction::end_work(bool committed) {
    // Taken out first: a hook may register new work.
    std::vector<Waiter> ending = std::move(waiters_);
    waiters_.clear();
    if (!committed) std::reverse(ending.begin(), ending.end());  // the newest work first
    for (const Waiter& w : ending)
        if (std::shared_ptr<EndHook> hook = w.hook.lock()) (*hook)(committed);
}

void Transaction::take_back_after(std::size_t depth) {
    std::vector<Waiter> gone;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if (it->depth > depth) {
            gone.push_back(std::move(*it));
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        if (std::shared_ptr<EndHook> hook = it->hook.lock()) (*hook)(false);
}

bool Transaction::await_end(const std::shared_ptr<EndHook>& hook) {
    if (!hook || AutoCommit || !InTransaction()) return false;
    // Hooks of owners that went away make room.
    std::erase_if(waiters_, [](const Waiter& w) { return w.hook.expired(); });
    waiters_.push_back({hook, conn_->marks.size()});
    return true;
}

int Transaction::report_ended() {
    // Not rolled back, the transaction stays as it stands: ended, holding
    // what it holds.
    if (InTransaction() && !conn_->driver->rollback() && InTransaction()) {
        set_error(kOwnErrorCode, ended_.str());
        return -1;
    }
    const std::string why = after_rollback().str();
    ended_ = owed_ = rt::String("");
    conn_->marks.clear();
    end_work(false);
    set_error(kOwnErrorCode, why);
    return -1;
}

bool Transaction::roll_back_owed() {
    if (owed_.empty()) return true;
    if (InTransaction() && (conn_->faulted("ROLLBACK") || !conn_->driver->rollback()) && InTransaction())
        return false;
    conn_->marks.clear();
    ended_ = std::exchange(owed_, rt::String(""));
    return true;
}

bool Transaction::goes_on(bool writes) {
    // An owed ROLLBACK is sent all the same: the abandoned work holds its
    // locks until one goes through.  Until then nothing runs (a read would
    // see the abandoned work); after it a read runs, as it stores nothing.
    roll_back_owed();
    if (ended_.empty() || (owed_.empty() && !writes)) return true;
    set_error(kOwnErrorCode, ended_.str());
    return false;
}

int Transaction::abandon(const rt::String& why) { return abandon(why, why); }

int Transaction::abandon(const rt::String& why, const rt::String& held) {
    note("ROLLBACK");
    if (!check_connected()) return -1;
    // When the ROLLBACK fails the work is still written, and the owner
    // believes it pending: the transaction stands ended all the same, so
    // that no COMMIT stores it and no statement runs, and the ROLLBACK is
    // owed: it is sent again before each statement until one goes through.
    // The waiting work is gone.
    auto text = [](const rt::String& s, const char* otherwise) {
        return s.is_null() || s.empty() ? rt::String(otherwise) : s;
    };
    ended_ = text(held, kWorkHeldBack);
    owed_ = text(why, "the transaction was rolled back");
    const bool rolled_back = roll_back_owed();
    if (!rolled_back) set_error_from_db();
    end_work(false);
    if (!rolled_back) return -1;
    set_ok();
    return 0;
}

bool Transaction::IsConnected() const noexcept { return conn_ && conn_->open; }
sqlite3* Transaction::native_handle() const noexcept { return IsConnected() ? conn_->driver->sqlite_handle() : nullptr; }
std::size_t Transaction::cached_statements() const noexcept { return conn_ ? conn_->cache.size() : 0; }
bool Transaction::InTransaction() const noexcept { return IsConnected() && conn_->driver->in_transaction(); }
std::string Transaction::dbms_name() const { return IsConnected() ? conn_->driver->dbms() : std::string(); }
std::vector<detail::CommentReading> Transaction::comment_readings() const {
    return detail::comment_readings(IsConnected() ? conn_->driver->dialect() : detail::SqlDialect::Generic);
}
BackslashReading Transaction::backslash_reading(bool fresh) {
    return IsConnected() ? conn_->driver->backslashes(fresh) : BackslashReading::Unknown;
}

void Transaction::set_fault_hook(FaultHook hook) {
    fault_ = std::move(hook);
    if (conn_) {
        conn_->fault = fault_;
        conn_->statements_run = 0;
    }
}

int Transaction::Connect() {
    note("CONNECT");
    if (IsConnected()) {
        set_error(kOwnErrorCode, "Transaction already connected");
        return -1;
    }
    const std::string& dbms = DBMS.str();
    const bool sqlite = dbms.empty() || iequals(dbms, "SQLite") || iequals(dbms, "SQLite3");
    if (!sqlite && !iequals(dbms, "ODBC")) {
        set_error(kOwnErrorCode, "DBMS " + dbms + " is not supported");
        return -1;
    }
    // How long a statement waits for another writer's lock, in milliseconds
    // (each driver reads it; checked here once for all).
    if (std::string v; dbparm_value(DBParm.str(), "BusyTimeout", v)) {
        int busy_ms = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), busy_ms);
        if (ec != std::errc() || end != v.data() + v.size() || busy_ms < 0) {
            set_error(kOwnErrorCode,
                      "BusyTimeout must be a whole number of milliseconds from 0 to 2147483647, not \"" + v + "\"");
            return -1;
        }
    }
    DriverError err;
    std::unique_ptr<Driver> driver = sqlite ? open_sqlite(*this, err) : open_odbc(*this, err);
    if (!driver) {
        set_error(err.code != 0 ? err.code : -1, err.text);
        return -1;
    }
    auto conn = std::make_shared<Connection>();
    conn->driver = std::move(driver);
    conn->open = true;
    conn->owner = this;
    conn->fault = fault_;
    conn_ = std::move(conn);
    set_ok();
    return 0;
}

int Transaction::Disconnect() {
    note("DISCONNECT");
    if (!check_connected()) return -1;
    bool failed = false;
    bool committed = false;
    DriverError err;
    std::string v;
    const bool commit = !(dbparm_value(DBParm.str(), "CommitOnDisconnect", v) && iequals(v, "No"));
    if (commit && !ended_.empty()) {
        // The owner's work was lost: storing what came after it is no commit.
        failed = true;
        // Closing rolls back what the ROLLBACK leaves: the work is gone.
        if (InTransaction()) conn_->driver->rollback();
        err = {kOwnErrorCode, after_rollback().str()};
    } else if (InTransaction()) {
        bool ok = commit ? !conn_->faulted("COMMIT") && conn_->driver->commit() : conn_->driver->rollback();
        committed = ok && commit;
        if (!ok) {
            failed = true;
            err = conn_->driver->error();
            conn_->driver->rollback();
        }
    }
    ended_ = owed_ = rt::String("");
    conn_->marks.clear();
    conn_->owner = nullptr;
    conn_->close();
    conn_.reset();
    end_work(committed);
    if (failed) {
        set_error(err.code != 0 ? err.code : -1, err.text);
        return -1;
    }
    set_ok();
    return 0;
}

int Transaction::Commit() {
    note("COMMIT");
    if (!check_connected()) return -1;
    if (!ended_.empty()) return report_ended();
    if (AutoCommit || !InTransaction()) {
        set_ok();
        return 0;
    }
    if (conn_->faulted("COMMIT") || !conn_->driver->commit()) {
        set_error_from_db();
        // A commit the database refused may have ended the transaction
        // (a server's always does): then the work is gone.
        if (!InTransaction()) {
            conn_->marks.clear();
            end_work(false);
        }
        return -1;
    }
    set_ok();
    end_work(true);
    return 0;
}

int Transaction::Rollback() {
    note("ROLLBACK");
    if (!check_connected()) return -1;
    // Sent whatever AutoCommit says: a transaction begun before it went on
    // holds work that nothing has stored.
    const bool failed = InTransaction() && !conn_->driver->rollback();
    if (failed) set_error_from_db();
    // Still pending: it stays as it stands (ended or not).
    if (InTransaction()) return -1;
    ended_ = owed_ = rt::String("");
    conn_->marks.clear();
    end_work(false);  // nothing of it is pending any more
    if (failed) return -1;
    set_ok();
    return 0;
}

namespace {

// A table name as lock_table takes it: a name, optionally qualified.
bool plain_table_name(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    bool start = true;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (start) return false;
            start = true;
            continue;
        }
        if (!(std::isalpha(u) || c == '_' || (!start && std::isdigit(u)))) return false;
        start = false;
    }
    return !start;
}

}  // namespace

int Transaction::lock_table(const rt::String& table) {
    note("LOCK TABLE " + (table.is_null() ? rt::String("") : table));
    if (!check_connected()) return -1;
    if (table.is_null() || !plain_table_name(table.str())) {
        set_error(kOwnErrorCode, "lock_table: not a table name: " + (table.is_null() ? std::string() : table.str()));
        return -1;
    }
    if (AutoCommit) {
        set_error(kOwnErrorCode, "lock_table needs a transaction (AutoCommit is on)");
        return -1;
    }
    if (!goes_on(true)) return -1;
    const bool was_pending = InTransaction();
    if (conn_->faulted("LOCK TABLE " + table) || !conn_->driver->lock_table(table.str())) {
        set_error_from_db();
        check_ended(was_pending);
        return -1;
    }
    set_ok();
    return 0;
}

int Transaction::Savepoint(const rt::String& name) { return mark(Mark::Set, "SAVEPOINT ", name); }
int Transaction::RollbackToSavepoint(const rt::String& name) {
    return mark(Mark::RollbackTo, "ROLLBACK TO SAVEPOINT ", name);
}
int Transaction::ReleaseSavepoint(const rt::String& name) {
    return mark(Mark::Release, "RELEASE SAVEPOINT ", name);
}

// On PostgreSQL the driver takes a failure after the mark back to it
// whatever psqlODBC did (at its default level it took back the statement
// alone, and the work since the mark goes with it as well); where psqlODBC
// rolled back the whole transaction the mark went with it, and the
// transaction is found ended.
int Transaction::WorkSavepoint(const rt::String& name) {
    const int rc = Savepoint(name);
    if (rc != 0) return rc;
    conn_->work_mark = name.str();
    conn_->driver->take_failures_back_to(conn_->work_mark);
    return rc;
}

void Transaction::forget_gone_work_mark() {
    if (!IsConnected() || conn_->work_mark.empty()) return;
    const std::vector<std::string>& marks = conn_->marks;
    if (InTransaction() && std::find(marks.begin(), marks.end(), conn_->work_mark) != marks.end()) return;
    conn_->work_mark.clear();
    conn_->driver->take_failures_back_to("");
}

int Transaction::mark(Mark what, const char* verb, const rt::String& name) {
    const std::string n = name.is_null() ? std::string() : name.str();
    note(verb + n);
    if (!check_connected()) return -1;
    if (!plain_table_name(n) || n.find('.') != std::string::npos) {
        set_error(kOwnErrorCode, std::string(verb) + "needs a plain name, not \"" + n + "\"");
        return -1;
    }
    if (AutoCommit) {
        set_error(kOwnErrorCode, std::string(verb) + "needs a transaction (AutoCommit is on)");
        return -1;
    }
    if (!goes_on(true)) return -1;
    std::vector<std::string>& marks = conn_->marks;
    if (!InTransaction()) marks.clear();  // ended by a Commit or Rollback
    if (what == Mark::Set && !InTransaction() && (conn_->faulted("BEGIN") || !conn_->driver->begin())) {
        set_error_from_db();
        return -1;
    }
    const auto at = std::find(marks.rbegin(), marks.rend(), n);
    if (what != Mark::Set && at == marks.rend()) {
        set_error(kOwnErrorCode, std::string(verb) + n + ": no such savepoint in the pending transaction");
        return -1;
    }
    const bool was_pending = InTransaction();
    if (conn_->faulted(verb + n) || !conn_->driver->savepoint(what, n)) {
        set_error_from_db();
        check_ended(was_pending);
        return -1;
    }
    // The marks made after this one go; a released one goes too.  Work
    // registered after the mark was set is gone with a rollback to it, and
    // with a release belongs to the marks before it.
    if (what == Mark::Set) {
        marks.push_back(n);
        // A mark of the same name set later is no work savepoint.
        if (conn_->work_mark == n) {
            conn_->work_mark.clear();
            conn_->driver->take_failures_back_to("");
        }
    } else {
        const std::size_t index = static_cast<std::size_t>(std::prev(at.base()) - marks.begin());
        marks.erase(what == Mark::Release ? std::prev(at.base()) : at.base(), marks.end());
        if (what == Mark::RollbackTo) {
            take_back_after(index);
        } else {
            for (Waiter& w : waiters_) w.depth = std::min(w.depth, index);
        }
        forget_gone_work_mark();
    }
    set_ok();
    return 0;
}

bool Transaction::last_identity(std::int64_t& id) {
    if (!IsConnected()) return false;
    const bool was_pending = InTransaction();
    if (conn_->driver->last_identity(id)) return true;
    if (was_pending && !InTransaction()) {
        set_error_from_db();
        check_ended(true);
    }
    return false;
}

IdentityRead Transaction::identity_read() const {
    return IsConnected() ? conn_->driver->identity_read() : IdentityRead::None;
}

bool Transaction::keeps_digits(const rt::String& table, const rt::String& column, const rt::Decimal& value) {
    std::string t, c;
    if (!IsConnected() || table.is_null() || column.is_null() || !rt::gbk_to_utf8_strict(table.str(), t) ||
        !rt::gbk_to_utf8_strict(column.str(), c))
        return true;
    return conn_->driver->keeps_digits(t, c, value);
}

std::string Transaction::real_as_read(const std::string& operand) const {
    return IsConnected() ? conn_->driver->real_as_read(operand) : std::string();
}

Statement Transaction::prepare(const rt::String& sql) {
    note(sql);
    if (!check_connected()) return Statement();
    if (sql.is_null() || detail::is_empty_tail(sql.str())) {
        set_error(kOwnErrorCode, "no SQL statement");
        return Statement();
    }
    Connection& c = *conn_;
    // A text that holds a backslash is read as the server's setting says now:
    // a statement read under another setting is not taken from the cache.
    std::string key = sql.str();
    if (detail::holds_backslash(key)) {
        key.push_back('\0');
        key.push_back(static_cast<char>('0' + static_cast<int>(c.driver->backslashes(true))));
    }
    auto range = c.cache.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        CacheEntry* e = it->second.get();
        if (!e->in_use) {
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
    if (utf8.size() >= static_cast<std::size_t>(INT_MAX)) {  // SQLite takes the length as an int
        set_error(kOwnErrorCode, "SQL text is too long");
        return Statement();
    }
    std::string rest;
    const bool was_pending = c.driver->in_transaction();
    std::unique_ptr<DriverStatement> st = c.driver->prepare(utf8, rest);
    if (!rest.empty()) {
        std::size_t cut = std::min<std::size_t>(rest.size(), 60);
        while (cut < rest.size() && cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
        set_error(kOwnErrorCode, "only one SQL statement can be run at a time; refused: " +
                                     gbk_of(std::string_view(rest).substr(0, cut)).str());
        return Statement();
    }
    if (!st) {
        set_error_from_db();
        // A server may end the transaction over a statement it cannot
        // prepare.
        check_ended(was_pending);
        return Statement();
    }
    auto entry = std::make_unique<CacheEntry>();
    entry->key = sql.str();
    entry->in_use = true;
    entry->last_used = ++c.tick;
    std::string kw = detail::leading_keyword(utf8);
    entry->dml = st->column_count() == 0 && st->writes() &&
                 (kw == "INSERT" || kw == "UPDATE" || kw == "DELETE" || kw == "REPLACE" || kw == "WITH");
    entry->ddl = kw == "CREATE" || kw == "ALTER" || kw == "DROP";
    entry->stmt = std::move(st);
    CacheEntry* e = entry.get();
    c.cache.emplace(std::move(key), std::move(entry));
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
    if (!fetch_row(*st.stmt_, into, values, err, &st.columns())) {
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
