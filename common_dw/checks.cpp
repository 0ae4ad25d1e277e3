// uo_common_dw: empty, new and changed tests.
#include <cmath>

#include "common_dw/item_types.h"
#include "common_dw/uo_common_dw.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/messagebox.h"

namespace common_dw {

using detail::ItemClass;
using detail::ValueClass;

// Lowercases the column's ColType as Describe reports it; empty_class and value_class then pick a
// case from this text.
std::string uo_common_dw::coltype(const rt::String& column) {
    return rt::Lower(Describe(column + rt::String(".ColType"))).str();
}

// Counts as empty a null or empty field name and a row that is not above 0, where a null row means
// the current row, so with no current row every field is empty.
rt::Boolean uo_common_dw::uf_isempty(const rt::Long& al_row, const rt::String& as_field) {
    if (as_field.is_null() || as_field.empty()) return true;
    const rt::Long row = al_row.is_null() ? GetRow() : al_row;
    if (!(row > rt::Long(0))) return true;
    const long r = row.get();
    // An item that holds its type's initial value counts as not filled in.
    switch (detail::empty_class(coltype(as_field))) {
        case ItemClass::Text: {
            const rt::String v = GetItemString(r, as_field);
            return v.is_null() || rt::Trim(v).empty();
        }
        // Whole numbers are truncated first: 0.7 gives 0 and counts as empty, while 1.2 gives 1
        // and does not.
        case ItemClass::Whole: {
            const rt::Double v = GetItemNumber(r, as_field);
            return v.is_null() || std::trunc(v.get()) == 0.0;
        }
        case ItemClass::Decimal: {
            const rt::Double v = GetItemNumber(r, as_field);
            // Decimals count as empty only when exactly 0, so 0.01 is filled in.
            return v.is_null() || v.get() == 0.0;
        }
        case ItemClass::DateTime: {
            const rt::DateTime v = GetItemDateTime(r, as_field);
            return v.is_null() || v == rt::DateTime(rt::Date(1900, 1, 1), rt::Time(0, 0, 0));
        }
        case ItemClass::Date: {
            const rt::Date v = GetItemDate(r, as_field);
            return v.is_null() || v == rt::Date(1900, 1, 1);
        }
        case ItemClass::Time: {
            const rt::Time v = GetItemTime(r, as_field);
            return v.is_null() || v == rt::Time(0, 0, 0);
        }
        // A column type that falls in no class ends at the return below and counts as empty.
        case ItemClass::None: break;
    }
    return true;
}

rt::Boolean uo_common_dw::uf_isempty(const rt::String& as_field) { return uf_isempty(GetRow(), as_field); }

// Returns true when the field is empty, after the warning and after moving focus to the field;
// returns false at once when it is filled in.
rt::Boolean uo_common_dw::uf_checkempty(const rt::String& as_field, const rt::String& as_fielddescribe) {
    if (!rt::truth(uf_isempty(as_field))) return false;
    // A missing description falls back to a generic label, and a given one is shown in quotes.
    const rt::String label = as_fielddescribe.is_null() || as_fielddescribe.empty()
                                 ? rt::String("资料")
                                 : rt::String("“") + as_fielddescribe + rt::String("”");
    rt::MessageBox("警告:", rt::String("对不起，") + label + rt::String("尚未输入，请先输入！"), rt::Icon::Exclamation,
                   rt::Buttons::OK);
    // Only a null name skips SetColumn; an empty name is empty by uf_isempty and still reaches it.
    if (!as_field.is_null()) SetColumn(as_field);
    SetFocus();
    return true;
}

rt::Boolean uo_common_dw::uf_isnew(const rt::Long& al_row) {
    // The row goes into the Evaluate text; only the answer "true" counts, so an error answer reads
    // as not new.
    const rt::String answer = Describe(rt::String("Evaluate('IsRowNew( )',") + rt::StringOf(al_row) + rt::String(")"));
    return answer == rt::String("true");
}

rt::Boolean uo_common_dw::uf_isnew() {
    const rt::Long row = GetRow();
    if (!(row > rt::Long(0))) return false;
    return uf_isnew(row);
}

// True when DeletedCount and ModifiedCount add up to more than zero.
rt::Boolean uo_common_dw::uf_ischanged() { return DeletedCount().get() + ModifiedCount().get() > 0; }

rt::Boolean uo_common_dw::uf_ischanged(const rt::Long& al_row, const rt::String& as_colname) {
    // A row that is not above 0 falls back to the current row; with none, nothing is changed.
    const rt::Long row = al_row > rt::Long(0) ? al_row : GetRow();
    if (!(row > rt::Long(0))) return false;
    if (GetItemStatus(row.get(), as_colname) == dw::RowStatus::NotModified) return false;
    // A new row that is not NotModified has its status as the only evidence of a change.
    if (rt::truth(uf_isnew(row))) return true;
    // The values as they are, not cut to the class of uf_getdata: a price
    // changed from 12.2 to 12.9 is a change.
    return item_text(row.get(), as_colname, true) != item_text(row.get(), as_colname, false);
}

rt::Boolean uo_common_dw::uf_ischanged(const rt::String& as_colname) { return uf_ischanged(rt::Long(0), as_colname); }

// Null values become an empty string, and a column type with no class gives an empty string for
// both buffers, so uf_ischanged never sees a change there.
std::string uo_common_dw::item_text(long row, const rt::String& column, bool original) {
    auto text = [](const auto& v) { return v.is_null() ? std::string() : rt::StringOf(v).str(); };
    switch (detail::value_class(coltype(column))) {
        case ValueClass::Text: return GetItemString(row, column, Buffer::Primary, original).str();
        case ValueClass::Floating: {
            const rt::Double v = GetItemNumber(row, column, Buffer::Primary, original);
            return v.is_null() ? std::string() : detail::exact_text(v.get());
        }
        case ValueClass::Decimal: return text(GetItemDecimal(row, column, Buffer::Primary, original));
        case ValueClass::DateTime: return text(GetItemDateTime(row, column, Buffer::Primary, original));
        case ValueClass::Date: return text(GetItemDate(row, column, Buffer::Primary, original));
        case ValueClass::Time: return text(GetItemTime(row, column, Buffer::Primary, original));
        case ValueClass::None: break;
    }
    return {};
}

}  // namespace common_dw
