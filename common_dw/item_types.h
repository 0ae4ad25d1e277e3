// How uo_common_dw reads column type texts ("char(20)", "long",
// "decimal(2)", ... lower-cased) and items as text.  Two lists classify a
// type: the one of uf_getdata and uf_converttype, and the one of uf_isempty;
// they differ on purpose and stay apart.
#pragma once

#include <string>
#include <string_view>

namespace common_dw::detail {

enum class ItemClass { Text, Whole, Decimal, DateTime, Date, Time, None };

// uf_getdata / uf_converttype: "number" is whole, "real" and "timestamp"
// have no class.
ItemClass data_class(std::string_view type);
// uf_isempty: "number" and "real" are decimal, "timestamp" is date and time.
ItemClass empty_class(std::string_view type);
// What uf_ischanged and uf_rollbackdata read: every type with a value,
// "real" and "number" as floating numbers.
enum class ValueClass { Text, Floating, Decimal, DateTime, Date, Time, None };
ValueClass value_class(std::string_view type);

// A double as exact text: a whole number in digits, any other value in the
// shortest form that reads back as the same double.
std::string exact_text(double v);

}  // namespace common_dw::detail
