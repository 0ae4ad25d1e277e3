/*
 * Lets the user pick and order the sort keys of a caller's DataWindow, then sets them on that
 * DataWindow. open keeps the caller in id_userdw, lists its titled columns in dw_1 and then calls
 * wf_set_sort, which moves the columns of the current criteria into dw_2. Clicking a row records
 * it in ii_droprow and starts a drag; the drop handlers move that row with RowsMove, while a
 * double-click moves a row straight across. apply_sort turns the rows of dw_2 into criteria,
 * applies them to id_userdw and closes the window.
 */
#include "query/w_super_dw_sort.h"

#include <optional>
#include <vector>

#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "query/dw_sort.h"

namespace query {
namespace {

using Buffer = dw::Buffer;

// The values of field_sort; apply_sort writes " A" for kAsc and " D" for any other value.
const rt::String kAsc = "ASC";
const rt::String kDesc = "DESC";

// The full-width colon "：" (one double-byte character).
const rt::String kWideColon = "：";

ui::StaticText* label(ui::StaticText* st, int x, int y, int w, int h, const char* text, std::int32_t colour) {
    place(*st, x, y, w, h);
    st->Text = text;
    st->TextColor = colour;
    st->BackColor = 33089231;
    st->FocusRectangle = false;
    st->set_enabled(false);
    song_10(st->font);
    return st;
}

w_super_dw_sort::Button* button(w_super_dw_sort::Button* b, int y, int tab, const char* text) {
    place(*b, 2290, y, 247, 108);
    b->TabOrder = tab;
    b->Text = text;
    song_10(b->font);
    return b;
}

// Both lists use the same DataObject, so a row moved between them by RowsMove keeps its
// field_chinese, field_english, field_sort and field_id.
void list(ui::DataWindowControl* dw, int x, int width, int tab) {
    place(*dw, x, 244, width, 748);
    dw->TabOrder = tab;
    dw->set_DataObject("dw_sort");
    dw->DragIcon = w_super_dw_sort::kDragIcon;
    dw->VScrollBar = true;
    dw->LiveScroll = true;
    dw->BorderStyle = 5;
}

// A null Long counts as 0, so a null column count lists nothing and a null RowCount appends at row
// 1.
long as_long(const rt::Long& v) { return v.is_null() ? 0 : v.get(); }

}  // namespace

w_super_dw_sort::w_super_dw_sort() {
    register_dw_sort();
    type = ui::WindowType::Response;
    Title = "综合排序";
    ControlMenu = true;
    set_position(827, 436);
    set_size(2674, 1132);
    BackColor = 33089231;

    st_5 = label(add<ui::StaticText>("st_5"), 27, 88, 1623, 64, "2） 上下移动右边框的横条可以调整排序的优先级和排序方式",
                 33554432);
    st_4 = label(add<ui::StaticText>("st_4"), 1888, 180, 137, 52, "升序", 16711680);
    st_3 = label(add<ui::StaticText>("st_3"), 1024, 180, 430, 52, "已经排序的列：", 16711680);
    st_2 = label(add<ui::StaticText>("st_2"), 46, 180, 430, 52, "等待排序的列：", 16711680);
    st_1 = label(add<ui::StaticText>("st_1"), 27, 8, 1682, 64, "1） 将要排序的列从左边方框拖到右边方框，或双击要排序的列",
                 ui::colour::WindowText);
    cb_help = button(add<Button>("cb_help"), 652, 50, "帮助");
    cb_sort = button(add<Button>("cb_sort"), 332, 30, "确定");
    dw_2 = add<Sorted>("dw_2");
    list(dw_2, 1166, 1106, 10);
    cb_exit = button(add<Button>("cb_exit"), 492, 40, "取消");
    dw_1 = add<Available>("dw_1");
    list(dw_1, 18, 1125, 20);
    dw_1->BringToTop();

    cb_sort->action = [this] { apply_sort(); };
    cb_exit->action = [this] { ui::Close(this); };
    on("ue_center", [this] { ue_center(); });
}

// --- opening ------------------------------------------------------------------------

rt::EventResult w_super_dw_sort::Available::constructor() {
    // field_id holds the caller's column number, so sorting on it puts a row that comes back from
    // dw_2 at its original place.
    SetSort("field_id");
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::open() {
    // Anything but a DataWindow control as the parameter counts as none.
    id_userdw = rt::Ref<ui::DataWindowControl>(
        dynamic_cast<ui::DataWindowControl*>(rt::message().PowerObjectParm.get()));
    if (!id_userdw.valid()) {
        ui::Close(this);
        return rt::no_value;
    }
    ui::DataWindowControl& user = *id_userdw;
    // A count that is not a number or is null gives 0, and the loop does not run.
    const long count = as_long(rt::LongOf(user.Describe("DataWindow.Column.Count")));
    for (long i = 1; i <= count; ++i) {
        rt::String name = rt::Trim(user.Describe("#" + rt::StringOf(rt::Long(i)) + ".name"));
        rt::String text = rt::Trim(user.Describe(name + "_t.text"));
        // The marker is destroyed for every column, even one that is skipped below.
        user.Modify("destroy " + name + "_t_zorvsort");
        if (text.is_null() || text == "!") text = rt::Trim(user.Describe(name + ".tag"));
        if (text.is_null() || text == "?") continue;
        // InsertRow(0) appends, so rows follow the caller's column order; e.g. column 2 "dept"
        // with header "部门：" becomes "部门".
        const long row = as_long(dw_1->InsertRow(0));
        // One trailing colon is cut, ASCII or full-width.
        if (rt::Right(text, 1) == ":") text = rt::Left(text, rt::Len(text) - 1);
        else if (rt::Right(text, 2) == kWideColon) text = rt::Left(text, rt::Len(text) - 2);
        dw_1->SetItem(row, "field_chinese", text);
        dw_1->SetItem(row, "field_english", name);
        dw_1->SetItem(row, "field_sort", kAsc);
        dw_1->SetItem(row, "field_id", rt::Long(i));
    }
    user.Modify("destroy l_arrowLine_1");
    user.Modify("destroy l_arrowLine_2");
    user.Modify("destroy l_arrowLine_3");
    // Runs after dw_1 is filled, because wf_set_sort finds each sort column there and moves it
    // out.
    wf_set_sort();
    TriggerEvent("ue_center");
    return rt::no_value;
}

void w_super_dw_sort::wf_set_sort() {
    ls_sort = id_userdw->Describe("DataWindow.Table.Sort");
    if (ls_sort.is_null() || ls_sort.empty() || ls_sort == "?" || ls_sort == "!") return;
    // Read as the DataWindow reads its criteria: "dept D", "dept desc",
    // "dept Asc", "dept" (ascending), several keys, "#3" for the third
    // column.  Criteria it would refuse leave the lists as they are.
    const std::optional<std::vector<dw::SortItem>> keys = dw::sort_items(ls_sort.str());
    if (!keys) return;
    for (const dw::SortItem& key : *keys) {
        rt::String column(key.expression);
        // A "#n" key is replaced by the column's name; if Describe gives none, "#n" stays, nothing
        // in dw_1 matches, and dw_2 gets a row labelled "#n" with no field_id.
        if (key.expression.size() > 1 && key.expression[0] == '#') {
            const rt::String name = rt::Trim(id_userdw->Describe(column + ".name"));
            if (!name.is_null() && !name.empty() && name != "!" && name != "?") column = name;
        }
        const rt::String direction = key.descending ? kDesc : kAsc;
        // Searches every row of dw_1; as_long maps a null result to 0, which counts as not found.
        const long found =
            as_long(dw_1->Find("field_english=" + rt::String(dw::quote(column.str())), 1, dw_1->RowCount()));
        rt::String text = column;
        rt::Double id = rt::Double::null();
        // The row leaves dw_1 so that the column appears in only one list, and its title and id go
        // with it.
        if (found > 0) {
            text = dw_1->GetItemString(found, "field_chinese");
            id = dw_1->GetItemNumber(found, "field_id");
            dw_1->DeleteRow(found);
        }
        const long row = as_long(dw_2->InsertRow(0));
        dw_2->SetItem(row, "field_chinese", text);
        dw_2->SetItem(row, "field_english", column);
        dw_2->SetItem(row, "field_sort", direction);
        if (!id.is_null()) dw_2->SetItem(row, "field_id", id);
    }
}

void w_super_dw_sort::ue_center() { center_on_screen(*this); }

// --- moving columns -------------------------------------------------------------------

void w_super_dw_sort::move_dragged(ui::Control& source, ui::DataWindowControl& target, long before) {
    auto& from = static_cast<ui::DataWindowControl&>(source);
    // ii_droprow was set by the clicked event of the list the drag began in; the callers check
    // that source is dw_1 or dw_2 before this cast.
    from.RowsMove(ii_droprow, ii_droprow, Buffer::Primary, target, before, Buffer::Primary);
}

rt::EventResult w_super_dw_sort::Available::clicked(int, int, long row, dw::DWObject*) {
    if (row > 0) {
        // Kept for the dragdrop event of the list the row is dropped on.
        win().ii_droprow = row;
        Drag(ui::DragMode::Begin);
    }
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Available::doubleclicked(int, int, long row, dw::DWObject*) {
    if (row > 0) {
        ui::DataWindowControl& sorted = *win().dw_2;
        // Appended as the lowest-priority key; e.g. with two sort rows it goes before row 3.
        RowsMove(row, row, Buffer::Primary, sorted, as_long(sorted.RowCount()) + 1, Buffer::Primary);
    }
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Available::dragdrop(ui::Control& source, long, dw::DWObject*) {
    // Only a row of the sort list comes back; it goes to the end, unsorted.
    if (&source == win().dw_2) win().move_dragged(source, *this, as_long(RowCount()) + 1);
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Sorted::clicked(int, int, long row, dw::DWObject* dwo) {
    // A press on the check box toggles the direction instead of dragging.
    if (row > 0 && !(dwo && dwo->Name() == "field_sort")) {
        win().ii_droprow = row;
        Drag(ui::DragMode::Begin);
    }
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Sorted::doubleclicked(int, int, long row, dw::DWObject*) {
    if (row > 0) {
        ui::DataWindowControl& available = *win().dw_1;
        RowsMove(row, row, Buffer::Primary, available, as_long(available.RowCount()) + 1, Buffer::Primary);
        available.Sort();
    }
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Sorted::dragwithin(ui::Control&, long row, dw::DWObject*) {
    // Row 0 means the pointer is past the last row, so the marker goes after it.
    const long target = row > 0 ? row : as_long(RowCount()) + 1;
    if (target > 0) {
        // The top of the target row in the detail area (not 16-bit).
        const long y = as_long(rt::LongOf(Describe("DataWindow.Detail.Height"))) * (target - 1);
        // E.g. detail height 80 and target 3 give y 160, the top of row 3, where the dropped row
        // will go.
        rt::String at = "\"" + rt::StringOf(rt::Long(static_cast<std::int32_t>(y))) + "\"";
        Modify("ln_sort.visible=1 ln_sort.y1=" + at + " ln_sort.y2=" + at);
    }
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Sorted::dragleave(ui::Control&) {
    // Hides the insertion line when the drag leaves without dropping.
    Modify("ln_sort.visible=0");
    return rt::no_value;
}

rt::EventResult w_super_dw_sort::Sorted::dragdrop(ui::Control& source, long row, dw::DWObject*) {
    // A drop from dw_2 itself reorders the keys; a drop from dw_1 adds one. Drops from other
    // controls only hide the line.
    if (&source == win().dw_1 || &source == win().dw_2)
        win().move_dragged(source, *this, row > 0 ? row : as_long(RowCount()) + 1);
    Modify("ln_sort.visible=0");
    return rt::no_value;
}

// --- applying ------------------------------------------------------------------------------

void w_super_dw_sort::apply_sort() {
    // E.g. rows dept ASC and salary DESC build "dept A, salary D"; an empty list builds "".
    const long count = as_long(dw_2->RowCount());
    rt::String criteria = "";
    for (long i = 1; i <= count; ++i) {
        criteria += dw_2->GetItemString(i, "field_english");
        criteria += dw_2->GetItemString(i, "field_sort") == kAsc ? " A" : " D";
        if (i < count) criteria += ", ";
    }
    ui::DataWindowControl& user = *id_userdw;
    // Only a return of 1 counts as accepted; the criteria are then also written, quoted, into
    // DataWindow.Table.Sort so that a later opening of the dialog reads them back.
    if (user.SetSort(criteria) == rt::Integer(1)) {
        user.Sort();
        user.Modify("DataWindow.Table.Sort=" + rt::String(dw::quote(criteria.str())));
    } else {
        ui::MessageBox("", "sort fail");
    }
    // The dialog closes whether or not the sort was applied.
    ui::Close(this);
}

}  // namespace query
