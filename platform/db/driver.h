// Inside platform/db: what a database driver gives the transaction object.
// The transaction object does the work every driver shares (the statement
// cache, host-variable conversion, the status codes, the one-statement rule,
// when a transaction begins); a driver speaks to one kind of database:
// sqlite_driver.cpp to an SQLite file, odbc_driver.cpp to a server through
// the ODBC driver manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

// Storage class of a result value; the numbers are what
// Statement::value_type answers (SQLite's own numbering).
enum Storage : int { kInteger = 1, kFloat = 2, kText = 3, kBlob = 4, kNull = 5 };

// The value of one result column, read once, for conversion into a target
// or handed on as it is (Statement::get_raw).  `text` (UTF-8 text or blob
// bytes) stays valid until the statement steps or resets.
using Cell = Statement::Raw;

// A host variable converted for a driver: what every driver binds.
struct Bound {
    enum Kind { Null, Int, Real, Text, Blob } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string bytes;  // UTF-8 text or blob bytes
};

// A driver's error: its own code (SQLDBCode) and text (GBK, SQLErrText),
// and the SQLSTATE where the database gives one ("" otherwise).
struct DriverError {
    DriverError(long c = 0, std::string t = {}, std::string s = {})
        : code(c), text(std::move(t)), state(std::move(s)) {}
    long code;
    std::string text;
    std::string state;
};

enum class StepResult { Row, Done, Error };

// What is done with a savepoint.
enum class Mark { Set, RollbackTo, Release };

class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    virtual int parameter_count() const = 0;
    // Number of the parameter written `:name`; 0 when there is none.
    virtual int parameter_index(std::string_view name) const = 0;
    virtual int column_count() const = 0;
    // Result columns; read again when columns_changed() says so.
    virtual void read_columns(std::vector<ColumnInfo>& out) = 0;
    virtual bool columns_changed() { return false; }
    // Whether running the statement can write (it begins a transaction).
    virtual bool writes() const = 0;
    // Between the first step and the end or a reset.
    virtual bool running() const = 0;

    // Parameters are numbered from 1; a parameter left unbound is null.
    virtual bool bind(int index, const Bound& value) = 0;
    virtual void clear_bindings() = 0;
    virtual StepResult step() = 0;
    // Rows the finished run changed (INSERT / UPDATE / DELETE).
    virtual long long changes() const = 0;
    virtual void reset() = 0;
    virtual Cell cell(int col) const = 0;
    // The first `count` columns of the current row at once.
    virtual void row(Cell* out, int count) const {
        for (int k = 0; k < count; ++k) out[k] = cell(k);
    }
    // The text as the database runs it (UTF-8).
    virtual std::string sql() const = 0;
    // The connection is closing while a Statement still holds this one:
    // give back what the database would otherwise lose track of.
    virtual void orphan() {}

    // The SQLite statement (null for other drivers).
    virtual sqlite3_stmt* sqlite_handle() const noexcept { return nullptr; }
};

class Driver {
public:
    virtual ~Driver() = default;

    // The database product ("SQLite", "PostgreSQL" ...).
    virtual const std::string& dbms() const = 0;
    // How its server quotes and reads comments.
    virtual SqlDialect dialect() const { return SqlDialect::Generic; }
    // Prepares the first statement of `utf8`; `rest` receives what follows
    // it when that holds more SQL than blanks, semicolons and comments, read
    // as the database reads them, and is empty otherwise (the transaction
    // object refuses a second statement: a driver that finds one may hand
    // nothing to its database and answer null).  Null with error() set on
    // failure.
    virtual std::unique_ptr<DriverStatement> prepare(const std::string& utf8, std::string& rest) = 0;
    // A transaction is pending.  A driver whose database ends the
    // transaction on its own after a failure answers false from then on.
    virtual bool in_transaction() const = 0;
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    // Takes a lock on `table` (UTF-8) that writers of other connections wait
    // for until this transaction ends; begins the transaction when none is
    // pending.
    virtual bool lock_table(const std::string& table) = 0;
    // A savepoint of the pending transaction: set, rolled back to (it
    // stays) or released.  `name` is a plain name.
    virtual bool savepoint(Mark what, const std::string& name) = 0;
    // The savepoint `name`, set last, is the one a failing statement is
    // taken back to at once where the database would leave the transaction
    // aborted ("" for none; see Transaction::WorkSavepoint).  A driver whose
    // database goes on after a failed statement needs none.
    virtual void take_failures_back_to(const std::string& name) { (void)name; }
    // Whether the last failure was taken back to that savepoint (asked once).
    virtual bool took_failure_back() { return false; }
    // The identity value of the row the last INSERT of this connection made.
    virtual bool last_identity(std::int64_t& id) = 0;
    // How a new row's identity is read (see Transaction::identity_read).
    virtual IdentityRead identity_read() const { return IdentityRead::Afterwards; }
    // Whether `value`, bound as to_bound binds it and written to `column` of
    // `table` (UTF-8, as an INSERT or UPDATE names them), is stored digit for
    // digit.  A server's numeric column keeps every digit it is given.
    virtual bool keeps_digits(const std::string& table, const std::string& column, const rt::Decimal& value) {
        (void)table, (void)column, (void)value;
        return true;
    }
    // Where the driver reads a real in fewer digits than its database holds
    // it, SQL that gives `operand` (a column or a `?`) as the driver reads
    // it, so that a value read finds the row it was read from; "" where the
    // driver reads every real as the database holds it.
    virtual std::string real_as_read(const std::string& operand) const {
        (void)operand;
        return std::string();
    }
    // How the server reads a backslash inside '...'; `fresh` asks it again
    // where a session can change that.
    virtual BackslashReading backslashes(bool /*fresh*/) { return BackslashReading::Plain; }
    // The error of the last call that failed.
    virtual const DriverError& error() const = 0;
    // Makes the next error an injected one (fault injection): `code` with
    // the database's own text for it.
    virtual void inject(long code) = 0;
    virtual void close() = 0;

    virtual sqlite3* sqlite_handle() const noexcept { return nullptr; }
};

// The drivers.  Each returns null with `err` set when the connection
// cannot be made.
std::unique_ptr<Driver> open_sqlite(const Transaction& t, DriverError& err);
std::unique_ptr<Driver> open_odbc(const Transaction& t, DriverError& err);

// A value of an ODBC connection string (UID=..., PWD=...), UTF-8: as it is,
// or where it holds ; { } or =, or begins or ends with a blank, in braces
// with each } inside doubled.
std::string connect_value(std::string_view v);

// Value of `key` in a DBParm text "Key='value',Other=value".
bool dbparm_value(const std::string& dbparm, std::string_view key, std::string& value);

}  // namespace db::detail
