// uo_common_dw: the application's standard data-entry DataWindow control.
//
// A business window places it and gives it a DataWindow object before the
// window opens; the constructor then binds it to sqlca, creates the header
// hot-track object (kept for a grid only), draws the "XP" header look, sets
// the generic columns' titles, widths and visibility from table UserUi,
// applies the operator's saved layout from table dwset (posting ue_qx to the
// holder) and builds the tab-order map.
//
//   rows      uf_addone uf_addrow uf_count uf_del uf_delall uf_delrow
//   tests     uf_isempty uf_checkempty uf_isnew uf_ischanged
//   columns   uf_setcolumn uf_gethavetabcols uf_getcolbytab uf_getindexbycol
//   items     uf_getdata uf_converttype uf_calcexpress uf_getdisplaydata
//             uf_setitem uf_replace uf_replace2rowid
//   whole set uf_dwsave uf_filter uf_find uf_genselect uf_retrieve
//             uf_rollbackdata uf_sortdw
//   keys      Enter and Right act as Tab, Left at the start of a field goes
//             back, Up/Down move between rows (grid) or fields (form), Down
//             on the last row of a grid appends a row (enteranykey)
//   grid      header-click sort, saved layout, header looks and hot-track:
//             the shared components of grid/ (grid_behaviours.h)
//
// Hooks (events without behaviour of their own; a placing window defines
// them with on()): about, dwcommand, mousedown, mousemove, ue_aftercolchange,
// ue_beforecolchange (triggered for Tab and a form-style Down),
// ue_itemchanged, ue_key (posted for every key), ue_addnewro.
#pragma once

#include <cstdint>

#include "grid/grid_behaviours.h"
#include "platform/runtime/any.h"
#include "platform/runtime/array.h"

