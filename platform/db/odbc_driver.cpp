// The ODBC driver: a database server through the ODBC driver manager
// (unixODBC, opened by name through platform/odbc), speaking its wide
// (UTF-16) calls so that text reaches any Unicode driver unchanged.
//
// Connection: DBParm ConnectString='...' (LogId/LogPass added as UID/PWD
// when it names none, braced only where a value needs it).  A driver that
// takes no Unicode text (psqlODBC's ANSI build) is refused at Connect.  The connection runs in autocommit until a statement
// writes; then autocommit goes off (the driver begins a transaction) until
// Commit or Rollback, which turn it on again, so that reads outside a
// transaction hold no locks and see committed data.  A statement that fails
// inside a transaction undoes only its own work where the driver takes it
// back to a savepoint of its own (psqlODBC does by default); where the driver
// leaves the transaction aborted instead, a failure after a work savepoint
// (Transaction::WorkSavepoint) is taken back to it here.  A server that
// ends the transaction on its own (SQLSTATE class 40: deadlock,
// serialization failure) or refuses its COMMIT ends it here too, and so
// does any failure after which the server holds another transaction or
// none that takes statements (PostgreSQL is asked for its transaction's
// number, whatever the SQLSTATE said): what is left is rolled back and the
// transaction object is told no transaction is pending.
//
// Values: host variables are bound as parameters (text as UTF-16, whole
// numbers as 64-bit integers, decimals and reals as their digits, dates as
// ISO text the server converts, blobs as bytes).  A real is the fewest
// digits that read back as it, never in exponent form (1.15, never
// 1.1499999999999999; 100000, never 1e+05), which the server reads in the
// type of the column it meets, so that a numeric column holds what the user
// saw, a whole-number column takes a whole value, a text column holds plain
// digits, and the next WHERE finds it; SQLite, which holds the real itself,
// is given the real.  Results are read per row: whole
// numbers, floating and decimal numbers as numbers, dates and times as ISO
// text (from SQLite, as the text it holds, once the calendar has read it),
// character data as UTF-8 (fixed-length char(n) without the blanks the
// server pads it with), binary data as blobs, anything else as text.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/db/driver.h"
#include "platform/db/odbc_text.h"
#include "platform/db/sql_scan.h"
#include "platform/db/sql_text.h"
#include "platform/db/values.h"
#include "platform/odbc/library.h"
#include "platform/runtime/encoding.h"

namespace db::detail {
namespace {

// ---- text: UTF-8 <-> UTF-16 (SQLWCHAR)

std::u16string to_utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
        }
        i += n;
    }
    return out;
}

void append_utf8(std::string& out, const char16_t* w, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = w[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

SQLWCHAR* wide(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// ---- the manager's entry points

struct Api {
    SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) = nullptr;
    SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
    SQLRETURN (*SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*SetConnectAttrW)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*DriverConnectW)(SQLHDBC, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                SQLUSMALLINT) = nullptr;
    SQLRETURN (*Disconnect)(SQLHDBC) = nullptr;
    SQLRETURN (*GetInfoW)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*GetDiagRecW)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT,
                             SQLSMALLINT*) = nullptr;
    SQLRETURN (*PrepareW)(SQLHSTMT, SQLWCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*ExecDirectW)(SQLHSTMT, SQLWCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*NumResultCols)(SQLHSTMT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*DescribeColW)(SQLHSTMT, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                              SQLSMALLINT*, SQLSMALLINT*) = nullptr;
    SQLRETURN (*ColAttributeW)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
                               SQLLEN*) = nullptr;
    SQLRETURN (*BindParameter)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                               SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*Execute)(SQLHSTMT) = nullptr;
    SQLRETURN (*Fetch)(SQLHSTMT) = nullptr;
    SQLRETURN (*GetData)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*RowCount)(SQLHSTMT, SQLLEN*) = nullptr;
    SQLRETURN (*FreeStmt)(SQLHSTMT, SQLUSMALLINT) = nullptr;
    SQLRETURN (*EndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) = nullptr;

    // Resolves every entry point; false with `missing` naming the first one
    // the library lacks.
    bool resolve(odbc::Library& lib, std::string& missing) {
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            fn = lib.entry<std::remove_reference_t<decltype(fn)>>(name);
            if (!fn && ok) {
                ok = false;
                missing = name;
            }
        };
        get(AllocHandle, "SQLAllocHandle");
        get(FreeHandle, "SQLFreeHandle");
        get(SetEnvAttr, "SQLSetEnvAttr");
        get(SetConnectAttrW, "SQLSetConnectAttrW");
        get(DriverConnectW, "SQLDriverConnectW");
        get(Disconnect, "SQLDisconnect");
        get(GetInfoW, "SQLGetInfoW");
        get(GetDiagRecW, "SQLGetDiagRecW");
        get(PrepareW, "SQLPrepareW");
        get(ExecDirectW, "SQLExecDirectW");
        get(NumResultCols, "SQLNumResultCols");
        get(DescribeColW, "SQLDescribeColW");
        get(ColAttributeW, "SQLColAttributeW");
        get(BindParameter, "SQLBindParameter");
        get(Execute, "SQLExecute");
        get(Fetch, "SQLFetch");
        get(GetData, "SQLGetData");
        get(RowCount, "SQLRowCount");
        get(FreeStmt, "SQLFreeStmt");
        get(EndTran, "SQLEndTran");
        return ok;
    }
};

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The first diagnostic record of a handle: native code and message (GBK).
DriverError diagnostic(const Api& api, SQLSMALLINT type, SQLHANDLE h, const char* fallback) {
    DriverError e{-1, fallback};
    if (!h || !api.GetDiagRecW) return e;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLWCHAR> msg(1024);
    SQLSMALLINT len = 0;
    SQLRETURN rc = api.GetDiagRecW(type, h, 1, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
    if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
        msg.resize(static_cast<std::size_t>(len) + 1);
        rc = api.GetDiagRecW(type, h, 1, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
    }
    if (!ok(rc)) return e;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len < 0 ? 0 : len), msg.size());
    std::string utf8;
    append_utf8(utf8, reinterpret_cast<const char16_t*>(msg.data()), n);
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == ' ' || utf8.back() == '\r')) utf8.pop_back();
    append_utf8(e.state, reinterpret_cast<const char16_t*>(state), 5);
    e.state.erase(std::min(e.state.find('\0'), e.state.size()));
    if (utf8.empty()) utf8 = "SQLSTATE " + e.state;
    e.code = native != 0 ? native : -1;
    e.text = rt::utf8_to_gbk(utf8);
    return e;
}

