// Transaction objects: the application's `sqlca`, embedded and dynamic SQL,
// and the prepared-statement interface the DataWindow engine retrieves and
// updates through.  Two drivers: SQLite (an embedded database file, the
// default) and ODBC (a database server through the ODBC driver manager).
//
// Status.  Every statement leaves its outcome in the transaction:
//   SQLCode    0 success, 100 not found (singleton SELECT without a row,
//              FETCH past the end, INSERT/UPDATE/DELETE that touched no row),
//              -1 error;
//   SQLNRows   rows affected by the last INSERT/UPDATE/DELETE, rows fetched
//              (0 or 1) by a FETCH or singleton SELECT, 0 otherwise;
//   SQLErrText the database's error text of the last failing statement,
//              "" after a successful one;
//   SQLDBCode  the database's own error code (SQLite: the extended result
//              code; ODBC: the driver's native error number), 0 after
//              success.
//
// Transactions.  With AutoCommit false (the default) the first statement after
// Connect, Commit or Rollback that writes (INSERT, UPDATE, DELETE, DDL) begins
// a transaction that lasts until the next Commit or Rollback; everything after
// it, reads included, runs inside it.  Reads before it see the latest
// committed data, as on a server at the usual read-committed level, and hold
// no lock (so a later write never fails on a stale read snapshot).  There is
// one transaction per transaction object, shared by everything that runs on
// it: a Commit or Rollback also ends work that other objects (DataWindows,
// other windows) left pending on it; what they keep until their work is
// stored (a DataWindow's change flags) waits for the end through await_end.
// Disconnect commits pending work (CommitOnDisconnect='No' in DBParm rolls
// it back).  Another transaction object waits up to the busy timeout for a
// lock the first one holds, then fails with SQLCode -1 (SQLite: SQLDBCode
// SQLITE_BUSY).  A statement that fails inside a transaction undoes only its
// own work and the transaction goes on (on PostgreSQL psqlODBC takes a failed
// statement back to a savepoint of its own), unless the database ends the
// transaction itself: SQLite does after some failures (a trigger's
// RAISE(ROLLBACK), a full disk, an I/O error), a server signals it with
// SQLSTATE class 40 (deadlock, serialization failure), and a driver may roll
// back the whole transaction over any error; after every failure inside a
// transaction PostgreSQL is asked whether its transaction is still the one
// that was pending (the transaction object then rolls back what the server
// left).  The transaction object knows it at once: see ended_text.
//
// Text.  SQL text and text values are GBK inside the library and Unicode in
// the database; the driver converts in both directions.  Values always travel
// as bound parameters (host variables); only SQL text a caller hands over for
// running (EXECUTE IMMEDIATE, PREPARE, Prepare) is run as given.
//
// Dialect.  Dates are stored as ISO text ('yyyy-mm-dd', 'yyyy-mm-dd
// hh:mm:ss', 'hh:mm:ss') by SQLite and as date types by a server; either way
// they read back into the same host variables.  Before a statement is
// prepared the driver rewrites quoted literals written exactly as
// 'yyyy/mm/dd' or 'yyyy/mm/dd hh:mm:ss' into ISO form so that they compare
// with stored dates.  With SQLite, LIKE is ASCII case-insensitive, '=' is
// exact (case and blanks), char(n) is not padded and its length is not
// enforced; a server follows its own rules there, except that the ODBC
// driver reads char(n) values without the blanks the server pads them with.
//
// One statement per call: EXECUTE IMMEDIATE, PREPARE, a cursor's SELECT and
// Transaction::prepare accept one statement (a trailing ';', blanks and
// comments allowed); any further SQL is refused with SQLCode -1 and nothing
// runs.  The text is read as the server reads it, backslashes inside '...'
// included (backslash_reading; where the server's reading is unknown, a
// text that either reading finds more than one statement in is refused).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/any.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Transaction;
class Statement;
struct Connection;  // the driver's connection and statement cache
struct CacheEntry;  // one cached prepared statement
namespace detail {
class DriverStatement;
enum class Mark;
struct CommentReading;
}