namespace common_dw {

using grid::Buffer;
using grid::DataWindowControl;
using grid::DwObject;

class uo_common_dw : public DataWindowControl,
                     protected grid::HeaderSort,
                     public grid::SavedLayout,
                     public grid::HeaderStyle {
public:
    uo_common_dw();

    // ---- instance variables --------------------------------------------------
    rt::Integer ii_dwstyle = 0;    // 1 form-style presentation, 0 grid and others
    rt::Integer ii_mincolnum = 0;  // first tab position of the key navigation (below 1: 1)
    rt::Integer ii_maxcolnum = 0;  // last tab position (below 1: ii_colcount)
    rt::Boolean ib_autoaddrow = true;  // Down on the last row of a grid appends a row
    rt::Boolean ib_autoskiptonextrow = false;  // no effect
    rt::Boolean ib_allowsort = false;          // no effect
    rt::Boolean ib_autoselect = true;  // an edit-mask field is selected whole when focused
    rt::Boolean ib_showretrieveinfo = false;   // no effect
    rt::Boolean ib_isretrieving = false;  // a retrieval runs
    rt::Boolean ib_cancelretrieve = false;
    rt::Long il_rowcount = 0;     // the row count as last stored by the row functions
    rt::Integer ii_colcount = 0;  // columns of the DataWindow object
    rt::Array<rt::Integer> ii_cols;  // tab position -> column number
    rt::String is_lasterror = "";    // shown under the save-failure message
    using HeaderSort::is_ordercol;   // the column of the last header click
    // is_objectarray and is_style: grid::HeaderStyle.

    // ---- keys and focus --------------------------------------------------------
    rt::EventResult enteranykey(int key, int keyflags);
    void uf_setfocus(const rt::Long& al_row, const rt::String& as_field);
    void uf_selalltext(const rt::Long& al_row, const rt::String& as_column);

    // ---- rows ---------------------------------------------------------------------
    void uf_addone();
    rt::Long uf_addrow(const rt::Long& al_row);
    rt::Long uf_addrow();
    rt::Long uf_count(const rt::String& as_express);
    // Deletes, within the scope ("ALL", "NEXT n", "PREV n", "RECORD n",
    // "SCOPE a,b" / "SCOPE a-b"), the rows where as_where is true (every row of
    // the scope for ""): the rows deleted, 0 without rows, -1 for a scope of
    // no rows.
    rt::Long uf_del(const rt::String& as_where, const rt::String& as_scope);
    rt::Long uf_del(const rt::String& as_where);
    rt::Long uf_del(const rt::Long& al_startrow, const rt::Long& al_endrow);
    rt::Boolean uf_del(const rt::Long& al_row);
    rt::Long uf_del();
    rt::Long uf_delall();
    rt::Long uf_delrow();

    // ---- empty, new and changed ---------------------------------------------------
    rt::Boolean uf_isempty(const rt::Long& al_row, const rt::String& as_field);
    rt::Boolean uf_isempty(const rt::String& as_field);
    rt::Boolean uf_checkempty(const rt::String& as_field, const rt::String& as_fielddescribe);
    rt::Boolean uf_isnew(const rt::Long& al_row);
    rt::Boolean uf_isnew();
    rt::Boolean uf_ischanged();
    rt::Boolean uf_ischanged(const rt::Long& al_row, const rt::String& as_colname);
    rt::Boolean uf_ischanged(const rt::String& as_colname);

    // ---- column properties and tab order ---------------------------------------------
    rt::Boolean uf_setcolumn(const rt::String& as_column, const rt::String& as_property, const rt::Boolean& ab_enable);
    rt::Boolean uf_setcolumn(const rt::String& as_column, const rt::String& as_property, bool ab_enable) {
        return uf_setcolumn(as_column, as_property, rt::Boolean(ab_enable));
    }
    rt::Boolean uf_setcolumn(const rt::String& as_column, const rt::Boolean& ab_enable);
    rt::Boolean uf_setcolumn(const rt::String& as_column, const rt::String& as_property, const rt::Long& al_value);
    rt::Boolean uf_setcolumn(const rt::String& as_column, const rt::String& as_property, const rt::String& as_value);
    rt::Integer uf_gethavetabcols();
    rt::Integer uf_getcolbytab(const rt::Integer& ai_tabindex);
    rt::Integer uf_getindexbycol(const rt::Integer& ai_colnum);

    // ---- typed items -----------------------------------------------------------------
    rt::Any uf_getdata(const rt::Long& al_row, const rt::String& as_field, const rt::Boolean& ab_olddata);
    rt::Any uf_getdata(const rt::Long& al_row, const rt::String& as_field);
    rt::Any uf_getdata(const rt::String& as_field);
    rt::Any uf_converttype(const rt::String& as_value, const rt::String& as_field);
    rt::String uf_calcexpress(const rt::String& as_expression, const rt::Long& al_row);
    rt::String uf_calcexpress(const rt::String& as_expression);
    rt::String uf_getdisplaydata(const rt::Long& al_row, const rt::String& as_col);
    rt::Boolean uf_setitem(const rt::Long& al_row, const rt::String& as_field, const rt::Any& ay_value);
    rt::Boolean uf_setitem(const rt::String& as_field, const rt::Any& ay_value);
    rt::Long uf_replace(const rt::String& as_field, const rt::Any& ay_value, const rt::String& as_where);
    rt::Long uf_replace(const rt::String& as_field, const rt::String& as_value);
    rt::Long uf_replace2rowid(const rt::String& as_field);

    // ---- the whole set ------------------------------------------------------------------
    // Saves every pending change.  With ab_autocommit (the default) it
    // commits on success and rolls sqlca back on failure.  Without, the
    // caller owns the transaction: nothing is committed, and a failed save
    // takes back only its own statements (the work saved before it stays
    // pending), so the caller can mend the rows and save again.  Should the
    // transaction end under the save (the database ended it, or the save's
    // statements could not be taken back alone and it abandoned it), the
    // save rolls it back: the work of every control saved into it is
    // pending again, and the next save, read or statement runs without the
    // caller's Rollback (should the abandoning ROLLBACK fail, sqlca says
    // the work is held back, not stored, and runs no statement until one
    // goes through).  While sqlca stands ended for another reason
    // (ended_text is set) a save writes nothing, sets no savepoint, and
    // fails with that reason; with ab_autocommit it then rolls back, so the
    // next save stores.  A failure shows "对不起，<Tag or 数据>存储失败！"
    // with the reason (the database's error, or why the transaction could
    // not hold the save) and answers false.  The rows stay marked changed
    // until their work is committed.
    rt::Boolean uf_dwsave();
    rt::Boolean uf_dwsave(const rt::Boolean& ab_autocommit);
    rt::Long uf_filter(const rt::String& as_express);
    rt::Long uf_filter(const rt::String& as_express, const rt::Boolean& ab_redraw);
    rt::Long uf_find(const rt::String& as_express);
    // The SELECT with its WHERE clause replaced by as_where (removed when
    // empty); null for a null SELECT, a compound one (UNION, INTERSECT,
    // EXCEPT at its top level) or one that ends inside a comment.
    rt::String uf_genselect(const rt::String& as_sql_select, const rt::String& as_where);
    // Retrieves with the SELECT of uf_genselect: the row count, or -1 with
    // the box "不能设置检索语句: ..." when the SELECT cannot take it.
    rt::Long uf_retrieve(const rt::String& as_where);
    rt::Long uf_retrieve(const rt::String& as_where, const rt::Boolean& ab_autoredraw);
    void uf_rollbackdata();
    void uf_sortdw(const rt::String& as_headername);

    // ---- header looks (grid::HeaderStyle) -------------------------------------------------
    // Counts the pieces of as_source ending in "_t"; the array is received
    // by value, so the caller's stays as it was.
    rt::Integer of_parsetoarray(const rt::String& as_source, const rt::String& as_delimiter,
                                rt::Array<rt::String> as_array);
    void ue_dwset() { open_settings(); }

protected:
    // The platform's events, in the order of the class's table of scripts
    // (the key-down notification is enteranykey).
    rt::EventResult dwnkey(int key, int keyflags) override { return enteranykey(key, keyflags); }
    rt::EventResult dwmousemove(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult timer() override;
    rt::EventResult clicked(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult constructor() override;
    rt::EventResult dberror(long sqldbcode, const rt::String& sqlerrtext, const rt::String& sqlsyntax, Buffer buffer,
                            long row) override;
    rt::EventResult itemerror(long row, DwObject* dwo, const rt::String& data) override { return rt::no_value; }
    rt::EventResult itemfocuschanged(long row, DwObject* dwo) override;
    rt::EventResult losefocus() override;
    rt::EventResult retrieveend(long rowcount) override;
    rt::EventResult retrievestart() override;
    rt::EventResult rowfocuschanged(long currentrow) override;
    rt::EventResult destructor() override;
    std::string header_text_lead(const std::string& header_text) const override {
        return HeaderStyle::header_text_lead(header_text);
    }
    void layout_applied() override { follow_layout(); }

private:
    // Constructor step: titles, widths and show flags of the generic columns
    // from table UserUi.
    void apply_userui();
    // Ends a retrieval (also one that failed): the flag is cleared and redraw on.
    void end_retrieval();
    // The lower-cased type text of a column ("!" for no column).
    std::string coltype(const rt::String& column);
    // An item as a value of its column's type (the current one, or the one
    // it had before it changed); null of that type for a null item.
    rt::Any typed_item(long row, int column, bool original);
    // An item as text for comparing current and original values: String of
    // the value in its full precision, "" for null.
    std::string item_text(long row, const rt::String& column, bool original);
    // A message box titled "错误:" with the stop sign.
    void error_box(const rt::String& text);

    // The database's error text of the last dberror (what uf_dwsave shows
    // of a failed Update).
    rt::String is_saveerror = "";
    // Text-arrow sort state (uf_sortdw).
    rt::String is_oldcol = "";
    rt::String is_oldobj = "";
    rt::String is_oldtext = "";
};

}  // namespace common_dw