// The declared type a result column stands for, as column_info_from_decl
// reads it.
std::string decl_of(SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits) {
    auto sized = [&](const char* base) {
        if (size == 0 || size > 32766) return std::string("text");
        return std::string(base) + "(" + std::to_string(size) + ")";
    };
    switch (type) {
        case SQL_CHAR:
        case SQL_WCHAR: return sized("char");
        case SQL_VARCHAR:
        case SQL_WVARCHAR: return sized("varchar");
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return "text";
        case SQL_TINYINT:
        case SQL_SMALLINT: return "smallint";
        case SQL_BIT: return "bit";
        case SQL_INTEGER: return "integer";
        case SQL_BIGINT: return "bigint";
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            if (size == 0) return "numeric";
            return "decimal(" + std::to_string(size) + "," + std::to_string(digits < 0 ? 0 : digits) + ")";
        case SQL_REAL: return "real";
        case SQL_FLOAT:
        case SQL_DOUBLE: return "double";
        case SQL_TYPE_DATE:
        case SQL_DATE: return "date";
        case SQL_TYPE_TIME:
        case SQL_TIME: return "time";
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return "timestamp";
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return "blob";
        default: break;
    }
    // A type ODBC has no number for: read as text.
    return sized("varchar");
}

// How a result column is read.
enum class Read { Int, Real, Decimal, Text, FixedText, Date, Time, Stamp, Binary };

Read read_of(SQLSMALLINT type) {
    switch (type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT: return Read::Int;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: return Read::Real;
        case SQL_DECIMAL:
        case SQL_NUMERIC: return Read::Decimal;
        case SQL_CHAR:
        case SQL_WCHAR: return Read::FixedText;
        case SQL_TYPE_DATE:
        case SQL_DATE: return Read::Date;
        case SQL_TYPE_TIME:
        case SQL_TIME: return Read::Time;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return Read::Stamp;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return Read::Binary;
        default: return Read::Text;
    }
}

// A time or timestamp with a zone ("12:00:00+08", "... 12:00:00.5-03:30")
// read as the wall-clock time it shows, as the driver's own structures do.
std::string_view wall_clock(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::size_t sign = text.find_last_of("+-");
    if (colon == std::string_view::npos || sign == std::string_view::npos || sign < colon) return text;
    for (std::size_t i = sign + 1; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && text[i] != ':') return text;
    return sign + 3 <= text.size() ? text.substr(0, sign) : text;
}

// Whether a driver (by the file name SQL_DRIVER_NAME gives) is psqlODBC's
// ANSI build (psqlodbca.so, PSQLODBC30A.DLL, psqlodbc35a.dll), which takes
// no wide text parameter ("Unrecognized C_parameter type") and reads none.
bool narrow_text_driver(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.compare(0, 8, "psqlodbc") != 0) return false;
    const std::size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    return !stem.empty() && stem.back() == 'a';
}

class OdbcDriver;

class OdbcStatement final : public DriverStatement {
public:
    OdbcStatement(OdbcDriver& conn, SQLHSTMT h, OdbcText text, int columns, bool writes)
        : conn_(conn), h_(h), text_(std::move(text)), columns_(columns), writes_(writes),
          values_(text_.names.size()) {}
    ~OdbcStatement() override;

    int parameter_count() const override { return static_cast<int>(text_.names.size()); }
    int parameter_index(std::string_view name) const override {
        for (std::size_t k = 0; k < text_.names.size(); ++k)
            if (!text_.names[k].empty() && text_.names[k] == name) return static_cast<int>(k + 1);
        return 0;
    }
    int column_count() const override { return columns_; }
    void read_columns(std::vector<ColumnInfo>& out) override;
    bool writes() const override { return writes_; }
    bool running() const override { return running_; }

    bool bind(int index, const Bound& v) override {
        values_[static_cast<std::size_t>(index - 1)] = v;
        return true;
    }
    void clear_bindings() override {
        for (Bound& b : values_) b = Bound{};
    }
    StepResult step() override;
    long long changes() const override { return changes_; }
    void reset() override;
    Cell cell(int col) const override {
        if (!row_ || col < 0 || col >= static_cast<int>(cells_.size())) return Cell{};
        return cells_[static_cast<std::size_t>(col)];
    }
    std::string sql() const override { return text_.sql; }
    void orphan() override;

private:
    bool bind_markers();
    bool read_row();
    bool read_text(SQLUSMALLINT col, std::string& out, bool& null);
    bool read_binary(SQLUSMALLINT col, std::string& out, bool& null);
    // A date or time the calendar cannot hold (0001-01-01 to 9999-12-31,
    // whole microseconds) fails the row rather than change on the way.
    bool outside_calendar(std::size_t column);
    StepResult fail();
    const Api& api() const;