// What ended_text says of a transaction whose work was abandoned but whose
// ROLLBACK has not gone through yet (Transaction::abandon).
inline constexpr const char* kWorkHeldBack =
    "the transaction's work is held back, not stored, until a ROLLBACK goes through";

// ---------------------------------------------------------------------------
// Host variables

// An input host variable (a bound value).  Null values bind as SQL NULL.
// Strings bind as UTF-8 text, whole numbers as integers, Double/Real as
// reals, Decimal as an integer when it is whole, else as its exact digits
// (text, converted by the column's numeric affinity), Boolean as 0/1,
// Date/Time/DateTime as ISO text, Blob as a blob.
using Param = rt::Any;

// An output host variable (the target of SELECT INTO / FETCH INTO).
// A SQL NULL makes the target null.  A value that cannot be converted to the
// target's type is an error (SQLCode -1) and leaves every target unchanged.
using Target = std::variant<rt::String*, rt::Integer*, rt::UInt*, rt::Long*, rt::ULong*, rt::LongLong*,
                            rt::Double*, rt::Real*, rt::Decimal*, rt::Boolean*, rt::Date*, rt::Time*,
                            rt::DateTime*, rt::Blob*, rt::Any*>;

// ---------------------------------------------------------------------------
// Quoting

// How a server reads a backslash inside a '...' text.
enum class BackslashReading {
    Plain,    // an ordinary character (the SQL standard: SQLite, SQL Server,
              // PostgreSQL with standard_conforming_strings on, MySQL with
              // NO_BACKSLASH_ESCAPES)
    Escape,   // it escapes the next character (PostgreSQL with
              // standard_conforming_strings off, MySQL by default)
    Unknown,  // not connected, or a server that did not say
};

// How the value a database gives a new row's identity column is read.
enum class IdentityRead {
    None,        // the database cannot tell it (an unknown product; not connected)
    Afterwards,  // asked after the INSERT: the connection's last identity
                 // (SQLite's last_insert_rowid, SQL Server, MySQL), which
                 // the rows a trigger inserts leave as it was
    Returning,   // the INSERT returns it (PostgreSQL's RETURNING): a
                 // sequence's last value may be another row's
};

// ---------------------------------------------------------------------------
// Result metadata

// The column kinds a DataWindow knows.
enum class ColumnKind { Char, Int, Long, LongLong, Number, Decimal, Date, DateTime, Time, Blob };

struct ColumnInfo {
    rt::String name;         // result column name as the database gives it (GBK)
    rt::String decl_type;    // declared type as written ("" for an expression)
    rt::String table;        // source table ("" when not a plain column)
    rt::String origin;       // source column name ("" when not a plain column)
    ColumnKind kind = ColumnKind::Char;
    int length = 255;        // char(n): n; 0 for other kinds
    int scale = 0;           // decimal(s): s
    // The database compares a value with this column's items without
    // converting either, so that a number it holds as a number is found
    // only by a number, never by its digits as text: SQLite in a column
    // without a declared type (of no affinity), and through SQLite's ODBC
    // driver, which tells no column's affinity, in any column.
    bool typeless = false;
    // DataWindow type text: "char(50)", "long", "longlong", "int", "number",
    // "decimal(2)", "date", "datetime", "time", "blob".
    std::string dw_type() const;
};

// Type rules for generated DataWindows: the declared type of a result column
// when there is one, char(255) for an expression.  Whole types: smallint /
// tinyint / int2 -> int; bigint / int8 -> longlong; int / integer / ... ->
// long.  real / float / double -> number.  decimal(p,s) / numeric(p,s) -> decimal(s) (money:
// decimal(2)).  date, datetime / timestamp, time.  char(n) / varchar(n) /
// nchar(n) / character(n) -> char(n); unsized text -> char(32766).  blob.
// Anything else follows SQLite's affinity rules.
ColumnInfo column_info_from_decl(const rt::String& name, const rt::String& decl_type);

// ---------------------------------------------------------------------------
// Prepared statements (used by the DataWindow engine and the embedded forms)

