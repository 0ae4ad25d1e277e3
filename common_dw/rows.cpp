// uo_common_dw: adding, counting and deleting rows.
#include "common_dw/uo_common_dw.h"
#include "platform/runtime/builtins.h"

namespace common_dw {
namespace {

long value(const rt::Long& v) { return v.is_null() ? 0 : v.get(); }

// The number after a scope keyword: the text from byte `from` on, trimmed.
rt::Long number_after(const rt::String& scope, int from) { return rt::LongOf(rt::Trim(rt::Mid(scope, from))); }

}  // namespace

void uo_common_dw::uf_addone() {
    SetRedraw(false);
    Reset();
    InsertRow(0);
    SetRedraw(true);
}

rt::Long uo_common_dw::uf_addrow(const rt::Long& al_row) {
    if (al_row < rt::Long(0)) return 0;
    const rt::Long row = InsertRow(al_row);
    ScrollToRow(row);
    il_rowcount = RowCount();
    return row;
}

rt::Long uo_common_dw::uf_addrow() { return uf_addrow(rt::Long(0)); }

rt::Long uo_common_dw::uf_count(const rt::String& as_express) {
    const long end = value(RowCount());
    long count = 0;
    long row = value(Find(as_express, 1, end));
    while (row > 0) {
        ++count;
        if (++row > end) break;
        row = value(Find(as_express, row, end));
    }
    return static_cast<std::int32_t>(count);
}

rt::Long uo_common_dw::uf_del(const rt::String& as_where, const rt::String& as_scope) {
    const rt::String where = as_where.is_null() ? rt::String("") : as_where;
    const rt::String scope = rt::Upper(rt::Trim(as_scope.is_null() ? rt::String("ALL") : as_scope));

    il_rowcount = RowCount();
    const rt::Long rows = il_rowcount;
    if (!(rows > rt::Long(0))) return 0;
    const rt::Long current = GetRow();

    // The scope's keyword may stand anywhere; its number is read from the
    // byte after the keyword as if the keyword opened the text.
    rt::Long first = 0, last = 0;
    auto has = [&](const char* keyword) { return rt::truth(rt::Match(scope, keyword)); };
    if (has("ALL")) {
        first = 1;
        last = rows;
    } else if (has("NEXT")) {
        const rt::Long n = number_after(scope, 5);
        first = n >= rt::Long(0) ? current : current + n;
        last = n >= rt::Long(0) ? current + n : current;
    } else if (has("PREV")) {
        const rt::Long n = number_after(scope, 5);
        first = n >= rt::Long(0) ? current - n : current;
        last = n >= rt::Long(0) ? current : current - n;
    } else if (has("RECORD")) {
        first = last = number_after(scope, 7);
    } else if (has("SCOPE")) {
        const rt::String range = rt::Trim(rt::Mid(scope, 6));
        rt::Long sep = rt::Pos(range, ",");
        if (sep == rt::Long(0)) sep = rt::Pos(range, "-");
        if (sep > rt::Long(0)) {
            first = rt::LongOf(rt::Trim(rt::Left(range, sep - rt::Long(1))));
            last = rt::LongOf(rt::Trim(rt::Mid(range, sep + rt::Long(1))));
        }
    }
    if (first.is_null() || last.is_null()) return -1;
    if (first <= rt::Long(0)) first = 1;
    if (last <= rt::Long(0)) return -1;
    if (last > rows) last = rows;
    if (last < first) return -1;

    long deleted = 0;
    long lo = first.get(), hi = last.get();
    if (where.empty()) {
        // Row `lo` again and again: each deletion moves the next row up.
        for (long n = hi - lo + 1; n > 0; --n)
            if (DeleteRow(lo) == rt::Integer(1)) ++deleted;
    } else {
        long row = value(Find(where, lo, hi));
        while (row > 0) {
            long from = row;
            if (DeleteRow(row) == rt::Integer(1)) {
                ++deleted;
                --hi;  // the end of the range moved up one place
            } else {
                ++from;  // a row that stays is not searched again
            }
            if (from > hi) break;
            row = value(Find(where, from, hi));
        }
    }
    il_rowcount = RowCount();
    return static_cast<std::int32_t>(deleted);
}

rt::Long uo_common_dw::uf_del(const rt::String& as_where) { return uf_del(as_where, "ALL"); }

rt::Long uo_common_dw::uf_del(const rt::Long& al_startrow, const rt::Long& al_endrow) {
    // A null row names no range (a null scope would mean every row).
    if (al_startrow.is_null() || al_endrow.is_null()) return -1;
    return uf_del("", rt::String("SCOPE ") + rt::StringOf(al_startrow) + rt::String(",") + rt::StringOf(al_endrow));
}

rt::Boolean uo_common_dw::uf_del(const rt::Long& al_row) {
    if (al_row > rt::Long(0)) return DeleteRow(al_row) == rt::Integer(1);
    return uf_delrow() > rt::Long(0);
}

rt::Long uo_common_dw::uf_del() { return uf_delrow(); }

rt::Long uo_common_dw::uf_delall() { return uf_del("", "ALL"); }

rt::Long uo_common_dw::uf_delrow() {
    rt::Long row = GetRow();
    if (!(row > rt::Long(0))) return 0;
    DeleteRow(0);
    il_rowcount = RowCount();
    if (row > il_rowcount) row = il_rowcount;
    ScrollToRow(row);
    return row;
}

}  // namespace common_dw