    OdbcDriver& conn_;
    SQLHSTMT h_;
    OdbcText text_;
    int columns_;
    bool writes_;
    std::vector<Bound> values_;
    // What the driver reads the bound values from during SQLExecute.
    struct Param {
        std::u16string text;
        std::int64_t i = 0;
        double d = 0;
        SQLLEN length = 0;
    };
    std::vector<Param> params_;
    std::vector<SQLSMALLINT> types_;  // SQL type of each result column
    bool running_ = false;
    bool row_ = false;
    long long changes_ = 0;
    std::vector<Cell> cells_;
    std::vector<std::string> texts_;
    std::string read_error_;  // why the row could not be read, when not the driver's
};

class OdbcDriver final : public Driver {
public:
    OdbcDriver() = default;
    ~OdbcDriver() override { close(); }

    bool connect(const std::string& connect_string, int busy_ms, DriverError& err);

    const std::string& dbms() const override { return dbms_; }
    SqlDialect dialect() const override { return dialect_; }
    std::unique_ptr<DriverStatement> prepare(const std::string& utf8, std::string& rest) override;
    bool in_transaction() const override { return in_transaction_; }
    bool begin() override {
        if (!set_autocommit(false)) return false;
        in_transaction_ = true;
        // The server's number of the transaction, asked at once (it begins
        // it): what shows later whether it is still the one that goes on.
        // A server that cannot answer (no right to the function, a standby,
        // a driver that leaves a failed statement's transaction aborted) is
        // not asked again: its empty transaction is rolled back, so that
        // the first statement of the caller begins a fresh one, and a
        // failure is believed as before.
        xact_ = 0;
        if (dialect_ == SqlDialect::PostgreSQL && !ask("SELECT txid_current()", xact_)) {
            xact_ = 0;
            api_.EndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        }
        return true;
    }
    // After SQL text ran: text that ended the server's transaction
    // (COMMIT, END, ROLLBACK, ABORT or PREPARE TRANSACTION in any spelling,
    // as PostgreSQL reads them) leaves none pending here either, as on
    // SQLite.  The driver is told as well: psqlODBC goes on believing in the
    // transaction, and its savepoint around the next statement would fail.
    void after_text(std::string_view sql) {
        if (!in_transaction_ || dialect_ != SqlDialect::PostgreSQL) return;
        const std::vector<detail::CommentReading> readings = detail::comment_readings(dialect_);
        const detail::CommentReading reading = readings.empty() ? detail::CommentReading{} : readings.front();
        auto is = [&](std::string_view words) { return db::begins_with_keyword(sql, words, reading); };
        if (is("ROLLBACK TO") || is("ROLLBACK WORK TO") || is("ROLLBACK TRANSACTION TO")) return;
        if (is("COMMIT") || is("END") || is("ROLLBACK") || is("ABORT") || is("PREPARE TRANSACTION"))
            drop_transaction();
    }
    bool commit() override { return end(SQL_COMMIT); }
    bool rollback() override { return end(SQL_ROLLBACK); }
    bool lock_table(const std::string& table) override;
    bool savepoint(Mark what, const std::string& name) override;
    bool last_identity(std::int64_t& id) override;
    IdentityRead identity_read() const override;
    BackslashReading backslashes(bool fresh) override {
        if (fresh && dialect_ != SqlDialect::Generic) backslashes_ = ask_backslashes();
        return backslashes_;
    }
    const DriverError& error() const override { return error_; }
    void inject(long code) override { error_ = {code, "injected database error " + std::to_string(code)}; }
    void close() override;
    // SQLite's ODBC driver reads a real through SQLite's text of it, 15
    // significant digits (3.3000000000000003 as 3.3): the same text, made
    // by SQLite's own printf, compares the value held with the value read.
    std::string real_as_read(const std::string& operand) const override {
        return sqlite() ? "printf('%.15g', " + operand + ")" : std::string();
    }