// A handle on a prepared statement of a transaction's statement cache.  The
// same SQL text is prepared once per connection and reused; a handle holds its
// statement exclusively until it is destroyed (then the statement is reset and
// returns to the cache).  Move-only.  Operations update the transaction's
// status as described at the top of this file.  After the transaction
// disconnects (or is destroyed) a handle's operations fail (Step::Error,
// false) and touch no status; destroying the handle is always safe.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // False when the prepare failed (the transaction holds the error).
    bool ok() const noexcept { return stmt_ != nullptr; }
    explicit operator bool() const noexcept { return ok(); }
    // Whether the statement returns rows (a SELECT).
    bool is_query() const noexcept;
    // Host variables are written `?` or `:name`; the same :name twice is one
    // parameter.  Parameters are numbered from 1 in order of first appearance.
    int parameter_count() const noexcept;
    // Number of the parameter written `:name` (name given without the
    // colon, ASCII case as written); 0 when there is none.
    int parameter_index(std::string_view name) const;
    // Result columns (names, declared types, DataWindow types).
    int column_count() const noexcept;
    const std::vector<ColumnInfo>& columns() const;

    // Bind one value to parameter `index` (1-based) / all parameters in order.
    // False (and SQLCode -1) on a bad index, a value that cannot be bound or
    // a text that is not valid GBK.
    bool bind(int index, const Param& value);
    bool bind_all(std::initializer_list<Param> values);
    bool bind_all(const std::vector<Param>& values);

    // One step.  Row: a result row is available (SQLCode 0).  Done: the
    // statement finished (a query: SQLCode 100; INSERT/UPDATE/DELETE: SQLNRows
    // = rows changed, SQLCode 0, or 100 when no row changed; anything else:
    // SQLCode 0).  Error: SQLCode -1, SQLErrText/SQLDBCode set.  The first
    // writing statement after Connect/Commit/Rollback begins a transaction.
    Step step();
    // Runs the statement from its start to the end (rows of a query are
    // skipped; a query that ran through gives SQLCode 0).  Returns the
    // SQLCode.
    int execute();
    // Back to the start; bindings stay.
    void reset();
    void clear_bindings();
    // Rows changed by the last run of this statement (INSERT/UPDATE/DELETE).
    long long changes() const noexcept { return changes_; }

    // Reading the current row (column 0-based; after step() returned Row).
    // Storage class of the value: INTEGER(1), FLOAT(2), TEXT(3), BLOB(4),
    // NULL(5) (SQLite's numbers, for every driver).
    int value_type(int col) const noexcept;
    bool is_null(int col) const noexcept;
    std::int64_t get_int64(int col) const noexcept;
    double get_double(int col) const noexcept;
    // Text as the database gives it (UTF-8), valid until the next
    // step/reset.
    std::string_view get_utf8(int col) const noexcept;
    // The value as stored, read with one access to the statement: what a
    // loop over many rows should use.
    struct Raw {
        static constexpr int Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5;
        int type = Null;  // the storage class, as value_type
        std::int64_t i = 0;
        double d = 0;
        // TEXT (UTF-8) or BLOB bytes; for FLOAT the digits of a decimal the
        // database gave as text (ODBC numeric), else empty.  Valid until the
        // next step/reset.
        std::string_view text;
    };
    Raw get_raw(int col) const noexcept;
    // The first `count` columns of the current row at once, into `out`.
    void get_raw_row(Raw* out, int count) const noexcept;
    // Text converted to GBK; null for SQL NULL; numbers as their text.
    rt::String get_string(int col) const;
    // The natural runtime value: NULL -> null Any, INTEGER -> Long (Decimal
    // beyond 32 bits), FLOAT -> Double (Decimal when it carries the digits
    // of a decimal), TEXT -> String, BLOB -> Blob.
    rt::Any get_any(int col) const;
    // Into a host variable; false (with `error` set) when the value does not
    // convert.  Does not touch the transaction's status.
    bool get(int col, const Target& target, std::string* error = nullptr) const;

    // The SQL text as prepared (UTF-8, after the dialect step).
    std::string sql_utf8() const;
    // The SQLite statement (null for another driver).
    sqlite3_stmt* native_handle() const noexcept { return lite_; }

