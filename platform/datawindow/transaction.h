// What the DataWindow engine needs of a database connection.  The
// transaction object of platform/db implements it (an adapter); tests may
// use a fake.  Every value travels as a bound parameter, never in SQL text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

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

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual bool connected() const = 0;
    // Runs one SELECT with `?` placeholders bound to `params`.  Each row is
    // handed to `sink` (which may take the values); with no sink the rows are
    // collected in the result.
    using RowSink = std::function<void(std::vector<Value>& row)>;
    virtual SqlResult query(std::string_view sql, const std::vector<Value>& params, const RowSink& sink = {}) = 0;
    // Runs one INSERT/UPDATE/DELETE with bound parameters.
    virtual SqlResult execute(std::string_view sql, const std::vector<Value>& params) = 0;
    // Prepares a statement without running it: result columns, or code -1
    // with the database's error text when refused.
    virtual SqlResult prepare(std::string_view sql) = 0;
};

}  // namespace dw