    const Api& api() const { return api_; }
    // The product is SQLite (through its own ODBC driver): it holds a real
    // as the 8-byte real itself and a date or time as the text it was
    // given, and compares an item in that very form.
    bool sqlite() const { return dbms_ == "SQLite"; }
    void set_error(DriverError e) { error_ = std::move(e); }
    // Reads the error of a handle.  SQLSTATE class 40 (deadlock,
    // serialization failure, a transaction the server rolled back) ends the
    // transaction, and so does any failure after which the server's
    // transaction is not the one that was pending (whatever the SQLSTATE:
    // a driver that rolls back the whole transaction on an error, a server
    // that ended it) or takes no further statement: whatever the server
    // kept of it is rolled back here too.
    //
    // Before anything is asked, a failure after the work savepoint is taken
    // back to it: PostgreSQL holds the transaction of a failed statement
    // aborted unless the driver took the statement back itself (psqlODBC's
    // rollback level 0 does not), and would answer nothing but a ROLLBACK.
    // Where the driver rolled the whole transaction back, the mark went with
    // it, and the transaction is found ended as before.
    void capture(SQLSMALLINT type, SQLHANDLE h, const char* fallback) {
        error_ = diagnostic(api_, type, h, fallback);
        if (!in_transaction_) return;
        if (error_.state.size() == 5 && error_.state.compare(0, 2, "40") == 0) {
            drop_transaction();
            return;
        }
        if (!work_mark_.empty() && dialect_ == SqlDialect::PostgreSQL && quietly("ROLLBACK TO SAVEPOINT " + work_mark_))
            took_back_ = true;
        if (!still_pending()) drop_transaction();
    }
    void take_failures_back_to(const std::string& name) override { work_mark_ = name; }
    bool took_failure_back() override { return std::exchange(took_back_, false); }

private:
    bool set_autocommit(bool on);
    bool end(SQLSMALLINT how);
    // The server has ended the transaction (or will not go on with it):
    // rolls back what is left, back to autocommit; the error stays.
    void drop_transaction() {
        api_.EndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        in_transaction_ = false;
        work_mark_.clear();
        took_back_ = false;
        api_.SetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    // Runs `sql` on a statement of its own; `result` (when given) receives
    // the first column of the first row as a whole number.
    bool run(const std::string& sql, std::int64_t* result = nullptr);
    // As run, leaving the error as it was; true when a whole number came.
    bool ask(const std::string& sql, std::int64_t& result);
    // Runs `sql`, leaving the error as it was; true when it succeeded.
    bool quietly(const std::string& sql);
    // After a failure inside the transaction: whether the server still
    // holds it and takes statements.  PostgreSQL answers with the number
    // of its transaction (a failed one answers nothing); a server that gave
    // no number when the transaction began, or another server, is believed
    // unless it says SQLSTATE class 40.
    bool still_pending() {
        if (dialect_ != SqlDialect::PostgreSQL || !connected_ || xact_ == 0) return true;
        std::int64_t now = 0;
        return ask("SELECT txid_current()", now) && now == xact_;
    }
    // How the server reads a backslash inside '...', as it says now.
    BackslashReading ask_backslashes();

    odbc::Library lib_;
    Api api_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    bool connected_ = false;
    bool in_transaction_ = false;
    std::int64_t xact_ = 0;  // the server's number of the pending transaction (PostgreSQL), 0 unknown
    std::string work_mark_;  // the savepoint a failure is taken back to ("" none)
    bool took_back_ = false;  // the last failure was taken back to it
    std::string dbms_;
    SqlDialect dialect_ = SqlDialect::Generic;
    BackslashReading backslashes_ = BackslashReading::Unknown;
    DriverError error_;
};

// ---- the statement

OdbcStatement::~OdbcStatement() {
    if (h_) api().FreeHandle(SQL_HANDLE_STMT, h_);
}

const Api& OdbcStatement::api() const { return conn_.api(); }

void OdbcStatement::orphan() {
    if (h_) api().FreeHandle(SQL_HANDLE_STMT, h_);
    h_ = nullptr;
    running_ = row_ = false;
}

StepResult OdbcStatement::fail() {
    if (!read_error_.empty()) conn_.set_error({-1, std::move(read_error_)});
    else conn_.capture(SQL_HANDLE_STMT, h_, "ODBC statement failed");
    read_error_.clear();
    reset();
    return StepResult::Error;
}

bool OdbcStatement::outside_calendar(std::size_t column) {
    read_error_ = "column " + std::to_string(column + 1) + ": '" + rt::cut_on_char_boundary(rt::String(texts_[column]), 40).str() +
                  "' is no date or time of the calendar (0001-01-01 to 9999-12-31, whole microseconds)";
    return false;
}

void OdbcStatement::read_columns(std::vector<ColumnInfo>& out) {
    out.clear();
    types_.assign(static_cast<std::size_t>(columns_), SQL_VARCHAR);
    if (!h_) return;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns_); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT name_len = 0, type = SQL_VARCHAR, digits = 0, nullable = 0;
        SQLULEN size = 0;
        api().DescribeColW(h_, c, name, 256, &name_len, &type, &size, &digits, &nullable);
        types_[c - 1u] = type;
        auto attribute = [&](SQLUSMALLINT field) {
            SQLWCHAR buf[256] = {};
            SQLSMALLINT len = 0;
            std::string utf8;
            if (ok(api().ColAttributeW(h_, c, field, buf, sizeof buf, &len, nullptr)) && len > 0)
                append_utf8(utf8, reinterpret_cast<const char16_t*>(buf),
                            std::min<std::size_t>(static_cast<std::size_t>(len) / sizeof(SQLWCHAR), 255));
            return utf8;
        };
        std::string n;
        append_utf8(n, reinterpret_cast<const char16_t*>(name),
                    std::min<std::size_t>(static_cast<std::size_t>(name_len < 0 ? 0 : name_len), 255));
        ColumnInfo ci = column_info_from_decl(gbk_of(n), rt::String(decl_of(type, size, digits)));
        ci.typeless = conn_.sqlite();
        ci.table = gbk_of(attribute(SQL_DESC_BASE_TABLE_NAME));
        ci.origin = ci.table.empty() ? rt::String("") : gbk_of(attribute(SQL_DESC_BASE_COLUMN_NAME));
        out.push_back(std::move(ci));
    }
}