private:
    friend class Transaction;
    friend class Cursor;
    Statement(std::shared_ptr<Connection> conn, CacheEntry* entry);
    void release() noexcept;
    Transaction* owner() const noexcept;

    std::shared_ptr<Connection> conn_;
    CacheEntry* entry_ = nullptr;
    detail::DriverStatement* stmt_ = nullptr;
    sqlite3_stmt* lite_ = nullptr;  // the SQLite statement, read directly
    long long changes_ = 0;
    bool dml_ = false;
    bool pending_ = false;  // a transaction was pending when this run began
};

// ---------------------------------------------------------------------------
// The transaction object

class Transaction {
public:
    // Connection properties, set before Connect.  DBMS "SQLite" (also "" or
    // "SQLite3") selects the SQLite driver; Database is the file path (GBK;
    // ":memory:" for a private in-memory database).  DBMS "ODBC" selects the
    // ODBC driver: DBParm "ConnectString='DSN=...;UID=...;PWD=...'" is what
    // the driver manager connects with (LogId and LogPass, when set, are
    // added as UID and PWD unless it names them).  ServerName, UserId, DBPass
    // and Lock are kept for other drivers.  Nothing here ever shows or logs
    // a password.  DBParm for every driver: "CommitOnDisconnect='No'" rolls
    // back on Disconnect; "BusyTimeout=ms" (default 5000) is how long a
    // statement waits for another connection's lock (Connect refuses one
    // that is no whole number from 0 to 2147483647).  SQLite only:
    // "JournalMode=..." (default WAL, so that readers and a writer do not
    // block each other).
    rt::String DBMS = "SQLite";
    rt::String Database;
    rt::String ServerName;
    rt::String LogId;
    rt::String LogPass;
    rt::String UserId;
    rt::String DBPass;
    rt::String Lock;
    rt::String DBParm;
    // True: every statement commits on its own (Commit/Rollback do nothing).
    bool AutoCommit = false;

    Transaction();
    ~Transaction();  // disconnects (as Disconnect)
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // ---- status of the last statement
    long SQLCode() const noexcept { return sqlcode_; }
    long SQLNRows() const noexcept { return sqlnrows_; }
    long SQLDBCode() const noexcept { return sqldbcode_; }
    const rt::String& SQLErrText() const noexcept { return sqlerrtext_; }

