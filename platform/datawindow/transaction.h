// What the DataWindow engine needs of a database connection.  The
// transaction object of platform/db implements it (an adapter); tests may
// use a fake.  Every value the engine runs travels as a bound parameter,
// never in SQL text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"
#include "platform/db/literal.h"
#include "platform/db/sql_text.h"

namespace dw {

struct ResultColumn {
    std::string name;
    std::string decl_type;  // declared type as the database gives it ("" when none)
};

struct SqlResult {
    int code = 0;          // 0 success, 100 no row affected / found, -1 error
    long dbcode = 0;       // database error code
    std::string error;     // error text when code is -1
    long affected = 0;     // rows changed by a DML statement
    std::vector<ResultColumn> columns;
    std::vector<std::vector<Value>> rows;
};

// One item of a result row as the database gives it: null, a whole number
// (64 bits), a real, a decimal number given as its digits (num holds it as
// a double too) or a text (GBK bytes that stay valid until the sink
// returns).  The engine turns it into its column's type.
struct Field {
    Kind kind = Kind::Null;  // Null, Integer, Number, Decimal or String
    double num = 0;
    std::string_view text;
    std::int64_t whole = 0;
    // The database compares a value with this item without converting
    // either (db::ColumnInfo::typeless): a number it holds as a number is
    // found only by a number.
    bool typeless = false;
    Value value() const {
        switch (kind) {
            case Kind::Integer: return Value::integer(whole);
            case Kind::Number: return Value::number(num);
            case Kind::Decimal:
                // The database's digits: exact, or rounded to the 28 digits a
                // decimal holds (numeric(30,10)); a real only past 28 whole
                // digits.
                if (auto v = parse_exact(text); v && v->kind() != Kind::Number) return *v;
                if (auto d = rt::Decimal::parse(text)) return Value::decimal(*d);
                return Value::number(num);
            case Kind::String: return Value::string(std::string(text));
            default: return Value();
        }
    }
};

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual bool connected() const = 0;
    // Runs one SELECT with `?` placeholders bound to `params`.  Each row's
    // items are handed to `sink` as they are read (nothing is copied on the
    // way); with no sink the rows are collected in the result as values.
    using RowSink = std::function<void(const Field* items, std::size_t count)>;
    virtual SqlResult query(std::string_view sql, const std::vector<Value>& params, const RowSink& sink = {}) = 0;
    // Runs one INSERT/UPDATE/DELETE with bound parameters.
    virtual SqlResult execute(std::string_view sql, const std::vector<Value>& params) = 0;
    // Prepares a statement without running it: result columns, or code -1
    // with the database's error text when refused.
    virtual SqlResult prepare(std::string_view sql) = 0;
    // The value the database gave the identity column of the row inserted
    // last (null when it cannot tell).
    virtual Value last_identity() { return Value(); }
    // Whether the database tells the value it gives a new row's identity
    // column (insert can answer it).
    virtual bool tells_identity() const { return true; }
    // Runs one INSERT as execute does; when it made a row, `identity` gets
    // the value the database gave that row's column `identity_column` (its
    // name in the table), null when it cannot tell.
    virtual SqlResult insert(std::string_view sql, const std::vector<Value>& params, std::string_view identity_column,
                             Value& identity) {
        (void)identity_column;
        SqlResult r = execute(sql, params);
        if (r.code >= 0 && r.affected > 0) identity = last_identity();
        return r;
    }
    // Whether the database stores the decimal `v` written to `column` of
    // `table` digit for digit (true when it cannot tell).
    virtual bool keeps_digits(std::string_view table, std::string_view column, const Value& v) {
        (void)table, (void)column, (void)v;
        return true;
    }
    // Where the database's driver reads a real in fewer digits than the
    // database holds it, SQL that gives `operand` (a column or a `?`) as the
    // driver reads it (db::Transaction::real_as_read); "" where every real
    // is read as held (the default).
    virtual std::string real_as_read(std::string_view operand) const {
        (void)operand;
        return std::string();
    }
    // `value` (GBK) as a '...' string literal of this connection's SQL,
    // quotes included, for a condition that a caller writes into the SELECT
    // (db::sql_literal).  A connection that cannot tell how its server reads
    // a backslash writes each one twice, as for a server whose reading is
    // unknown.
    virtual std::string literal(std::string_view value) {
        return db::sql_literal(rt::String(std::string(value)), "", db::BackslashReading::Unknown).str();
    }
    // A day typed 'yyyy/mm/dd' as a literal of this connection's SQL beside
    // an item of date type, or of date-time type (`with_time`), whatever the
    // item's expression (db::sql_date_literal).  A connection that cannot
    // tell its server writes it as literal does.
    virtual std::string date_literal(std::string_view day, bool with_time) {
        (void)with_time;
        return literal(day);
    }

    // What becomes of work an Update wrote without resetting the flags.
    // Waiting: it waits for the end of the pending transaction, and `hook`
    // will be called once, with true when a COMMIT has stored the work, with
    // false when it is gone (a ROLLBACK, the database ending the
    // transaction).  Stored: nothing waits (each statement commits on its
    // own, or no transaction is pending); `hook` is not kept.  Unknown: this
    // transaction cannot tell (the default); the flags are the caller's to
    // reset.  The transaction holds the hook weakly.
    enum class Outcome { Unknown, Waiting, Stored };
    using EndHook = std::function<void(bool committed)>;
    virtual Outcome await_end(const std::shared_ptr<EndHook>& hook) { return Outcome::Unknown; }
    // Why the transaction stands ended until its owner rolls back (the
    // database ended it, or work that could not take back its statements
    // abandoned it; db::Transaction::ended_text), "" while it goes on.
    // Update writes nothing into an ended transaction.
    virtual std::string ended() const { return std::string(); }
    // How the connection's server reads comments in SQL text
    // (db::Transaction::comment_readings), so that SQL written for it is read
    // as its server reads it; every reading a server may give where it
    // cannot tell.
    virtual std::vector<db::detail::CommentReading> comment_readings() const {
        return db::detail::comment_readings(db::detail::SqlDialect::Generic);
    }
    // The connection behind this object: two adapters over one connection
    // answer alike.
    virtual const void* identity() const { return this; }
};

}  // namespace dw
