/*
 * Implements the two drop-down lists. In o_ddlb, the data values in `items` sit beside the list's
 * own items by position, and `curindex` is kept pointing at the same item as items are deleted.
 * The three public fill methods all run the one cursor loop in `fill` over the host's sqlca and
 * sqlsa. Mouse moves reach the host's tooltip object through the ue_mousemove binding, and clicks
 * timed on the Cpu clock raise dblclicked. ddlb_keyman's constructor runs the inherited one first,
 * then either shows only the logged-in user or fills from table handing and selects the default
 * handler.
 */
#include "controls/o_ddlb.h"

#include <vector>

#include "controls/m_tooltips.h"
#include "controls/variants.h"
#include "host/host.h"
#include "platform/db/transaction.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/system.h"

namespace controls {

namespace {

// The host's transaction and staging area; a null object reference when the
// application has none.
db::Transaction& sqlca() {
    // Reads the host's transaction on every call; a host without one raises the null object
    // reference error instead of dereferencing null.
    db::Transaction* t = host::current().sqlca;
    if (!t) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *t;
}
db::StagingArea& sqlsa() {
    db::StagingArea* s = host::current().sqlsa;
    if (!s) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *s;
}

// Argument i as an int, 0 when the event passed fewer arguments or a null value; an event with two
// arguments gives 0 for index 2.
int arg_int(const rt::Args& a, std::size_t i) {
    return a.size() > i && !a[i].to_long().is_null() ? static_cast<int>(a[i].to_long().get()) : 0;
}

}  // namespace

// ---- o_ddlb ---------------------------------------------------------------------------

o_ddlb::o_ddlb() {
    set_width(718);
    set_height(1144);
    TabOrder = 10;
    painter_font(font, "宋体", 134);
    TextColor = 33554432;
    AutoHScroll = true;
    Sorted = false;
    VScrollBar = true;
    bind_message(515, "dblclicked");
    bind_message(256, "key");
    bind_message(512, "ue_mousemove");
    // Declared without a script: a descendant or the window's instance
    // supplies one.
    on("dblclicked", [] { return rt::no_value; });
    on("key", [] { return rt::no_value; });
    // The three arguments pass through arg_int, so missing or null ones reach ue_mousemove as 0.
    on("ue_mousemove", [this](const rt::Args& a) {
        return ue_mousemove(static_cast<std::uint32_t>(arg_int(a, 0)), arg_int(a, 1), arg_int(a, 2));
    });
}

rt::EventResult o_ddlb::clicked() {
    // With il_lastclicktime 1000, a click at 1250 differs by 250 < 300 and posts dblclicked, while
    // one at 1300 does not; a stored 0 (no click yet) never pairs.
    const std::int64_t now = rt::Cpu().get();
    if (il_lastclicktime > 0 && now - il_lastclicktime < 300) PostEvent("dblclicked");
    // Every click is stored, also one that posted a double click.
    il_lastclicktime = static_cast<std::int32_t>(now);
    return rt::no_value;
}

rt::EventResult o_ddlb::ue_mousemove(std::uint32_t, int, int) {
    // Raises the null object reference error when the host holds no m_tooltips.
    controls::tooltip_object().relaymsg(this);
    return rt::no_value;
}

rt::EventResult o_ddlb::selectionchanged(int index) {
    // Only records the position; `items` is neither read nor changed.
    curindex = index;
    return rt::no_value;
}

rt::Integer o_ddlb::uf_additem(const rt::String& as_data, const rt::String& as_displaystring) {
    // A null or a result below 1 stores no data value, and that result is still returned.
    rt::Long ll_index = rt::Long(AddItem(as_displaystring));
    if (!ll_index.is_null() && ll_index.get() >= 1) items[ll_index] = as_data;
    return rt::Integer(ll_index);
}

rt::Integer o_ddlb::uf_delcuritem() {
    // Positions beyond an integer's range name no item.
    const std::int64_t c = curindex.is_null() ? 0 : curindex.get();
    // For example, curindex 70000 becomes 0 here.
    return uf_delitem(c >= -32768 && c <= 32767 ? static_cast<int>(c) : 0);
}

rt::Integer o_ddlb::uf_delitem() {
    // Refreshes curindex from Text first, so the deletion follows what the control shows, not the
    // last selectionchanged.
    uf_getcurindex();
    return uf_delcuritem();
}

rt::Integer o_ddlb::uf_delitem(int ai_index) {
    // A negative DeleteItem result leaves `items` and curindex alone; only the clamp below still
    // applies.
    const bool deleted = DeleteItem(ai_index).get() >= 0;
    if (deleted) {
        // The values behind the deleted item move down one place and the
        // array loses its last place (only when the item had one).
        const std::int64_t upper = rt::UpperBound(items);
        if (ai_index >= 1 && ai_index <= upper) items.erase(ai_index);
        // The recorded position follows its item; when the current item
        // itself went, no item is current (a second uf_delcuritem must not
        // take the item that moved into its place).
        if (!curindex.is_null() && ai_index == curindex.get()) {
            curindex = 0;
            SelectItem(0);
        } else if (!curindex.is_null() && ai_index < curindex.get()) {
            curindex = curindex.get() - 1;
        }
    }
    const rt::Integer n = TotalItems();
    // Clamps curindex to the count left: with 3 items left and curindex 5, curindex becomes 3.
    if (!curindex.is_null() && n.get() < curindex.get()) curindex = n.get();
    return n;
}

rt::Integer o_ddlb::uf_finditem(const rt::String& as_item) const {
    if (as_item.is_null()) return 0;
    const rt::String wanted = rt::Trim(as_item);
    const std::int64_t upper = rt::UpperBound(items);
    for (std::int64_t k = 1; k <= upper; ++k) {
        const rt::String& v = items[k];
        // Both sides are trimmed, so " A01 " matches "A01"; the first match wins, and its position
        // is narrowed to 16 bits.
        if (!v.is_null() && rt::Trim(v).str() == wanted.str()) return static_cast<std::int16_t>(k);
    }
    return 0;
}

rt::Long o_ddlb::uf_getcurindex() {
    curindex = rt::Long(FindItem(Text, 0));
    return curindex;
}

rt::String o_ddlb::uf_getcuritem() {
    uf_getcurindex();
    // A position past UpperBound(items), such as an item added without uf_additem, gives "" like
    // no match.
    if (!curindex.is_null() && curindex.get() > 0 && curindex.get() <= rt::UpperBound(items)) return items[curindex];
    return "";
}

rt::String o_ddlb::uf_getitem(int ai_index) const {
    if (ai_index > 0 && ai_index <= rt::UpperBound(items)) return items[ai_index];
    return "";
}

void o_ddlb::uf_reset() {
    Reset();
    items = rt::Array<rt::String>();
}

rt::Integer o_ddlb::uf_selitem(const rt::String& as_item) {
    const rt::Integer li_item = uf_finditem(as_item);
    // Not found: returns 0 and leaves the selection as it was.
    if (li_item.get() == 0) return 0;
    SelectItem(li_item.get());
    return li_item;
}

void o_ddlb::fill(ui::DropDownListBox& dlist, const rt::String& sql, Fill how) {
    db::Transaction& trans = sqlca();
    db::Cursor cursor_base(sqlsa());  // DECLARE cursor_base DYNAMIC CURSOR FOR SQLSA
    dlist.Reset();
    // Added before any row is fetched, so "全部分类" stays at position 1.
    if (how == Fill::Info) dlist.AddItem("全部分类");
    sqlsa().Prepare(sql, trans);
    cursor_base.Open();
    rt::String getname;
    // A priming fetch comes before the loop, so an empty result adds nothing; any nonzero SQLCode,
    // end of rows or error alike, stops the loop.
    cursor_base.Fetch({&getname});
    while (trans.SQLCode() == 0) {
        dlist.AddItem(getname);
        cursor_base.Fetch({&getname});
    }
    cursor_base.Close();
    if (how == Fill::Plain) return;
    // For Info, item 1 is the "全部分类" entry.
    if (dlist.TotalItems().get() != 0) dlist.SelectItem(1);
    else dlist.Text = "";
}

void o_ddlb::uf_getlist(ui::DropDownListBox& dlist, const rt::String& sql) { fill(dlist, sql, Fill::List); }
void o_ddlb::uf_getinfo(ui::DropDownListBox& dlist, const rt::String& sql) { fill(dlist, sql, Fill::Info); }
void o_ddlb::f_getlist(ui::DropDownListBox& dlist, const rt::String& sql) { fill(dlist, sql, Fill::Plain); }

// ---- ddlb_keyman ----------------------------------------------------------------------

ddlb_keyman::ddlb_keyman() { set_height(1112); }

rt::EventResult ddlb_keyman::constructor() {
    o_ddlb::constructor();
    host::Host& h = host::current();
    // Only the logged-in user's name goes into the list and is selected; table handing is not
    // read.
    if (!h.gs_isuser.is_null() && h.gs_isuser.str() == "1") {
        InsertItem(h.gs_username, 0);
        SelectItem(h.gs_username, 1);
        return rt::no_value;
    }
    const rt::String sql = "select h_name from handing";
    uf_getlist(*this, sql);
    rt::String h_name = "";
    sqlca().SelectInto("select h_name from handing where h_default ='1' ", {}, {&h_name});
    SelectItem(h_name, 1);
    return rt::no_value;
}

}  // namespace controls