    // ---- connection and transaction control; each returns the SQLCode.
    // CONNECT: opens Database (created when missing).  A second Connect while
    // connected is an error.
    int Connect();
    // DISCONNECT: ends the pending transaction (see the top) and closes.
    int Disconnect();
    bool IsConnected() const noexcept;
    // COMMIT / ROLLBACK; with no transaction pending they succeed and do
    // nothing (but see ended_text).  A ROLLBACK is sent whenever a
    // transaction is pending, AutoCommit or not (one begun before AutoCommit
    // went on holds work nothing has stored).  Statements still open
    // (cursors) are reset by a ROLLBACK.  A COMMIT the database refuses ends
    // the transaction on a server (rolled back); SQLite may keep it pending
    // (a broken deferred key, a busy file), InTransaction tells.
    int Commit();
    int Rollback();
    // Whether a transaction is pending (something was written since the last
    // Commit/Rollback).
    bool InTransaction() const noexcept;
    // The database product of the connection: "SQLite", or what the server
    // calls itself ("PostgreSQL" ...); "" when not connected.
    std::string dbms_name() const;
    // How the connection's server reads comments in SQL text: the readings
    // of its dialect (detail::comment_readings, sql_text.h); every reading a
    // server may give where it is not known (not connected, a product of no
    // known dialect).
    std::vector<detail::CommentReading> comment_readings() const;
    // How the server reads a backslash inside '...', learned at Connect.  A
    // session can change it (PostgreSQL: SET standard_conforming_strings,
    // also inside a SELECT through set_config; MySQL: SET sql_mode): `fresh`
    // asks the server again, as prepare does before it reads a text that
    // holds a backslash (the only texts the setting changes), so the
    // one-statement check reads every text as the server will.  Unknown
    // when not connected.
    BackslashReading backslash_reading(bool fresh = false);
    // Begins the transaction (when none is pending) and locks `table` so
    // that another connection's writes to it, and its own lock_table on it,
    // wait until this transaction ends; reads go on.  For work that reads a
    // table's rows and then replaces them, safe when two clients do it at
    // once.  SQLite locks the whole database file for writing.  Returns the
    // SQLCode.
    int lock_table(const rt::String& table);
    // SAVEPOINT name / ROLLBACK TO SAVEPOINT name / RELEASE SAVEPOINT name:
    // a mark inside the pending transaction (Savepoint begins one when none
    // is pending) to which a piece of work can be taken back without ending
    // the transaction; what was done before the mark stays.  `name` is a
    // plain name (letters, digits, '_').  Rolling back to a mark keeps it;
    // Release drops it (and the marks made after it), keeping the work.
    // Each refuses with AutoCommit on.  Returns the SQLCode.
    int Savepoint(const rt::String& name);
    int RollbackToSavepoint(const rt::String& name);
    int ReleaseSavepoint(const rt::String& name);
    // Savepoint for a piece of work that is taken back whole when one of
    // its statements fails (a DataWindow's save into the caller's
    // transaction).  Where the database leaves the transaction of a failed
    // statement aborted, taking no statement but a ROLLBACK (PostgreSQL
    // when psqlODBC does not roll back on an error: Protocol=7.4-0), a
    // statement that fails after this mark is taken back to it at once,
    // before anything else is asked of the server: what was written since
    // the mark is undone with it (work registered since is told it is
    // gone), and the transaction goes on with what was written before.  The
    // mark keeps that role until it is released or rolled back past.
    int WorkSavepoint(const rt::String& name);

    // ---- work waiting for the end of the pending transaction
    // A user that has written inside the pending transaction and keeps
    // something until that work is stored (a DataWindow keeps its change
    // flags until the COMMIT) registers a hook.  It is called once: with
    // true when a COMMIT has stored the work, with false when the work is
    // gone: a ROLLBACK, a ROLLBACK TO a savepoint set before the hook was
    // registered, a Disconnect that does not commit, the database ending the
    // transaction.  The transaction holds the hook weakly: a user that goes
    // away drops its hook and is not called.  Answers false when no
    // transaction is pending (AutoCommit is on, or nothing was written):
    // what was written is stored already, nothing waits.
    using EndHook = std::function<void(bool committed)>;
    bool await_end(const std::shared_ptr<EndHook>& hook);
    // What ended the transaction when its owner did not: set when the
    // database ended it (see the top of this file; the failing statement's
    // SQLErrText says the same) or when abandon() did.  Waiting work is told
    // it is gone at once.  The text stays until the owner ends the
    // transaction itself: the next Commit (or Disconnect that commits) fails
    // with it, rolling back whatever is left, so that work the owner
    // believes pending is never reported stored; a Rollback clears it.  ""
    // otherwise.
    //
    // Meanwhile the transaction stands ended: every statement that can
    // write (a write, SQL text that is no plain read, BEGIN, COMMIT or
    // SAVEPOINT text among them, a savepoint, lock_table; a DataWindow's
    // Update and uo_common_dw's save too) is refused with SQLCode -1 and
    // this text, and runs nothing.  So nothing written after the end is
    // stored by a text that commits, however the database spells it, and
    // the owner's Commit that fails never stands for work that was stored.
    // A read (a statement that returns rows and cannot write: a Retrieve's
    // SELECT, a cursor, SelectInto) runs: it begins no transaction and
    // reads what is stored.
    //
    // While the ROLLBACK of abandon() has not gone through, the abandoned
    // work is still written in the open transaction: no statement runs, a
    // read neither, and before each the ROLLBACK is sent again (the
    // statement is refused all the same; a read that gets it through runs).
    // Commit, Disconnect and Rollback roll it back as they do any ended
    // transaction; a Commit whose ROLLBACK fails leaves the transaction
    // standing as it was.
    const rt::String& ended_text() const noexcept { return ended_; }
    // Whether the ROLLBACK of abandoned work has not gone through yet (see
    // above): then nothing runs until one does.
    bool owes_rollback() const noexcept { return !owed_.empty(); }
    // Ends the pending transaction with a ROLLBACK for work that cannot take
    // back its own statements (its ROLLBACK TO SAVEPOINT failed), and keeps
    // `why` as ended_text ("the transaction was rolled back" when empty).
    // Waiting work is told it is gone.  Returns the SQLCode.  When the
    // ROLLBACK fails (-1) the transaction stands ended all the same, with
    // `held` as ended_text (kWorkHeldBack when empty): the text of a
    // transaction whose work is still written, not stored, until a ROLLBACK
    // goes through; `why` takes its place when one does.
    int abandon(const rt::String& why, const rt::String& held);
    // abandon(why, why): a reason that does not say whether the work was
    // rolled back.
    int abandon(const rt::String& why);