bool OdbcStatement::bind_markers() {
    params_.assign(text_.markers.size(), Param{});
    for (std::size_t m = 0; m < text_.markers.size(); ++m) {
        // The driver reads the values during SQLExecute: from params_, and
        // a blob's bytes from values_ (neither changes before then).
        const Bound& v = values_[static_cast<std::size_t>(text_.markers[m] - 1)];
        Param& p = params_[m];
        SQLSMALLINT ctype = SQL_C_WCHAR, sqltype = SQL_WVARCHAR;
        SQLULEN size = 1;
        SQLPOINTER data = wide(p.text);
        SQLLEN buffer = 0;
        switch (v.kind) {
            case Bound::Null: p.length = SQL_NULL_DATA; break;
            case Bound::Int:
                p.i = v.i;
                ctype = SQL_C_SBIGINT;
                sqltype = SQL_BIGINT;
                data = &p.i;
                break;
            case Bound::Real:
                if (!conn_.sqlite())
                    if (const std::string digits = real_digits(v.d); !digits.empty()) {
                        p.text = to_utf16(digits);
                        p.length = static_cast<SQLLEN>(p.text.size() * sizeof(char16_t));
                        size = p.text.size();
                        sqltype = SQL_WVARCHAR;
                        data = wide(p.text);
                        buffer = p.length;
                        break;
                    }
                p.d = v.d;
                ctype = SQL_C_DOUBLE;
                sqltype = SQL_DOUBLE;
                data = &p.d;
                break;
            case Bound::Text:
                p.text = to_utf16(v.bytes);
                p.length = static_cast<SQLLEN>(p.text.size() * sizeof(char16_t));
                size = p.text.empty() ? 1 : p.text.size();
                sqltype = p.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
                data = wide(p.text);
                buffer = p.length;
                break;
            case Bound::Blob:
                p.length = static_cast<SQLLEN>(v.bytes.size());
                ctype = SQL_C_BINARY;
                sqltype = SQL_LONGVARBINARY;
                size = v.bytes.empty() ? 1 : v.bytes.size();
                data = const_cast<char*>(v.bytes.data());
                buffer = p.length;
                break;
        }
        SQLRETURN rc = api().BindParameter(h_, static_cast<SQLUSMALLINT>(m + 1), SQL_PARAM_INPUT, ctype, sqltype, size,
                                           0, data, buffer, &p.length);
        if (!ok(rc)) return false;
    }
    return true;
}

StepResult OdbcStatement::step() {
    if (!h_) {
        conn_.set_error({-1, "the connection is closed"});
        return StepResult::Error;
    }
    if (!running_) {
        if (columns_ > 0 && types_.size() != static_cast<std::size_t>(columns_)) {
            std::vector<ColumnInfo> unused;
            read_columns(unused);
        }
        if (!bind_markers()) return fail();
        SQLRETURN rc = api().Execute(h_);
        changes_ = 0;
        if (rc == SQL_NO_DATA) {  // a searched UPDATE / DELETE that found no row
            api().FreeStmt(h_, SQL_CLOSE);
            return StepResult::Done;
        }
        if (!ok(rc)) return fail();
        if (columns_ == 0) {
            SQLLEN n = 0;
            if (ok(api().RowCount(h_, &n)) && n > 0) changes_ = n;
            api().FreeStmt(h_, SQL_CLOSE);
            conn_.after_text(text_.sql);
            return StepResult::Done;
        }
        running_ = true;
    }
    SQLRETURN rc = api().Fetch(h_);
    if (rc == SQL_NO_DATA) {
        reset();
        return StepResult::Done;
    }
    if (!ok(rc) || !read_row()) return fail();
    row_ = true;
    return StepResult::Row;
}

void OdbcStatement::reset() {
    if (h_ && running_) api().FreeStmt(h_, SQL_CLOSE);
    running_ = false;
    row_ = false;
}

// Character data in pieces, as UTF-8.
bool OdbcStatement::read_text(SQLUSMALLINT col, std::string& out, bool& null) {
    out.clear();
    null = false;
    std::vector<SQLWCHAR> buf(2048);
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = api().GetData(h_, col, SQL_C_WCHAR, buf.data(),
                                     static_cast<SQLLEN>(buf.size() * sizeof(SQLWCHAR)), &ind);
        if (rc == SQL_NO_DATA) return true;
        if (!ok(rc)) return false;
        if (ind == SQL_NULL_DATA) {
            null = true;
            return true;
        }
        std::size_t chars = buf.size() - 1;  // a full piece keeps its terminator
        if (ind != SQL_NO_TOTAL && static_cast<std::size_t>(ind) / sizeof(SQLWCHAR) < chars)
            chars = static_cast<std::size_t>(ind) / sizeof(SQLWCHAR);
        append_utf8(out, reinterpret_cast<const char16_t*>(buf.data()), chars);
        if (rc == SQL_SUCCESS) return true;
    }
}

bool OdbcStatement::read_binary(SQLUSMALLINT col, std::string& out, bool& null) {
    out.clear();
    null = false;
    std::vector<char> buf(8192);
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = api().GetData(h_, col, SQL_C_BINARY, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
        if (rc == SQL_NO_DATA) return true;
        if (!ok(rc)) return false;
        if (ind == SQL_NULL_DATA) {
            null = true;
            return true;
        }
        std::size_t n = buf.size();
        if (ind != SQL_NO_TOTAL && static_cast<std::size_t>(ind) < n) n = static_cast<std::size_t>(ind);
        out.append(buf.data(), n);
        if (rc == SQL_SUCCESS) return true;
    }
}

