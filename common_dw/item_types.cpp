/*
 * Classifies lower-cased column type texts by substring and exact-match tests, for the item
 * readers and writers of uo_common_dw. Each classifier returns at its first matching test, so
 * order decides the result: "char" anywhere wins first, making "varchar(10)" text. exact_text
 * turns a double into text with no digits lost.
 */
#include "common_dw/item_types.h"

#include <charconv>
#include <cmath>

namespace common_dw::detail {
namespace {
// A substring test, so "decimal(2)" matches "dec" and "varchar(10)" matches "char".
bool has(std::string_view type, std::string_view part) { return type.find(part) != std::string_view::npos; }
}  // namespace

ItemClass data_class(std::string_view t) {
    if (has(t, "char")) return ItemClass::Text;
    // These are exact matches, so a type text with anything added, such as "int(4)", falls through
    // to None.
    if (t == "int" || t == "long" || t == "number" || t == "ulong" || t == "longlong") return ItemClass::Whole;
    if (has(t, "dec")) return ItemClass::Decimal;
    if (t == "datetime") return ItemClass::DateTime;
    if (t == "date") return ItemClass::Date;
    if (t == "time") return ItemClass::Time;
    return ItemClass::None;
}

ItemClass empty_class(std::string_view t) {
    if (has(t, "char")) return ItemClass::Text;
    if (t == "int" || t == "long" || t == "ulong" || t == "longlong") return ItemClass::Whole;
    if (has(t, "dec") || t == "number" || t == "real") return ItemClass::Decimal;
    if (t == "datetime" || t == "timestamp") return ItemClass::DateTime;
    if (t == "date") return ItemClass::Date;
    if (t == "time") return ItemClass::Time;
    return ItemClass::None;
}

ValueClass value_class(std::string_view t) {
    if (has(t, "char")) return ValueClass::Text;
    if (t == "int" || t == "long" || t == "ulong" || t == "number" || t == "real") return ValueClass::Floating;
    // A 64-bit whole number travels as a decimal: a double would round it.
    if (has(t, "dec") || t == "longlong") return ValueClass::Decimal;
    if (t == "datetime" || t == "timestamp") return ValueClass::DateTime;
    if (t == "date") return ValueClass::Date;
    if (t == "time") return ValueClass::Time;
    return ValueClass::None;
}

std::string exact_text(double v) {
    // A whole value below 9.2e18 in magnitude fits a long long and prints as plain digits, e.g.
    // 3.0 gives "3". NaN fails the trunc test and goes on to to_chars.
    if (std::trunc(v) == v && std::fabs(v) < 9.2e18) return std::to_string(static_cast<long long>(v));
    char buf[64];
    // to_chars with no format gives the shortest text that reads back as the same double, e.g. 0.1
    // gives "0.1" and 1e19 gives "1e+19". 64 bytes hold any such text.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace common_dw::detail