    // ---- embedded SQL
    // Singleton SELECT ... INTO :targets (the INTO list is given here, not in
    // the text): `sql` is the SELECT without INTO, `params` its host
    // variables.  One row: the targets get its values, SQLCode 0, SQLNRows 1.
    // No row: SQLCode 100, targets unchanged.  More than one row: SQLCode -1
    // with an error text, targets unchanged.  The number of targets must be
    // the number of columns.
    int SelectInto(const rt::String& sql, std::initializer_list<Param> params,
                   std::initializer_list<Target> into);
    int SelectInto(const rt::String& sql, const std::vector<Param>& params, const std::vector<Target>& into);
    // INSERT / UPDATE / DELETE (or any statement without result rows) with
    // host variables.  SQLNRows = rows changed; SQLCode 100 when a DML
    // statement changed no row.
    int ExecuteSQL(const rt::String& sql, std::initializer_list<Param> params = {});
    int ExecuteSQL(const rt::String& sql, const std::vector<Param>& params);
    // EXECUTE IMMEDIATE :stmt.  Exactly one statement, no host variables;
    // result codes as ExecuteSQL.
    int ExecuteImmediate(const rt::String& sql);

    // ---- for the DataWindow engine and the dynamic forms
    // Prepares one statement (cached).  On failure the handle is not ok() and
    // the transaction holds SQLCode -1 and the error text; on success the
    // status is left as it was.
    Statement prepare(const rt::String& sql);
    // Result metadata of a SELECT, without running it.  False (error text in
    // the transaction) when it cannot be prepared.
    bool describe(const rt::String& sql, std::vector<ColumnInfo>& columns);

    // SyntaxFromSQL(sql, presentation, ref err): DataWindow syntax for a
    // SELECT.  The transaction prepares the statement (one statement only) and
    // hands its result metadata to the current application's generator (the
    // DataWindow engine installs one when a DataWindow binds a transaction);
    // `err` gets the prepare error, or the generator's, and is "" on success.
    using SyntaxGenerator = std::function<rt::String(const std::vector<ColumnInfo>& columns, const rt::String& sql,
                                                     const rt::String& presentation, rt::String& err)>;
    // Sets (or, with an empty one, removes) the generator of the current
    // rt::Application; it goes away with the application.
    static void set_syntax_generator(SyntaxGenerator generator);
    static bool has_syntax_generator();
    rt::String SyntaxFromSQL(const rt::String& sql, const rt::String& presentation, rt::String& err);

    // The value the database gave the identity column of the row the last
    // INSERT on this connection made; false when there is none to read.
    // Where identity_read() is Returning, the INSERT itself must return it.
    bool last_identity(std::int64_t& id);
    // How the connection's database tells a new row's identity.
    IdentityRead identity_read() const;