bool OdbcStatement::read_row() {
    const std::size_t n = static_cast<std::size_t>(columns_);
    cells_.assign(n, Cell{});
    texts_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(k + 1);
        Cell& c = cells_[k];
        SQLLEN ind = 0;
        switch (read_of(types_[k])) {
            case Read::Int: {
                SQLBIGINT v = 0;
                if (!ok(api().GetData(h_, col, SQL_C_SBIGINT, &v, 0, &ind))) return false;
                if (ind != SQL_NULL_DATA) {
                    c.type = kInteger;
                    c.i = v;
                }
                break;
            }
            case Read::Real: {
                double v = 0;
                if (!ok(api().GetData(h_, col, SQL_C_DOUBLE, &v, 0, &ind))) return false;
                if (ind != SQL_NULL_DATA) {
                    c.type = kFloat;
                    c.d = v;
                }
                break;
            }
            case Read::Decimal: {
                // The digits as text, kept exactly: a whole value that fits
                // 64 bits reads as a whole number, any other as a real whose
                // text holds the digits (without trailing fractional zeros).
                bool null = false;
                if (!read_text(col, texts_[k], null)) return false;
                if (null) break;
                std::string& t = texts_[k];
                while (!t.empty() && t.back() == ' ') t.pop_back();
                if (std::size_t dot = t.find('.'); dot != std::string::npos) {
                    std::size_t last = t.find_last_not_of('0');
                    t.erase(last == dot ? dot : last + 1);
                }
                char* end = nullptr;
                errno = 0;
                long long whole = std::strtoll(t.c_str(), &end, 10);
                if (!t.empty() && end && *end == '\0' && errno == 0) {
                    c.type = kInteger;
                    c.i = whole;
                } else {
                    c.type = kFloat;
                    c.d = std::strtod(t.c_str(), nullptr);
                    c.text = t;
                }
                break;
            }
            case Read::Date:
            case Read::Time:
            case Read::Stamp: {
                // As the server's text, read by the calendar's own reader: a
                // driver's date structures cannot tell a year past 9999 or a
                // fraction finer than a microsecond, and would change it.
                bool null = false;
                if (!read_text(col, texts_[k], null)) return false;
                if (null) break;
                const Read how = read_of(types_[k]);
                const std::string_view text = how == Read::Date ? std::string_view(texts_[k]) : wall_clock(texts_[k]);
                std::optional<std::string> iso;
                if (conn_.sqlite()) {
                    // SQLite holds whatever text it was given, and compares
                    // an item as that text: it goes on as it is held (a date
                    // with its midnight, an ISO T, HH:MM, milliseconds),
                    // once the calendar has read it as the type's value, as
                    // SQLite's own driver gives it.
                    const std::string& held = texts_[k];
                    const bool read = how == Read::Time ? rt::parse_time(held) || rt::parse_datetime(held)
                                                        : rt::parse_datetime(held).has_value();
                    if (read) iso = held;
                } else if (how == Read::Date) {
                    if (auto v = rt::parse_date(text)) iso = rt::iso_text(*v);
                } else if (how == Read::Time) {
                    if (auto v = rt::parse_time(text)) iso = rt::iso_text(*v);
                } else if (auto v = rt::parse_datetime(text)) {
                    iso = rt::iso_text(*v);
                }
                if (!iso) return outside_calendar(k);
                texts_[k] = std::move(*iso);
                c.type = kText;
                break;
            }
            case Read::Binary: {
                bool null = false;
                if (!read_binary(col, texts_[k], null)) return false;
                if (!null) c.type = kBlob;
                break;
            }
            case Read::Text:
            case Read::FixedText: {
                bool null = false;
                if (!read_text(col, texts_[k], null)) return false;
                if (null) break;
                if (read_of(types_[k]) == Read::FixedText)
                    while (!texts_[k].empty() && texts_[k].back() == ' ') texts_[k].pop_back();
                c.type = kText;
                break;
            }
        }
        if (c.type == kText || c.type == kBlob) c.text = texts_[k];
    }
    return true;
}

// ---- the connection

bool OdbcDriver::connect(const std::string& connect_string, int busy_ms, DriverError& err) {
    std::string missing;
    if (!lib_.open()) {
        err = {-1, lib_.error()};
        return false;
    }
    if (!api_.resolve(lib_, missing)) {
        err = {-1, "the ODBC driver manager has no " + missing};
        return false;
    }
    if (!ok(api_.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = nullptr;
        err = {-1, "ODBC: cannot allocate an environment"};
        return false;
    }
    api_.SetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(api_.AllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        dbc_ = nullptr;
        err = diagnostic(api_, SQL_HANDLE_ENV, env_, "ODBC: cannot allocate a connection");
        return false;
    }
    api_.SetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(15)), 0);
    std::u16string cs = to_utf16(connect_string);
    SQLRETURN rc = api_.DriverConnectW(dbc_, nullptr, wide(cs), static_cast<SQLSMALLINT>(cs.size()), nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT);
    // The connection string may hold a password: gone from memory we keep.
    std::fill(cs.begin(), cs.end(), u'\0');
    if (!ok(rc)) {
        err = diagnostic(api_, SQL_HANDLE_DBC, dbc_, "ODBC: cannot connect");
        return false;
    }
    connected_ = true;
    SQLWCHAR name[128] = {};
    SQLSMALLINT len = 0;
    if (ok(api_.GetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &len)) && len > 0)
        append_utf8(dbms_, reinterpret_cast<const char16_t*>(name),
                    std::min<std::size_t>(static_cast<std::size_t>(len) / sizeof(SQLWCHAR), 127));
    // Text travels as UTF-16 both ways (parameters bound as SQL_C_WCHAR,
    // columns read as SQL_C_WCHAR): a driver that takes only narrow text
    // would fail every statement with a text in it, or read it wrong.  The
    // one known by its file name (psqlODBC's ANSI build, "PostgreSQL
    // ANSI") is refused here, saying why.
    std::string file;
    SQLWCHAR driver[256] = {};
    len = 0;
    if (ok(api_.GetInfoW(dbc_, SQL_DRIVER_NAME, driver, sizeof driver, &len)) && len > 0)
        append_utf8(file, reinterpret_cast<const char16_t*>(driver),
                    std::min<std::size_t>(static_cast<std::size_t>(len) / sizeof(SQLWCHAR), 255));
    if (narrow_text_driver(file)) {
        err = {-1, "ODBC: the driver " + file +
                       " takes text only in the client's narrow code page (an ANSI driver), and this library binds "
                       "and reads text as Unicode; connect through the Unicode driver (\"PostgreSQL Unicode\", "
                       "psqlodbcw)"};
        return false;
    }
    // How long a statement waits for another connection's lock.
    const std::string ms = std::to_string(busy_ms < 0 ? 0 : busy_ms);
    if (dbms_ == "PostgreSQL") run("SET lock_timeout = " + ms);
    else if (dbms_ == "Microsoft SQL Server") run("SET LOCK_TIMEOUT " + ms);
    // How the server quotes, and how it reads a backslash inside '...'.
    dialect_ = dialect_of(dbms_);
    backslashes_ = ask_backslashes();
    return true;
}

