// uo_common_dw: typed reading and writing of items.
#include <cmath>
#include <cstdio>

#include "common_dw/item_types.h"
#include "common_dw/uo_common_dw.h"
#include "platform/runtime/builtins.h"

namespace common_dw {
namespace {

using detail::ItemClass;
using detail::ValueClass;

// The answer for a missing field, a missing row or a type with no reader: a null String inside the
// Any.
rt::Any null_string() { return rt::Any(rt::String::null()); }

// A whole number read from a double: a long when it fits 32 bits, else a
// decimal; null beyond what a decimal holds (28 digits).
rt::Any whole_number(const rt::Double& d) {
    if (d.is_null()) return rt::Any(rt::Long::null());
    // Truncation is toward zero, so 3.9 gives 3 and -3.9 gives -3.
    const double v = std::trunc(d.get());
    if (v >= -2147483648.0 && v <= 2147483647.0) return rt::Any(rt::Long(static_cast<std::int32_t>(v)));
    // NaN fails every comparison, so it lands here too.
    if (!(std::fabs(v) < 1e28)) return rt::Any(rt::Long::null());  // also an infinity or NaN
    // For example, 3e9 is past 32 bits and comes back as Decimal 3000000000.
    if (std::fabs(v) < 9.2e18) return rt::Any(rt::Decimal(static_cast<long long>(v)));
    char digits[48];
    // Past long long's range, the whole double is printed in full with %.0f and parsed back. For
    // example, 1e20 prints as "100000000000000000000".
    std::snprintf(digits, sizeof digits, "%.0f", v);
    auto dec = rt::Decimal::parse(digits);
    return dec ? rt::Any(*dec) : rt::Any(rt::Long::null());
}

// The same for an exact whole number (the columns other than number, which
// hold doubles): every digit kept.
rt::Any whole_number(const rt::Decimal& d) {
    if (d.is_null()) return rt::Any(rt::Long::null());
    const rt::Decimal w = d.truncate(0);
    // After truncation, a value inside the 32-bit range comes back as a Long; a larger one stays a
    // Decimal.
    if (w.mantissa() >= INT32_MIN && w.mantissa() <= INT32_MAX) return rt::Any(rt::Long(static_cast<std::int32_t>(w.mantissa())));
    return rt::Any(w);
}

}  // namespace

// A null or zero row means the current row, and a current row of 0 gives a null string. The
// column's type text picks the reader. ab_olddata asks for the value as originally retrieved
// rather than the current one. "number" columns are read as doubles and other whole types as
// decimals. Types with no class, such as "real", give a null string.
rt::Any uo_common_dw::uf_getdata(const rt::Long& al_row, const rt::String& as_field, const rt::Boolean& ab_olddata) {
    if (as_field.is_null() || as_field.empty()) return null_string();
    const rt::Long row = al_row.is_null() || al_row == rt::Long(0) ? GetRow() : al_row;
    if (!(row > rt::Long(0))) return null_string();
    const long r = row.get();
    const bool old = rt::truth(ab_olddata);
    const std::string type = coltype(as_field);
    switch (detail::data_class(type)) {
        case ItemClass::Text: return GetItemString(r, as_field, Buffer::Primary, old);
        case ItemClass::Whole:
            if (type == "number") return whole_number(GetItemNumber(r, as_field, Buffer::Primary, old));
            return whole_number(GetItemDecimal(r, as_field, Buffer::Primary, old));
        case ItemClass::Decimal: return GetItemDecimal(r, as_field, Buffer::Primary, old);
        case ItemClass::DateTime: return GetItemDateTime(r, as_field, Buffer::Primary, old);
        case ItemClass::Date: return GetItemDate(r, as_field, Buffer::Primary, old);
        case ItemClass::Time: return GetItemTime(r, as_field, Buffer::Primary, old);
        case ItemClass::None: break;
    }
    return null_string();
}

rt::Any uo_common_dw::uf_getdata(const rt::Long& al_row, const rt::String& as_field) {
    return uf_getdata(al_row, as_field, false);
}

rt::Any uo_common_dw::uf_getdata(const rt::String& as_field) { return uf_getdata(rt::Long(0), as_field); }

// An empty or null field name returns Boolean true, not a converted value.
rt::Any uo_common_dw::uf_converttype(const rt::String& as_value, const rt::String& as_field) {
    if (as_field.is_null() || as_field.empty()) return rt::Boolean(true);
    switch (detail::data_class(coltype(as_field))) {
        case ItemClass::Text: return as_value;
        case ItemClass::Whole: return rt::LongOf(as_value);
        case ItemClass::Decimal: return rt::DecOf(as_value);
        case ItemClass::DateTime:
            if (as_value.is_null()) return rt::DateTime::null();
            // The first 10 characters are read as the date, and everything from character 11 on as
            // the time. For example, "2024-05-01 12:30:00" gives "2024-05-01" and " 12:30:00".
            return rt::DateTimeOf(rt::DateOf(rt::Left(as_value, 10)), rt::TimeOf(rt::Mid(as_value, 11)));
        case ItemClass::Date: return rt::DateOf(as_value);
        case ItemClass::Time: return rt::TimeOf(as_value);
        case ItemClass::None: break;
    }
    return rt::Any();
}

// The expression is evaluated by the DataWindow through Describe. The answers "?" and "!" signal
// failure and become a null string.
rt::String uo_common_dw::uf_calcexpress(const rt::String& as_expression, const rt::Long& al_row) {
    const rt::String answer =
        Describe(rt::String("evaluate('") + as_expression + rt::String("',") + rt::StringOf(al_row) + rt::String(")"));
    if (answer.is_null() || answer == rt::String("?") || answer == rt::String("!")) return rt::String::null();
    return answer;
}

rt::String uo_common_dw::uf_calcexpress(const rt::String& as_expression) {
    return uf_calcexpress(as_expression, GetRow());
}

// The code-table display text of the column in that row. On failure this returns an empty string,
// not null.
rt::String uo_common_dw::uf_getdisplaydata(const rt::Long& al_row, const rt::String& as_col) {
    const rt::String answer = Describe(rt::String("Evaluate(\"LookUpDisplay(") + as_col + rt::String(")\",") +
                                       rt::StringOf(al_row) + rt::String(")"));
    if (answer.is_null() || answer == rt::String("?") || answer == rt::String("!")) return "";
    return answer;
}

rt::Boolean uo_common_dw::uf_setitem(const rt::Long& al_row, const rt::String& as_field, const rt::Any& ay_value) {
    // Row 0 means the current row; a null row stays null and is refused.
    const rt::Long row = al_row == rt::Long(0) ? GetRow() : al_row;
    if (row.is_null()) return false;
    // The rows there are now, not the count last stored: a row added by any
    // means can be written at once.
    if (row <= rt::Long(0) || row > RowCount()) {
        error_box("对不起，行号超出范围！");
        return false;
    }
    // True only when SetItem reports 1.
    return SetItem(row.get(), as_field, ay_value) == rt::Integer(1);
}

rt::Boolean uo_common_dw::uf_setitem(const rt::String& as_field, const rt::Any& ay_value) {
    return uf_setitem(rt::Long(0), as_field, ay_value);
}

// With no condition, every row is set and the refreshed row count is returned, whatever each
// SetItem answers. With a condition, each search starts one row past the last match. For example,
// with matches at rows 2 and 5 of 6, the searches run from 1, 3 and 6, and the result is 2. A Find
// that returns null, 0 or a negative number ends the loop.
rt::Long uo_common_dw::uf_replace(const rt::String& as_field, const rt::Any& ay_value, const rt::String& as_where) {
    if (as_field.is_null() || as_field.empty()) return -1;
    il_rowcount = RowCount();
    const long rows = il_rowcount.get();
    if (as_where.is_null() || as_where.empty()) {
        for (long r = 1; r <= rows; ++r) SetItem(r, as_field, ay_value);
        return il_rowcount;
    }
    long count = 0;
    rt::Long found = Find(as_where, 1, rows);
    long row = found.is_null() ? 0 : found.get();
    while (row > 0) {
        SetItem(row, as_field, ay_value);
        ++count;
        if (++row > rows) break;
        found = Find(as_where, row, rows);
        row = found.is_null() ? 0 : found.get();
    }
    return static_cast<std::int32_t>(count);
}

rt::Long uo_common_dw::uf_replace(const rt::String& as_field, const rt::String& as_value) {
    return uf_replace(as_field, rt::Any(as_value), rt::String(""));
}

rt::Long uo_common_dw::uf_replace2rowid(const rt::String& as_field) {
    il_rowcount = RowCount();
    // Numbers every row with its own row number, 1 to n, as a Long.
    for (long r = 1; r <= il_rowcount.get(); ++r) SetItem(r, as_field, rt::Long(static_cast<std::int32_t>(r)));
    return il_rowcount;
}

rt::Any uo_common_dw::typed_item(long row, int column, bool original) {
    // The column number is turned into its name, so that the name's type text can pick the reader.
    // `original` reads the original values instead of the current ones.
    const rt::String name = Describe(rt::String("#" + std::to_string(column) + ".Name"));
    switch (detail::value_class(coltype(name))) {
        case ValueClass::Text: return GetItemString(row, name, Buffer::Primary, original);
        case ValueClass::Floating: return GetItemNumber(row, name, Buffer::Primary, original);
        case ValueClass::Decimal: return GetItemDecimal(row, name, Buffer::Primary, original);
        case ValueClass::DateTime: return GetItemDateTime(row, name, Buffer::Primary, original);
        case ValueClass::Date: return GetItemDate(row, name, Buffer::Primary, original);
        case ValueClass::Time: return GetItemTime(row, name, Buffer::Primary, original);
        case ValueClass::None: break;
    }
    // Types with no class are read by column number as text.
    return GetItemString(row, column, Buffer::Primary, original);  // other types travel as text
}

}  // namespace common_dw