    // Whether `value`, bound and written to `column` of `table` (named as an
    // INSERT or UPDATE names them), is stored digit for digit.  SQLite keeps
    // a number in a column of integer, numeric or real affinity (by its
    // declared type) as a 64-bit integer when it binds as one (a whole
    // decimal within 64 bits; not in a real column), else as an 8-byte real
    // of 15 significant digits; a column of text or no affinity keeps the
    // digits.  A server keeps a numeric column's digits: true, as for a
    // column SQLite cannot find (the statement that writes it says why).
    // Runs nothing and leaves the status as it was.
    bool keeps_digits(const rt::String& table, const rt::String& column, const rt::Decimal& value);

    // Where the connection's driver reads a real in fewer digits than the
    // database holds it (SQLite through its ODBC driver: 15), SQL that gives
    // `operand` (a column or a `?`, as written in a statement) as the driver
    // reads it; "" where every real is read as held, and when not connected.
    std::string real_as_read(const std::string& operand) const;

    // Sets the status directly (for an engine that reports its own errors,
    // e.g. a refused char(n) value at Update).
    void set_status(long sqlcode, long nrows = 0, const rt::String& errtext = "", long dbcode = 0);

    // Fault injection for tests: while set, the hook is asked before each
    // statement the driver runs (each run of a statement, and the BEGIN,
    // COMMIT, SAVEPOINT, ROLLBACK TO SAVEPOINT and RELEASE the transaction
    // object issues, and abandon's ROLLBACK and the ROLLBACK sent again
    // before a statement while that one has not gone through; never the
    // ROLLBACK of Rollback, Disconnect or a Commit that fails) with the text as the caller gave it
    // ("BEGIN", "COMMIT", "SAVEPOINT name", "ROLLBACK TO SAVEPOINT name",
    // "RELEASE SAVEPOINT name", "ROLLBACK" for those) and its number
    // counted from 1 since the hook was set.  0 lets it run; any other
    // answer is a database error code (SQLITE_BUSY, SQLITE_IOERR,
    // SQLITE_FULL ...) that the statement fails with instead, with the
    // database's own text for it, as if the database had answered so.  The
    // hook stays across Disconnect/Connect; an empty one ends it.
    using FaultHook = std::function<long(const rt::String& sql, int n)>;
    void set_fault_hook(FaultHook hook);

    // Statement journal for tests: while set, every statement text handed to
    // prepare (and so to every embedded form, cursor and Retrieve) is
    // appended as the caller gave it (GBK, before the dialect step), and
    // "CONNECT", "DISCONNECT", "COMMIT", "ROLLBACK" for those calls.  Bound
    // values are not recorded.  nullptr stops it.
    void set_journal(std::vector<rt::String>* journal) noexcept { journal_ = journal; }

    // The SQLite connection (null when disconnected or on another driver);
    // for tests and tools.
    sqlite3* native_handle() const noexcept;
    // Statements currently held in the cache (for tests).
    std::size_t cached_statements() const noexcept;

private:
    friend class Statement;
    friend class Cursor;
    friend class StagingArea;
    // Inline: a fetch sets it once per row.
    void set_ok(long nrows = 0) {
        sqlcode_ = 0;
        sqlnrows_ = nrows;
        sqldbcode_ = 0;
        if (!sqlerrtext_.empty() || sqlerrtext_.is_null()) sqlerrtext_ = rt::String("");
    }
    void set_error_from_db();
    void set_error(long dbcode, const std::string& gbk_text);
    bool ensure_transaction(detail::DriverStatement& next);
    int mark(detail::Mark what, const char* verb, const rt::String& name);
    // Forgets the work savepoint once it is no mark of the transaction.
    void forget_gone_work_mark();
    bool check_connected();
    // After a failure: when a transaction was pending before it and is not
    // any more, the database ended it (ended_text, waiting work told).
    void check_ended(bool was_pending);
    // Tells the waiting work that the transaction ended (committed or not).
    void end_work(bool committed);
    // Tells the work registered after the first `depth` savepoints were set
    // that it is gone (a ROLLBACK TO the savepoint at index `depth`).
    void take_back_after(std::size_t depth);
    // The next Commit after ended_text was set: rolls back, fails with it.
    int report_ended();
    // Sends the ROLLBACK abandon() owes (owed_ set), asking the fault hook
    // first; true when none is owed any more.
    bool roll_back_owed();
    // Before a statement: sends an owed ROLLBACK; false (SQLCode -1,
    // ended_text) while it is owed, and for a statement that `writes`
    // while the transaction stands ended.
    bool goes_on(bool writes);
    // What ended_text says once the transaction is rolled back.
    const rt::String& after_rollback() const noexcept { return owed_.empty() ? ended_ : owed_; }