BackslashReading OdbcDriver::ask_backslashes() {
    std::int64_t v = 0;
    if (dialect_ == SqlDialect::PostgreSQL) {
        if (!run("SELECT CASE current_setting('standard_conforming_strings') WHEN 'on' THEN 0 WHEN 'off' THEN 1 "
                 "ELSE 2 END",
                 &v))
            return BackslashReading::Unknown;
    } else if (dialect_ == SqlDialect::MySQL) {
        if (!run("SELECT INSTR(@@sql_mode, 'NO_BACKSLASH_ESCAPES') = 0", &v)) return BackslashReading::Unknown;
    } else {
        return dialect_ == SqlDialect::SqlServer ? BackslashReading::Plain : BackslashReading::Unknown;
    }
    return v == 0 ? BackslashReading::Plain : v == 1 ? BackslashReading::Escape : BackslashReading::Unknown;
}

void OdbcDriver::close() {
    if (dbc_) {
        if (connected_) {
            if (in_transaction_) api_.EndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            api_.Disconnect(dbc_);
        }
        api_.FreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) api_.FreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = nullptr;
    env_ = nullptr;
    connected_ = false;
    in_transaction_ = false;
}

bool OdbcDriver::set_autocommit(bool on) {
    SQLULEN v = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (ok(api_.SetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(v), 0))) return true;
    capture(SQL_HANDLE_DBC, dbc_, "ODBC: cannot change autocommit");
    return false;
}

bool OdbcDriver::end(SQLSMALLINT how) {
    work_mark_.clear();
    if (!in_transaction_) return true;
    if (!ok(api_.EndTran(SQL_HANDLE_DBC, dbc_, how))) {
        capture(SQL_HANDLE_DBC, dbc_, how == SQL_COMMIT ? "ODBC: COMMIT failed" : "ODBC: ROLLBACK failed");
        // A server rolls back what it cannot commit (PostgreSQL ends the
        // transaction): a second COMMIT must not find nothing to do and
        // answer success.
        if (how == SQL_COMMIT && in_transaction_) drop_transaction();
        return false;
    }
    in_transaction_ = false;
    return set_autocommit(true);
}

bool OdbcDriver::run(const std::string& sql, std::int64_t* result) {
    SQLHSTMT h = nullptr;
    if (!ok(api_.AllocHandle(SQL_HANDLE_STMT, dbc_, &h))) {
        capture(SQL_HANDLE_DBC, dbc_, "ODBC: cannot allocate a statement");
        return false;
    }
    std::u16string w = to_utf16(sql);
    bool good = ok(api_.ExecDirectW(h, wide(w), static_cast<SQLINTEGER>(w.size())));
    if (good && result) {
        SQLBIGINT v = 0;
        SQLLEN ind = 0;
        good = ok(api_.Fetch(h)) && ok(api_.GetData(h, 1, SQL_C_SBIGINT, &v, 0, &ind)) && ind != SQL_NULL_DATA;
        *result = v;
    }
    if (!good) capture(SQL_HANDLE_STMT, h, "ODBC statement failed");
    api_.FreeHandle(SQL_HANDLE_STMT, h);
    return good;
}

bool OdbcDriver::ask(const std::string& sql, std::int64_t& result) {
    SQLHSTMT h = nullptr;
    if (!ok(api_.AllocHandle(SQL_HANDLE_STMT, dbc_, &h))) return false;
    std::u16string w = to_utf16(sql);
    SQLBIGINT v = 0;
    SQLLEN ind = 0;
    const bool good = ok(api_.ExecDirectW(h, wide(w), static_cast<SQLINTEGER>(w.size()))) && ok(api_.Fetch(h)) &&
                      ok(api_.GetData(h, 1, SQL_C_SBIGINT, &v, 0, &ind)) && ind != SQL_NULL_DATA;
    api_.FreeHandle(SQL_HANDLE_STMT, h);
    result = v;
    return good;
}

bool OdbcDriver::quietly(const std::string& sql) {
    SQLHSTMT h = nullptr;
    if (!ok(api_.AllocHandle(SQL_HANDLE_STMT, dbc_, &h))) return false;
    std::u16string w = to_utf16(sql);
    const bool good = ok(api_.ExecDirectW(h, wide(w), static_cast<SQLINTEGER>(w.size())));
    api_.FreeHandle(SQL_HANDLE_STMT, h);
    return good;
}

