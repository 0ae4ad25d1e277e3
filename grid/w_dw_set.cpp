#include "grid/w_dw_set.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grid/dw_set.h"
#include "host/host.h"
#include "platform/datawindow/model.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"

namespace grid {
namespace {

// The application's transaction object (a null object reference when the
// host has none).
db::Transaction& sqlca() {
    db::Transaction* t = host::current().sqlca;
    if (!t) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *t;
}

const rt::String& gs_userid() { return host::current().gs_userid; }

void place(ui::WindowObject& c, int x, int y, int w, int h) {
    c.Move(x, y);
    c.Resize(w, h);
}

ui::StaticText* hint(ui::StaticText* st, int x, int y, int w, std::int32_t colour, const char* text) {
    place(*st, x, y, w, 64);
    st->Text = text;
    st->TextColor = colour;
    st->BackColor = 33089231;
    st->font.FaceName = "Arial";
    st->font.TextSize = -9;
    st->font.Weight = 400;
    st->FocusRectangle = false;
    return st;
}

w_dw_set::Button* button(w_dw_set::Button* b, int x, int width, int tab, const char* text, const char* picture,
                         const char* tip) {
    b->Move(x, 1392);
    b->set_width(width);
    b->TabOrder = tab;
    b->Text = text;
    b->picname = picture;
    if (tip) b->Tag = tip;
    return b;
}

// A column of the grid as the list shows it: its label (without the blanks
// a header look puts in front of it), x, width and visibility, as the grid
// describes them.
struct GridColumn {
    rt::String name, label, x, width, visible;
};

// The grid's columns that have a non-empty header text, in their numbering.
std::vector<GridColumn> grid_columns(DataWindowControl& grid) {
    std::vector<GridColumn> out;
    rt::Long n = rt::LongOf(grid.Describe("DataWindow.Column.Count"));
    const std::int32_t count = n.is_null() ? 0 : n.get();
    for (std::int32_t i = 1; i <= count; ++i) {
        GridColumn c;
        c.name = grid.Describe(rt::String("#" + std::to_string(i) + ".Name"));
        // A header text of blanks only counts as empty.
        c.label = rt::LeftTrim(grid.Describe(c.name + rt::String("_t.text")));
        c.x = grid.Describe(c.name + rt::String(".X"));
        c.width = grid.Describe(c.name + rt::String(".Width"));
        c.visible = grid.Describe(c.name + rt::String(".visible"));
        if (c.label.is_null() || c.label == rt::String("!") || c.label.empty()) continue;
        out.push_back(c);
    }
    return out;
}

// A width as the list holds it, when it is a whole number of layout units
// the DataWindow takes for a width: digits (blanks around them aside), 0 to
// dw::kMaxLayoutUnits.
std::optional<std::int32_t> whole_width(const rt::String& text) {
    if (text.is_null()) return std::nullopt;
    std::string t = rt::Trim(text).str();
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    t.erase(0, std::min(t.find_first_not_of('0'), t.size() - 1));  // leading zeros
    if (t.size() > 9) return std::nullopt;
    std::int32_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    if (v > dw::kMaxLayoutUnits) return std::nullopt;
    return v;
}

}  // namespace

rt::EventResult w_dw_set::Button::clicked() {
    controls::uo_xpbutton::clicked();  // the button class's own clicked (none)
    if (action) action();
    return rt::no_value;
}

rt::EventResult w_dw_set::ReadButton::clicked() {
    if (action) action();
    return rt::no_value;
}

rt::EventResult w_dw_set::List::constructor() {
    if (db::Transaction* t = host::current().sqlca) SetTransObject(*t);
    return rt::no_value;
}

rt::EventResult w_dw_set::List::clicked(int, int, long row, DwObject*) {
    if (row <= 0) return rt::no_value;
    SelectRow(0, false);
    SelectRow(row, true);
    return rt::no_value;
}

w_dw_set::w_dw_set() {
    register_dw_set();
    type = ui::WindowType::Response;
    Title = "自定义界面";
    ControlMenu = true;
    MinBox = false;
    MaxBox = false;
    Resizable = false;
    Center = true;
    set_size(2290, 1984);
    BackColor = 33089231;
    Icon = "AppIcon!";

    cb_8 = button(add<Button>("cb_8"), 1815, 265, 60, "退出", "ico\\close.ico", nullptr);
    cb_7 = button(add<Button>("cb_7"), 1518, 265, 50, "下移", "ico\\down.ico", "将选中的列下移");
    cb_3 = button(add<Button>("cb_3"), 1225, 265, 50, "上移", "ico\\up.ico", "将选中的列上移");
    cb_5 = button(add<Button>("cb_5"), 763, 443, 40, "从管理员复制", "ico\\copy.ico", "从管理员同步所有窗口设置");
    cb_2 = button(add<Button>("cb_2"), 347, 398, 40, "删除自定义", "ico\\delete.ico", "恢复该窗口的原始值");
    cb_6 = button(add<Button>("cb_6"), 46, 274, 40, "保存", "ico\\save.ico", nullptr);
    st_1 = hint(add<ui::StaticText>("st_1"), 18, 1804, 2181, 255,
                "先将表格顺序，宽度调整好，右键表格设置打开窗口后，列宽及X值会自动生成，保存即可");
    st_6 = hint(add<ui::StaticText>("st_6"), 18, 1732, 2094, 16711680,
                "权限设置大于本自定义设置，如明细表格中数量，单价无权限时，此处设置均不会显示");
    st_5 = hint(add<ui::StaticText>("st_5"), 23, 1672, 1600, 16711680,
                "所有的设置是针对当前的操作员用户，不影响别的用户的界面使用");
    st_4 = hint(add<ui::StaticText>("st_4"), 23, 1608, 1911, 16711680,
                "如果不小心设置错误，请直接点“删除自定义”后直接退出本窗口即可，无须保存");
    st_3 = hint(add<ui::StaticText>("st_3"), 23, 1548, 2066, 16711680,
                "明细表格可以设置列宽和顺序，名称，显示/隐藏。表头只能设置名称或是否显示/隐藏");
    st_2 = add<ui::StaticText>("st_2");
    place(*st_2, 1851, 512, 238, 72);
    st_2->TextColor = 33554432;
    st_2->BackColor = 67108864;
    st_2->set_visible(false);
    cb_1 = add<ReadButton>("cb_1");
    place(*cb_1, 1851, 24, 242, 108);
    cb_1->Text = "读取";
    cb_1->TabOrder = 20;
    cb_1->font.FaceName = "Arial";
    cb_1->font.TextSize = -9;
    cb_1->set_visible(false);
    dw_1 = add<List>("dw_1");
    place(*dw_1, 32, 20, 2176, 1340);
    dw_1->TabOrder = 10;
    dw_1->VScrollBar = true;
    dw_1->LiveScroll = true;
    dw_1->BorderStyle = 5;
    dw_1->set_DataObject("dw_set");

    cb_1->action = [this] { read_columns(); };
    cb_7->action = [this] { move_row(true); };
    cb_3->action = [this] { move_row(false); };
    cb_8->action = [this] { exit(); };
    cb_6->action = [this] { save(); };
    cb_2->action = [this] { delete_layout(); };
    cb_5->action = [this] { copy_from_admin(); };
}

rt::EventResult w_dw_set::open() {
    // Anything but a DataWindow control as the parameter counts as none:
    // the list stays empty and the buttons have nothing to work on.
    is_setdw = rt::Ref<DataWindowControl>(dynamic_cast<DataWindowControl*>(rt::message().PowerObjectParm.get()));
    ls_dataobject = is_setdw.valid() ? is_setdw->DataObject() : rt::String("");
    if (ls_dataobject.empty()) return rt::no_value;
    load_list();
    st_2->Text = ls_dataobject;
    return rt::no_value;
}

void w_dw_set::load_list() {
    if (dw_1->Retrieve({rt::Any(ls_dataobject), rt::Any(gs_userid())}) < rt::Long(1)) {
        cb_1->TriggerEvent("clicked");
        return;
    }
    // The grid's columns that no saved row names (added to its DataWindow
    // object after the layout was saved) follow the saved rows, in the order
    // the grid shows them, so that the operator can place or hide them and a
    // save stores them.
    DataWindowControl* grid = is_setdw.get();
    if (!grid) return;
    std::set<std::string> named;
    for (std::int32_t r = 1; r <= dw_1->RowCount().get(); ++r) {
        rt::String name = dw_1->GetItemString(r, "colname");
        if (!name.is_null()) named.insert(rt::lower_ascii(name.str()));
    }
    std::vector<GridColumn> unnamed;
    const std::vector<GridColumn> columns = grid_columns(*grid);
    for (const GridColumn& c : columns)
        if (!named.count(rt::lower_ascii(c.name.str()))) unnamed.push_back(c);
    // A saved row without a label (the grid's own was too long to store)
    // shows the label the grid shows.
    for (std::int32_t r = 1; r <= dw_1->RowCount().get(); ++r) {
        if (!dw_1->GetItemString(r, "coltext").is_null()) continue;
        const rt::String name = dw_1->GetItemString(r, "colname");
        for (const GridColumn& c : columns)
            if (!name.is_null() && rt::lower_ascii(c.name.str()) == rt::lower_ascii(name.str())) {
                dw_1->SetItem(r, "coltext", c.label);
                break;
            }
    }
    auto place = [](const GridColumn& c) {
        rt::Long x = rt::LongOf(c.x);
        return x.is_null() ? 0 : x.get();
    };
    std::stable_sort(unnamed.begin(), unnamed.end(),
                     [&](const GridColumn& a, const GridColumn& b) { return place(a) < place(b); });
    for (const GridColumn& c : unnamed) append_row(c.name, c.label, c.x, c.width, c.visible);
}

void w_dw_set::read_columns() {
    dw_1->Reset();
    DataWindowControl* grid = is_setdw.get();
    if (!grid) return;
    for (const GridColumn& c : grid_columns(*grid)) append_row(c.name, c.label, c.x, c.width, c.visible);
}

void w_dw_set::append_row(const rt::String& name, const rt::String& label, const rt::String& x,
                          const rt::String& width, const rt::String& visible) {
    rt::Long row = dw_1->InsertRow(0);
    long r = row.is_null() ? -1 : row.get();
    dw_1->SetItem(r, "dwname", ls_dataobject);
    dw_1->SetItem(r, "colname", name);
    dw_1->SetItem(r, "coltext", label);
    dw_1->SetItem(r, "colx", x);
    dw_1->SetItem(r, "colwidth", width);
    dw_1->SetItem(r, "colvisible", visible);
}

void w_dw_set::move_row(bool down) {
    const std::int32_t n = dw_1->RowCount().get();
    if (n <= 0) return;
    std::int32_t m = 0, c = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (dw_1->IsSelected(i).get()) {
            m = i;
            ++c;
        }
    if (c <= 0) {
        ui::MessageBox("提示信息", "请选择要移动的行!");
        return;
    }
    if (c >= 2) {
        ui::MessageBox("提示信息", "只能选择单行移动!");
        return;
    }
    if (down) {
        if (m == n) return;
        dw_1->RowsMove(m + 1, m + 1, Buffer::Primary, *dw_1, m, Buffer::Primary);
    } else {
        if (m == 1) return;
        dw_1->RowsMove(m, m, Buffer::Primary, *dw_1, m - 1, Buffer::Primary);
    }
}

void w_dw_set::exit() { ui::CloseWithReturn(this, "no"); }

bool w_dw_set::widths_in_range() {
    // Row i's x is 20 plus the widths of the rows before it.
    std::int64_t x = 20;
    for (std::int32_t i = 1; i <= dw_1->RowCount().get(); ++i) {
        const bool position = x > dw::kMaxLayoutUnits;
        const std::optional<std::int32_t> width = whole_width(dw_1->GetItemString(i, "colwidth"));
        if (position || !width) {
            const rt::String name = dw_1->GetItemString(i, "colname");
            const std::string row = "第" + std::to_string(i) + "行" +
                                    (name.is_null() || name.empty() ? std::string() : "(" + name.str() + ")");
            const std::string limit = std::to_string(dw::kMaxLayoutUnits);
            ui::MessageBox("提示",
                           rt::String(position ? row + "的列X值超过" + limit + "，请减小它前面各列的列宽度!"
                                               : row + "的列宽度必须是0到" + limit + "之间的整数!"),
                           rt::Icon::Information, rt::Buttons::OK);
            dw_1->ScrollToRow(rt::Long(i));
            dw_1->SetRow(i);
            if (!position) dw_1->SetColumn(rt::String("colwidth"));
            return false;
        }
        x += *width;
    }
    return true;
}

bool w_dw_set::labels_fit(std::vector<std::pair<std::int32_t, rt::String>>& own_labels) {
    // As many bytes as dwset.coltext holds.
    const std::string type = dw_1->Describe("coltext.ColType").str();
    std::size_t limit = 50;
    if (type.size() > 6 && type.compare(0, 5, "char(") == 0) {
        std::size_t n = 0;
        const auto [end, ec] = std::from_chars(type.data() + 5, type.data() + type.size(), n);
        if (ec == std::errc() && end != type.data() + 5 && n > 0) limit = n;
    }
    std::vector<GridColumn> columns;
    if (DataWindowControl* grid = is_setdw.get()) columns = grid_columns(*grid);
    for (std::int32_t i = 1; i <= dw_1->RowCount().get(); ++i) {
        const rt::String label = dw_1->GetItemString(i, "coltext");
        if (label.is_null() || rt::LeftTrim(label).size() <= limit) continue;
        const rt::String name = dw_1->GetItemString(i, "colname");
        // The label the grid's column shows, as read: the operator never
        // typed it, and the column keeps it when none is stored.
        const bool own = !name.is_null() && std::any_of(columns.begin(), columns.end(), [&](const GridColumn& c) {
            return rt::lower_ascii(c.name.str()) == rt::lower_ascii(name.str()) && c.label == rt::LeftTrim(label);
        });
        if (own) {
            own_labels.emplace_back(i, label);
            continue;
        }
        const std::string row =
            "第" + std::to_string(i) + "行" + (name.is_null() || name.empty() ? std::string() : "(" + name.str() + ")");
        ui::MessageBox("提示",
                       rt::String(row + "的列显示名称不能超过" + std::to_string(limit) + "个字节(一个汉字占2个字节)，请缩短它!"),
                       rt::Icon::Information, rt::Buttons::OK);
        dw_1->ScrollToRow(rt::Long(i));
        dw_1->SetRow(i);
        dw_1->SetColumn(rt::String("coltext"));
        dw_1->SetFocus();  // typing goes on in the label
        own_labels.clear();
        return false;
    }
    return true;
}

void w_dw_set::save() {
    dw_1->AcceptText();
    // A position or width the DataWindow would refuse is not stored; the
    // window stays with the operator's edits.
    if (!widths_in_range()) return;
    // A label too long to store is refused, unless it is the grid's own:
    // that is stored as none, and shown again while the window is open.
    std::vector<std::pair<std::int32_t, rt::String>> own_labels;
    if (!labels_fit(own_labels)) return;
    for (const auto& [row, label] : own_labels) dw_1->SetItem(row, "coltext", rt::String::null());
    DataWindowControl* target = is_setdw.get();
    const bool packs = !target || target->Describe("DataWindow.Processing") == rt::String("1");
    for (std::int32_t i = 1; i <= dw_1->RowCount().get(); ++i) {
        // The width as plain digits.
        const rt::String typed = dw_1->GetItemString(i, "colwidth");
        const rt::String width = rt::StringOf(rt::Long(*whole_width(typed)));
        if (typed != width) dw_1->SetItem(i, "colwidth", width);
        rt::Double xh = dw_1->GetItemNumber(i, "c_xh");
        dw_1->SetItem(i, "xh", xh.is_null() ? rt::String::null() : rt::StringOf(rt::Long(static_cast<std::int32_t>(xh.get()))));
        dw_1->SetItem(i, "userid", gs_userid());
        // Labels are stored without leading blanks (a row saved with the
        // header look's blanks loses them here).
        rt::String label = dw_1->GetItemString(i, "coltext");
        if (!label.is_null() && !label.empty() && label.str()[0] == ' ') dw_1->SetItem(i, "coltext", rt::LeftTrim(label));
        // A grid's order is stored as its x: packed from 20 in the order of
        // the list.  A tabular or free-form object keeps each field where it
        // stands (the layout gives it no place), so its x is stored as read.
        if (!packs) continue;
        if (i == 1) {
            dw_1->SetItem(i, "colx", "20");
        } else {
            rt::Long x = rt::LongOf(dw_1->GetItemString(i - 1, "colx")) + rt::LongOf(dw_1->GetItemString(i - 1, "colwidth"));
            dw_1->SetItem(i, "colx", rt::StringOf(x));
        }
    }
    db::Transaction& t = sqlca();
    if (write_layout(t) && t.Commit() == 0) {
        ui::CloseWithReturn(this, "ok");
        return;
    }
    // A refused save keeps the window and the operator's edits; nothing of it
    // stays in the database.
    t.Rollback();
    for (const auto& [row, label] : own_labels) dw_1->SetItem(row, "coltext", label);
    ui::MessageBox("提示", "保存失败！", rt::Icon::Information, rt::Buttons::OK);
}

bool w_dw_set::write_layout(db::Transaction& t) {
    // The lock makes a second client's save wait until this one has ended.
    if (t.lock_table("dwset") != 0) return false;
    if (t.ExecuteSQL("DELETE FROM dwset WHERE dwname = ? AND userid = ?", {ls_dataobject, gs_userid()}) == -1)
        return false;
    // Every row is written anew, each of its columns (rows read from the
    // table included: another client may have changed or removed them).
    const std::int32_t deleted = dw_1->DeletedCount().get();
    if (deleted > 0) dw_1->RowsDiscard(1, deleted, Buffer::Delete);
    for (std::int32_t i = 1; i <= dw_1->RowCount().get(); ++i) {
        dw_1->SetItemStatus(i, 0, Buffer::Primary, dw::RowStatus::New);
        dw_1->SetItemStatus(i, 0, Buffer::Primary, dw::RowStatus::NewModified);
    }
    return dw_1->Update() == rt::Integer(1);
}

void w_dw_set::delete_layout() {
    if (ui::MessageBox("提示!", "确定要还原默认设置吗吗？", rt::Icon::Question, rt::Buttons::YesNo, 2) == rt::Integer(2))
        return;
    db::Transaction& t = sqlca();
    t.ExecuteSQL("DELETE FROM dwset WHERE dwname = ? AND userid = ?", {ls_dataobject, gs_userid()});
    if (t.SQLCode() == 0 && t.Commit() == 0) {
        ui::MessageBox("提示", "删除成功!", rt::Icon::Information, rt::Buttons::OK);
        ui::Close(this);
    } else {
        t.Rollback();
        ui::MessageBox("提示", "删除失败!");
    }
}

void w_dw_set::copy_from_admin() {
    // The copy replaces every operator's layouts: only the administrator may.
    if (gs_userid() != rt::String("admin")) {
        ui::MessageBox("提示", "只有管理员才能从管理员复制设置!");
        return;
    }
    if (host::f_showask("确定将管理员的复制给所有操作员吗？", 2) == rt::Integer(2)) return;
    db::Transaction& t = sqlca();
    // Under the lock, a second copy (or save) waits for this one to end.
    bool failed = t.lock_table("dwset") != 0;
    if (!failed) failed = t.ExecuteSQL("DELETE FROM dwset WHERE userid <> 'admin'") == -1;
    if (!failed) {
        t.ExecuteSQL(
            "INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, colvisible, userid) "
            "SELECT dwset.xh, dwset.dwname, dwset.colname, dwset.coltext, dwset.colx, dwset.colwidth, dwset.colvisible, "
            "t_user.u_id FROM dwset, t_user WHERE dwset.userid = 'admin' AND t_user.u_id <> 'admin'");
        failed = t.SQLCode() != 0;
    }
    if (failed || t.Commit() != 0) {
        t.Rollback();
        host::f_showerror("复制失败");
        return;
    }
    host::f_showinfo("复制成功");
    // The rows in the list may be gone now: read them again, as on opening,
    // so that a later save neither duplicates nor misses rows.
    if (!ls_dataobject.empty()) load_list();
}

}  // namespace grid