    void note(const rt::String& text) {
        if (journal_) journal_->push_back(text);
    }

    std::shared_ptr<Connection> conn_;
    FaultHook fault_;
    std::vector<rt::String>* journal_ = nullptr;
    long sqlcode_ = 0;
    long sqlnrows_ = 0;
    long sqldbcode_ = 0;
    rt::String sqlerrtext_;
    // Work waiting for the end of the pending transaction: its hook and the
    // number of savepoints set when it registered (a ROLLBACK TO one of them
    // takes it back).
    struct Waiter {
        std::weak_ptr<EndHook> hook;
        std::size_t depth = 0;
    };
    std::vector<Waiter> waiters_;
    rt::String ended_ = "";
    // While abandon()'s ROLLBACK has not gone through: what ended_ becomes
    // once one does; "" otherwise.
    rt::String owed_ = "";
};

// ---------------------------------------------------------------------------
// Dynamic SQL

// The dynamic staging area (`sqlsa`): PREPARE SQLSA FROM :sql USING SQLCA.
class StagingArea {
public:
    // Prepares `sql` (one statement) on `trans`: SQLCode of `trans` 0 or -1.
    int Prepare(const rt::String& sql, Transaction& trans);
    // EXECUTE SQLSA [USING :params]: runs a prepared non-SELECT statement.
    int Execute(std::initializer_list<Param> params = {});
    int Execute(const std::vector<Param>& params);
    // DESCRIBE SQLSA: the result columns of the prepared statement.
    const std::vector<ColumnInfo>& Describe() const;
    bool IsPrepared() const noexcept { return trans_ != nullptr && !sql_.is_null(); }
    const rt::String& sql() const noexcept { return sql_; }
    Transaction* transaction() const noexcept { return trans_; }

private:
    rt::String sql_ = rt::String::null();
    Transaction* trans_ = nullptr;
    std::vector<ColumnInfo> columns_;
};

// A cursor.  DECLARE c CURSOR FOR <select> [USING trans]
//   -> Cursor c(trans, sql);
// DECLARE c DYNAMIC CURSOR FOR SQLSA
//   -> Cursor c(sqlsa);   (the SQL is taken from the staging area at Open)
// OPEN [DYNAMIC] c [USING :p...] -> c.Open({p...});
// FETCH c INTO :v...            -> c.Fetch({&v...});  0 row, 100 end, -1 error
//                                   (after the database failed a FETCH, or the
//                                   connection was closed since OPEN, every
//                                   FETCH answers -1 until CLOSE and OPEN)
// CLOSE c                        -> c.Close();
// Each returns the SQLCode of the transaction.
class Cursor {
public:
    Cursor(Transaction& trans, const rt::String& select_sql);
    explicit Cursor(StagingArea& sqlsa);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int Open(std::initializer_list<Param> params = {});
    int Open(const std::vector<Param>& params);
    int Fetch(std::initializer_list<Target> into);
    int Fetch(const std::vector<Target>& into);
    int Close();
    bool IsOpen() const noexcept { return stmt_.ok(); }
    // Result columns of the open cursor (empty when not open).
    const std::vector<ColumnInfo>& columns() const;

private:
    Transaction* trans_ = nullptr;
    StagingArea* sqlsa_ = nullptr;
    rt::String sql_;
    Statement stmt_;
    bool at_end_ = false;
    bool failed_ = false;  // a FETCH failed: -1 until closed and opened again
};

}  // namespace db