std::unique_ptr<DriverStatement> OdbcDriver::prepare(const std::string& utf8, std::string& rest) {
    OdbcText text = odbc_text(utf8, dialect_, backslashes_);
    if (!text.refused.empty()) {
        error_ = {-1, text.refused};
        return nullptr;
    }
    // A text of more than one statement is refused before the server sees
    // any of it.
    rest = text.rest;
    if (!rest.empty()) return nullptr;
    if (is_empty_tail(text.sql)) {
        error_ = {-1, "no SQL statement"};
        return nullptr;
    }
    SQLHSTMT h = nullptr;
    if (!ok(api_.AllocHandle(SQL_HANDLE_STMT, dbc_, &h))) {
        capture(SQL_HANDLE_DBC, dbc_, "ODBC: cannot allocate a statement");
        return nullptr;
    }
    std::u16string w = to_utf16(text.sql);
    SQLSMALLINT columns = 0;
    if (!ok(api_.PrepareW(h, wide(w), static_cast<SQLINTEGER>(w.size()))) || !ok(api_.NumResultCols(h, &columns))) {
        capture(SQL_HANDLE_STMT, h, "ODBC: the statement cannot be prepared");
        api_.FreeHandle(SQL_HANDLE_STMT, h);
        return nullptr;
    }
    // Reads hold no lock and need no transaction; a SELECT ... FOR UPDATE
    // locks rows, which lasts only inside one.
    const std::string kw = leading_keyword(text.sql);
    bool reads = columns > 0 && (kw == "SELECT" || kw == "VALUES" || kw == "WITH" || kw == "SHOW" || kw == "TABLE");
    if (reads) {
        std::string upper;
        for (char c : text.sql) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        for (const char* locking : {" FOR UPDATE", " FOR SHARE", " FOR NO KEY UPDATE", " FOR KEY SHARE"})
            if (upper.find(locking) != std::string::npos) reads = false;
        if (kw == "WITH")
            for (const char* writing : {"INSERT ", "UPDATE ", "DELETE "})
                if (upper.find(writing) != std::string::npos) reads = false;
    }
    return std::make_unique<OdbcStatement>(*this, h, std::move(text), columns, !reads);
}

bool OdbcDriver::lock_table(const std::string& table) {
    if (!in_transaction_ && !begin()) return false;
    if (dbms_ == "PostgreSQL") return run("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
    if (dbms_ == "Microsoft SQL Server") return run("SELECT 1 FROM " + table + " WITH (TABLOCKX, HOLDLOCK) WHERE 1 = 0");
    return run("LOCK TABLE " + table + " IN EXCLUSIVE MODE");
}

bool OdbcDriver::savepoint(Mark what, const std::string& name) {
    if (dbms_ == "Microsoft SQL Server") {  // its marks go with the transaction
        if (what == Mark::Release) return true;
        return run((what == Mark::Set ? "SAVE TRANSACTION " : "ROLLBACK TRANSACTION ") + name);
    }
    return run((what == Mark::Set ? "SAVEPOINT " : what == Mark::RollbackTo ? "ROLLBACK TO SAVEPOINT "
                                                                            : "RELEASE SAVEPOINT ") +
               name);
}

// PostgreSQL's INSERT returns the identity it gave (lastval() would answer
// the last value of any sequence the session used: a second serial column's,
// an audit row's a trigger wrote).  The others are asked after the INSERT,
// for a value the rows their triggers insert do not change.
IdentityRead OdbcDriver::identity_read() const {
    if (dbms_ == "PostgreSQL") return IdentityRead::Returning;
    if (dbms_ == "Microsoft SQL Server" || dbms_ == "MySQL" || dbms_ == "MariaDB" || dbms_ == "SQLite")
        return IdentityRead::Afterwards;
    return IdentityRead::None;
}

bool OdbcDriver::last_identity(std::int64_t& id) {
    if (dbms_ == "Microsoft SQL Server") return run("SELECT CAST(SCOPE_IDENTITY() AS bigint)", &id);
    if (dbms_ == "MySQL" || dbms_ == "MariaDB") return run("SELECT LAST_INSERT_ID()", &id);
    if (dbms_ == "SQLite") return run("SELECT last_insert_rowid()", &id);
    return false;
}

}  // namespace

std::string connect_value(std::string_view v) {
    // A driver takes a braced value's braces as part of it where the value
    // needs none (psqlODBC does for UID): only a value that needs them is
    // braced.
    const bool needs = v.find_first_of(";{}=") != std::string_view::npos ||
                       (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t'));
    if (!needs) return std::string(v);
    std::string r = "{";
    for (char c : v) {
        r.push_back(c);
        if (c == '}') r.push_back('}');
    }
    return r + "}";
}

std::unique_ptr<Driver> open_odbc(const Transaction& t, DriverError& err) {
    std::string cs;
    if (!dbparm_value(t.DBParm.str(), "ConnectString", cs) || cs.empty()) {
        err = {-1, "ODBC: DBParm names no ConnectString"};
        return nullptr;
    }
    // The connection string and the login travel as UTF-8 (then UTF-16).
    auto utf8 = [](const rt::String& s) { return s.is_null() ? std::string() : rt::gbk_to_utf8(s.str()); };
    cs = utf8(rt::String(cs));
    auto names = [&](const char* key) {
        std::string upper;
        for (char c : cs) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        std::string k = std::string(key) + "=";
        std::size_t p = upper.find(k);
        return p != std::string::npos && (p == 0 || upper[p - 1] == ';' || upper[p - 1] == ' ');
    };
    if (!t.LogId.is_null() && !t.LogId.empty() && !names("UID")) {
        if (!cs.empty() && cs.back() != ';') cs += ';';
        cs += "UID=" + connect_value(utf8(t.LogId)) + ";";
    }
    if (!t.LogPass.is_null() && !t.LogPass.empty() && !names("PWD")) {
        if (!cs.empty() && cs.back() != ';') cs += ';';
        cs += "PWD=" + connect_value(utf8(t.LogPass)) + ";";
    }
    int busy_ms = 5000;
    std::string v;
    if (dbparm_value(t.DBParm.str(), "BusyTimeout", v)) busy_ms = std::atoi(v.c_str());
    auto driver = std::make_unique<OdbcDriver>();
    if (!driver->connect(cs, busy_ms, err)) return nullptr;
    return driver;
}

}  // namespace db::detail
