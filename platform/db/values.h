// Inside the SQLite driver (platform/db only): values between SQLite and the
// host variables.  Dates travel as ISO text; a result column is read once
// into a Cell and converted into the target's type, all targets of a row or
// none.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/db/transaction.h"

namespace db::detail {

rt::String gbk_of(std::string_view utf8);
bool iequals(std::string_view a, std::string_view b);

// 'yyyy-mm-dd' and 'hh:mm:ss[.ffffff]'.
std::string iso_date(const rt::Date& d);
std::string iso_time(const rt::Time& t);

// The value of one result column, read once, for conversion into a target.
using Cell = Statement::Raw;

struct Converted {
    // One slot per possible target type; only the one matching the target is used.
    std::variant<rt::String, rt::Integer, rt::UInt, rt::Long, rt::ULong, rt::LongLong, rt::Double, rt::Real,
                 rt::Decimal, rt::Boolean, rt::Date, rt::Time, rt::DateTime, rt::Blob, rt::Any>
        value;
};

// Text of a result column: null, the number's digits, the bytes of a blob,
// or the text converted to GBK.
rt::String cell_string(const Cell& c);
// The natural runtime value of a result column (see Statement::get_any).
rt::Any cell_any(const Cell& c);
// Reads `c` into a fresh value of the target's type; false with `err` set
// when it does not convert.
bool convert(const Cell& c, const Target& target, Converted& out, std::string* err);
// Stores a converted value into its target.
void assign(const Converted& v, const Target& target);
inline Cell read_cell(sqlite3_stmt* st, int col) {
    // One access to the statement; the value's own accessors read the rest.
    // (Those are not safe against another thread using the connection at the
    // same time, which a transaction object never allows.)
    sqlite3_value* v = sqlite3_column_value(st, col);
    Cell c;
    c.type = sqlite3_value_type(v);
    switch (c.type) {
        case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            c.text = std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
            break;
        }
        case SQLITE_BLOB: {
            const char* b = static_cast<const char*>(sqlite3_value_blob(v));
            c.text = std::string_view(b ? b : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
            break;
        }
        default: break;
    }
    return c;
}

// Reads the current row into every target (all or none).
bool fetch_row(sqlite3_stmt* st, const std::vector<Target>& into, std::vector<Converted>& values, std::string& err);
std::string count_mismatch(std::size_t targets, int columns);

}  // namespace db::detail
