// uo_common_dw: keyboard navigation between fields and the field focus.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common_dw/uo_common_dw.h"
#include "host/host.h"
#include "platform/runtime/builtins.h"

namespace common_dw {
namespace {

enum Key : int {
    kTab = 9, kEnter = 13, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36,
    kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
};

// Text to a long as the runtime reads it (0 for what is no number).
std::int32_t long_of(const rt::String& s) {
    rt::Long v = rt::LongOf(s);
    return v.is_null() ? 0 : v.get();
}

// The 32-bit long arithmetic of the runtime: it wraps, it never overflows.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

rt::EventResult uo_common_dw::enteranykey(int key, int keyflags) {
    // The hook sees every key after it has been dealt with.
    PostEvent("ue_key", {rt::Arg(key), rt::Arg(keyflags)});
    const bool form = ii_dwstyle.get() == 1;
    switch (key) {
        case kHome:
        case kEnd:
            if (keyflags == 2 && form) return 1;
            return rt::no_value;
        case kPageDown:
        case kPageUp:
            if (form) return 1;
            return rt::no_value;
        case kLeft:
        case kRight:
        case kUp:
        case kDown:
        case kEnter:
        case kTab:
            break;
        default:
            return rt::no_value;
    }
    if (keyflags > 0) return 1;  // a navigation key with Shift or Ctrl does nothing

    const std::int16_t li_startcol = ii_mincolnum.get() < 1 ? 1 : ii_mincolnum.get();
    const std::int16_t li_endcol = ii_maxcolnum.get() < 1 ? ii_colcount.get() : ii_maxcolnum.get();
    const long ll_row = GetRow().get();
    std::int16_t li_col = uf_getindexbycol(GetColumn()).get();
    long ll_newrow = 0;
    const bool grid_rows = ii_dwstyle.get() == 0;

    // The arrows pass a position whose column takes no focus in this row
    // (hidden there, protected), as Tab and Enter do: what is typed into a
    // column nobody sees is stored all the same.  A position without a
    // column stops them as before.
    const std::vector<int> focusable = core().tab_columns(ll_row);
    auto takes_focus = [&](std::int16_t pos) {
        const int col = uf_getcolbytab(pos).get();
        return col == 0 || std::find(focusable.begin(), focusable.end(), col) != focusable.end();
    };
    const int span = std::max(1, li_endcol - li_startcol + 1);
    auto before = [&](std::int16_t pos) { return static_cast<std::int16_t>(pos - 1 < li_startcol ? li_endcol : pos - 1); };
    auto after = [&](std::int16_t pos) { return static_cast<std::int16_t>(pos + 1 > li_endcol ? li_startcol : pos + 1); };
    // From `pos`, on in one direction to the first position that takes the
    // focus; `from` when the whole window takes none.
    auto walk = [&](std::int16_t pos, auto step, std::int16_t from) {
        for (int n = 0; n < span && !takes_focus(pos); ++n) pos = step(pos);
        return takes_focus(pos) ? pos : from;
    };

    switch (key) {
        case kTab:
            TriggerEvent("ue_BeforeColChange");
            return 0;  // the DataWindow moves on itself
        case kLeft:
            if (SelectedStart().get() > 1) return 1;
            li_col = walk(before(li_col), before, li_col);
            break;
        case kEnter:
        case kRight:
            // A Tab pressed and released, as if typed.
            host::keybd_event(kTab, 0, 0, 0);
            host::keybd_event(kTab, 0, 2, 0);
            return 1;
        case kDown:
            if (grid_rows) {
                ll_newrow = ll_row + 1;
                if (ll_newrow > RowCount().get()) {
                    if (ib_autoaddrow.get()) TriggerEvent("ue_AddNewRow");
                    return 1;
                }
                break;
            }
            TriggerEvent("ue_BeforeColChange");
            // The last field of the window is the last one there that takes
            // the focus.
            if (li_col == li_endcol ||
                (li_col >= li_startcol && li_col < li_endcol && walk(after(li_col), after, li_startcol) <= li_col)) {
                li_col = walk(li_startcol, after, li_col);
                ll_newrow = ll_row;
                break;
            }
            deliver_message(ui::msg::KeyDown, kTab, 0);  // moves on as for a Tab
            return 1;
        case kUp:
            if (grid_rows) {
                ll_newrow = ll_row - 1;
                break;
            }
            if (li_col >= li_startcol) li_col = walk(before(li_col), before, li_col);
            ll_newrow = ll_row;
            break;
    }

    if (AcceptText().get() < 0) return 1;
    if (ll_newrow > 0) ScrollToRow(static_cast<std::int32_t>(ll_newrow));
    SetColumn(uf_getcolbytab(li_col).get());
    return 1;
}

rt::EventResult uo_common_dw::itemfocuschanged(long, DwObject* dwo) {
    if (!dwo) return rt::no_value;
    const std::int32_t li_dwox = long_of(dwo->prop("x"));
    const std::int32_t li_dwopos = wrap(std::int64_t{li_dwox} + long_of(dwo->prop("width")));
    // The visible extent is the control's own width: the field's edges are
    // in the DataWindow's coordinates, whatever the control's X.
    const std::int32_t li_dwpos = Width();
    const std::int32_t li_scrollpos = long_of(Describe("DataWindow.HorizontalScrollPosition"));
    if (li_dwpos < wrap(std::int64_t{li_dwopos} - li_scrollpos))
        Modify(rt::String("DataWindow.HorizontalScrollPosition=" +
                          std::to_string(wrap(std::int64_t{li_dwopos} - li_dwpos + 74))));
    if (li_dwox < li_scrollpos)
        Modify(rt::String("DataWindow.HorizontalScrollPosition=" + std::to_string(wrap(std::int64_t{li_dwox} - 4))));
    if (ib_autoselect.get() && dwo->Type().str() == "column" && dwo->prop("edit.style").str() == "editmask")
        SelectText(1, 999);
    return rt::no_value;
}

void uo_common_dw::uf_setfocus(const rt::Long& al_row, const rt::String& as_field) {
    rt::Long row = al_row;
    if (!row.is_null() && row.get() <= 0) row = GetRow();
    ScrollToRow(row);
    if (!as_field.is_null()) SetColumn(as_field);
    SetFocus();
}

void uo_common_dw::uf_selalltext(const rt::Long& al_row, const rt::String& as_column) {
    const rt::Long n = rt::Len(uf_getdisplaydata(al_row, as_column));
    SelectText(1, n.get());
}

}  // namespace common_dw
