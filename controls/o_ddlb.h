// Data-bound drop-down lists for the application's windows.
//
//   o_ddlb       a drop-down list box that keeps a data value beside each
//                item added with uf_additem (`items[k]` belongs to the k-th
//                item), finds, selects and deletes items by that value, and
//                fills any drop-down list from a one-column SELECT read
//                through the dynamic cursor `cursor_base` on the host's
//                `sqlsa` and `sqlca`.  Two left clicks less than 300 ms apart
//                (the platform's Cpu() clock) post `dblclicked`; every mouse
//                move is relayed to the host's tooltip object.
//   ddlb_keyman  an o_ddlb of the handlers of table `handing`, the default
//                handler selected, or only the logged-in user when the
//                host's gs_isuser is "1".
//
// Positions count from 1.  The list is never sorted, so a data value stays
// with the position its item was added at.  Deleting an item shifts the data
// values behind it and shortens `items` by one (only when the list really
// deleted an item, so an item added another way never takes another item's
// value with it); the recorded `curindex` follows the item it names, and
// when that item itself is deleted no item is current (`curindex` 0, `Text`
// "").
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace controls {

class o_ddlb : public ui::DropDownListBox {
public:
    o_ddlb();

    rt::Long curindex = 0;      // position of the current item as last recorded; 0 none
    rt::Array<rt::String> items;  // data values by position

    // Adds the item with its data value; the new position (or the list's
    // failure result, no value stored).
    rt::Integer uf_additem(const rt::String& as_data, const rt::String& as_displaystring);
    // Deletes the item at `curindex`; the number of items left.
    rt::Integer uf_delcuritem();
    // Recomputes `curindex` from the text, then deletes that item.
    rt::Integer uf_delitem();
    // Deletes item `ai_index` and its data value; the number of items left.
    rt::Integer uf_delitem(int ai_index);
    // Position of the first data value equal to `as_item` (both trimmed), 0 none.
    rt::Integer uf_finditem(const rt::String& as_item) const;
    // `curindex` from the control's text (0 for an empty text).
    rt::Long uf_getcurindex();
    // The current item's data value, "" when there is none.
    rt::String uf_getcuritem();
    // The data value at a position, "" outside 1 .. UpperBound(items).
    rt::String uf_getitem(int ai_index) const;
    // Empties the list and the data values (curindex stays).
    void uf_reset();
    // Selects the item of a data value; its position, 0 when none.
    rt::Integer uf_selitem(const rt::String& as_item);

    // Fill `dlist` from a one-column SELECT (display texts only; `items` and
    // `curindex` are never touched).  uf_getlist selects the first item (or
    // empties the text), uf_getinfo puts "全部分类" first and selects it,
    // f_getlist selects nothing.  A statement that fails ends the fill
    // silently with what was fetched.
    void uf_getlist(ui::DropDownListBox& dlist, const rt::String& sql);
    void uf_getinfo(ui::DropDownListBox& dlist, const rt::String& sql);
    void f_getlist(ui::DropDownListBox& dlist, const rt::String& sql);

    std::int32_t lastclicktime() const noexcept { return il_lastclicktime; }

protected:
    rt::EventResult selectionchanged(int index) override;
    rt::EventResult clicked() override;
    rt::EventResult ue_mousemove(std::uint32_t flags, int xpos, int ypos);

private:
    enum class Fill { List, Info, Plain };
    void fill(ui::DropDownListBox& dlist, const rt::String& sql, Fill how);
    std::int32_t il_lastclicktime = 0;
};

class ddlb_keyman : public o_ddlb {
public:
    ddlb_keyman();

protected:
    rt::EventResult constructor() override;
};

}  // namespace controls
