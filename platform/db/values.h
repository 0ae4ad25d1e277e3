// Inside platform/db: values between the drivers and the host variables.
// Dates travel as ISO text; a result column is read once into a Cell and
// converted into the target's type, all targets of a row or none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/transaction.h"
#include "platform/runtime/encoding.h"

namespace db::detail {

rt::String gbk_of(std::string_view utf8);
using rt::iequals;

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
// Reads the current row of `st` into every target (all or none); `err`
// names the column that does not convert (by its name too, from `columns`)
// and the value.
bool fetch_row(const DriverStatement& st, const std::vector<Target>& into, std::vector<Converted>& values,
               std::string& err, const std::vector<ColumnInfo>* columns = nullptr);
// A host variable as the drivers bind it; false with `err` set when it
// cannot be bound (an array, text that is not GBK).
bool to_bound(const Param& value, Bound& out, std::string& err);
// The shortest digits that read back as `d`, written without an exponent
// ("1.15", "100000", "0.00000015"; 1e300 a 1 and 300 zeros), as a real is
// written to a database that reads it from text: every column type reads
// them, a whole-number column as a whole value, and a text column holds no
// exponent; "" for an infinity or a NaN, which have no digits.
std::string real_digits(double d);
// Whether a decimal binds as a 64-bit integer (whole, no digits after the
// point, within 64 bits); else it binds as the text of its digits.
bool binds_as_integer(const rt::Decimal& v);
std::string count_mismatch(std::size_t targets, int columns);

}  // namespace db::detail
