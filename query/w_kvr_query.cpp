#include "query/w_kvr_query.h"

#include <algorithm>
#include <string>

#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/db/literal.h"
#include "platform/db/sql_scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/desktop.h"
#include "query/dw_kvr_query.h"

namespace query {
namespace {

// 宋体 at 9 points, weight 400, GB2312.
void song_9(ui::Font& f) {
    song_10(f);
    f.TextSize = -9;
}

w_kvr_query::Button* button(w_kvr_query::Button* b, int y, int height, int tab, const char* text) {
    place(*b, 2437, y, 343, height);
    b->TabOrder = tab;
    b->Text = text;
    song_9(b->font);
    return b;
}

void editor(ui::DataWindowControl* dw, int y, int height, int tab) {
    place(*dw, 14, y, 2368, height);
    dw->TabOrder = tab;
    dw->set_DataObject("dw_kvr_query");
    dw->LiveScroll = true;
    dw->BorderStyle = 5;
}

// "?" (no value), "!" (no such object) and null: the caller has nothing there.
bool nothing(const rt::String& answer) { return answer.is_null() || answer == "?" || answer == "!"; }

// A value inside a literal of a Modify text enclosed by `quote`.
rt::String modify_literal(const rt::String& v, char quote) {
    return v.is_null() ? v : rt::String(dw::escape_literal(v.str(), quote));
}

}  // namespace

w_kvr_query::w_kvr_query() {
    register_dw_kvr_query();
    type = ui::WindowType::Response;
    Title = "通用查询窗口";
    TitleBar = true;
    ControlMenu = true;
    set_position(23, 424);
    set_size(2857, 1260);
    BackColor = 33089231;

    pb_can = button(add<Button>("pb_can"), 864, 104, 70, "退出(&X)");
    pb_can->Cancel = true;
    pb_ok = button(add<Button>("pb_ok"), 656, 104, 30, "确定(&Q)");
    pb_del = button(add<Button>("pb_del"), 448, 104, 60, "删除(&S)");
    pb_add = button(add<Button>("pb_add"), 60, 112, 20, "添加(&A)");
    st_2 = add<Label>("st_2");
    place(*st_2, 14, 212, 585, 68);
    st_2->Text = "已添加的查询条件↓";
    st_2->TextColor = 255;
    st_2->BackColor = 33089231;
    st_2->FocusRectangle = false;
    song_10(st_2->font);
    dw_3 = add<Lines>("dw_3");
    editor(dw_3, 288, 860, 100);
    dw_3->VScrollBar = true;
    gb_1 = add<ui::GroupBox>("gb_1");
    place(*gb_1, 2400, 316, 407, 724);
    gb_1->Text = "选择操作";
    gb_1->TextColor = ui::colour::WindowText;
    gb_1->BackColor = 33089231;
    song_10(gb_1->font);
    gb_1->font.TextSize = -11;
    dw_2 = add<Editor>("dw_2");
    editor(dw_2, 20, 168, 10);
    dw_2->BringToTop();
    gb_2 = add<ui::GroupBox>("gb_2");
    place(*gb_2, 2400, 0, 411, 204);
    gb_2->TabOrder = 20;
    gb_2->TextColor = ui::colour::WindowBackgroundAlt;
    gb_2->BackColor = 33089231;
    song_9(gb_2->font);

    pb_can->action = [this] { ui::CloseWithReturn(this, ui::Parm("return")); };
    pb_ok->action = [this] { confirm(); };
    pb_del->action = [this] { delete_line(); };
    pb_add->action = [this] { add_line(); };
    pb_add->on("ue_sql", [this] { ue_sql(); });
    on("ue_pst_open", [this] { ue_pst_open(); });
}

// --- opening ------------------------------------------------------------------------

rt::EventResult w_kvr_query::open() {
    idw_data = rt::Ref<ui::DataWindowControl>(
        dynamic_cast<ui::DataWindowControl*>(rt::message().PowerObjectParm.get()));
    wf_set_center(*this);
    dw_2->PostEvent("ue_inital");
    return rt::no_value;
}

void w_kvr_query::wf_set_center(ui::Window& aw_win) { center_on_screen(aw_win); }

w_kvr_query::Editor::Editor() {
    on("ue_inital", [this] { ue_inital(); });
}

rt::EventResult w_kvr_query::Editor::constructor() {
    const rt::Long columns = rt::LongOf(Describe("datawindow.column.count"));
    for (long i = 1; !columns.is_null() && i <= columns.get(); ++i)
        Modify("#" + rt::StringOf(rt::Long(static_cast<std::int32_t>(i))) + ".background.color='16777215'");
    return rt::no_value;
}

rt::EventResult w_kvr_query::Lines::constructor() {
    Modify("datawindow.header.height = 0 column_name.tabsequence = 0 column_compare.tabsequence = 0 "
           "column_result.edit.displayonly = 'yes'");
    return rt::no_value;
}

rt::EventResult w_kvr_query::Label::constructor() {
    if (ui::Window* w = window()) BackColor = w->BackColor;
    return rt::no_value;
}

void w_kvr_query::Editor::ue_inital() {
    w_kvr_query& w = win();
    Reset();
    InsertRow(0);
    SetRedraw(false);
    ClearValues("column_name");
    if (ui::DataWindowControl* data = w.idw_data.get()) {
        const rt::Long columns = rt::LongOf(data->Describe("DataWindow.Column.Count"));
        const long count = columns.is_null() ? 0 : columns.get();
        // The select list, read soundly: its items split at top-level commas
        // only, the list ended by the first top-level FROM in any letter
        // case, DISTINCT or ALL and aliases left out.  Only the answer's own
        // escapes are undone (~" a double quote, ~~ a tilde): the quotes a
        // name needs stay, so that "StockItem"."GName" keeps its letter case
        // on a server that folds unquoted names.
        const std::string select = dw::unescape(data->Describe("DataWindow.Table.Select").str());
        // Its comments as the caller's server reads them (a nested one on
        // PostgreSQL is one comment).
        const dw::Transaction* trans = data->core().transaction();
        const std::vector<db::detail::CommentReading> readings =
            trans ? trans->comment_readings() : std::vector<db::detail::CommentReading>{};
        std::vector<std::string> items =
            db::select_list(select, readings.empty() ? db::detail::CommentReading{} : readings.front());
        for (long i = 1; i <= count && i <= static_cast<long>(items.size()); ++i) {
            const rt::Long index(static_cast<std::int32_t>(i));
            const rt::String number = rt::StringOf(index);
            if (!(data->Describe("#" + number + ".Visible") == "1")) continue;
            const rt::String column = data->Describe("#" + number + ".Name");
            const rt::String header = data->Describe(column + "_t.text");
            const rt::String expression(items[static_cast<std::size_t>(i - 1)]);
            w.is_name_array[index] = column;
            w.is_dbname_array[index] = expression;
            if (!nothing(header)) SetValue("column_name", static_cast<int>(i), header + "\t" + expression);
        }
    }
    SetRedraw(true);
}

// --- choosing an item ------------------------------------------------------------------

rt::EventResult w_kvr_query::Editor::itemchanged(long row, dw::DWObject* dwo, const rt::String& data) {
    SetRedraw(false);
    w_kvr_query& w = win();
    if (dwo && dwo->Name() == "column_name") {
        SetItem(row, "column_result", rt::String(""));
        SetItem(row, "column_compare", rt::String(""));
        SetItem(row, "column_conn", rt::String(""));
        // The previous item's code table goes with it, so that a typed value
        // is not read as one of its display texts.
        ClearValues("column_result");
        ui::DataWindowControl* caller = w.idw_data.get();
        auto describe = [caller](const rt::String& r) { return caller ? caller->Describe(r) : rt::String::null(); };
        const rt::String name = w.wf_get_name(data);
        const rt::String type = rt::Lower(describe(name + ".coltype"));
        w.is_type = type;
        const rt::String sele = describe(name + ".dddw.name");
        if (nothing(sele)) {
            w.wf_setddlb(type, false);
            rt::String values = describe(name + ".values");
            if (nothing(values)) values = "";
            w.wf_seteditmask(type, values);
        } else {
            w.wf_setddlb(type, true);
            w.wf_setdddw(sele, describe(name + ".dddw.DisplayColumn"), describe(name + ".dddw.DataColumn"));
        }
        SetColumn("column_result");
    }
    SetRedraw(true);
    return rt::no_value;
}

rt::EventResult w_kvr_query::Editor::itemerror(long, dw::DWObject*, const rt::String&) { return rt::EventResult(1); }

rt::String w_kvr_query::wf_get_name(const rt::String& as_dbname) const {
    for (std::int64_t i = 1; i <= is_dbname_array.upper_bound(); ++i) {
        const rt::Long index(static_cast<std::int32_t>(i));
        if (is_dbname_array[index] == as_dbname && i <= is_name_array.upper_bound()) return is_name_array[index];
    }
    return rt::String::null();
}

rt::Integer w_kvr_query::wf_setddlb(const rt::String& as_type, const rt::Boolean& ab_dddw) {
    const rt::String kind = rt::Left(as_type, 4);
    const char* items;
    if (kind == "char")
        items = "等于\t=/不等于\t<>/左包含\tllike/右包含\trlike/全包含\tlike";
    else if (kind == "date" || !rt::truth(ab_dddw))
        items = "等于\t=/大于\t>/大于等于\t>=/小于\t</小于等于\t<=/不等于\t<>";
    else
        items = "等于\t=/不等于\t<>";
    const rt::String answer = dw_2->Modify(rt::String("column_compare.values = \"") + items + "\"");
    if (!answer.is_null() && !answer.empty()) return -1;
    dw_2->SetItem(1, "column_compare", rt::String("="));
    return 1;
}

rt::Integer w_kvr_query::wf_seteditmask(const rt::String& as_type, const rt::String& as_ddlb) {
    if (as_ddlb == "") {
        if (rt::Left(as_type, 4) == "date") {
            dw_2->Modify("column_result.editmask.mask= \"####/##/##\"");
        } else {
            dw_2->Modify("column_result.Edit.AutoSelect = yes");
            dw_2->Modify("column_result.edit.limit = 40");
        }
        return 1;
    }
    dw_2->Modify("column_result.ddlb.limit=40");
    dw_2->Modify("column_result.ddlb.autohscroll=yes");
    dw_2->Modify("column_result.ddlb.allowedit=yes ");
    dw_2->Modify("column_result.ddlb.vscrollbar=yes ");
    dw_2->Modify("column_result.ddlb.useasborder=yes");
    dw_2->Modify("column_result.values=\"" + modify_literal(as_ddlb, '"') + "\"");
    dw_2->Modify("column_result.ddlb.ShowList=yes");
    return 1;
}

rt::Integer w_kvr_query::wf_setdddw(const rt::String& as_dddw, const rt::String& as_display, const rt::String& as_data) {
    dw_2->Modify("column_result.dddw.name='" + modify_literal(as_dddw, '\'') + "'");
    dw_2->Modify("column_result.dddw.DisplayColumn ='" + modify_literal(as_display, '\'') + "'");
    dw_2->Modify("column_result.dddw.DataColumn='" + modify_literal(as_data, '\'') + "'");
    dw_2->Modify("column_result.dddw.Autohscroll=yes");
    dw_2->Modify("column_result.dddw.Allowedit=yes ");
    dw_2->Modify("column_result.dddw.VScrollBar=yes");
    dw_2->Modify("column_result.dddw.useasborder=yes");
    dw_2->Modify("column_result.dddw.ShowList=yes");
    dw::DataWindowChild* child = nullptr;
    if (dw_2->GetChild("column_result", child) == rt::Integer(1) && child) {
        if (db::Transaction* sqlca = host::current().sqlca) {
            child->SetTransObject(*sqlca);
            child->Retrieve();
        }
    }
    return 1;
}

// --- adding a line -------------------------------------------------------------------

rt::String w_kvr_query::literal(const rt::String& value) const {
    if (value.is_null()) return value;
    // Written for the connection the condition goes to: the caller's, or
    // the application's that gf_set_query binds.
    if (idw_data.valid())
        if (dw::Transaction* t = idw_data->core().transaction()) return rt::String(t->literal(value.str()));
    if (db::Transaction* sqlca = host::current().sqlca) return db::sql_literal(value, *sqlca);
    return db::sql_literal(value, "", db::BackslashReading::Unknown);
}

rt::String w_kvr_query::date_literal(const rt::String& day, const rt::String& type) const {
    if (day.is_null()) return day;
    const bool with_time = !(rt::Lower(type) == "date");
    if (idw_data.valid())
        if (dw::Transaction* t = idw_data->core().transaction())
            return rt::String(t->date_literal(day.str(), with_time));
    if (db::Transaction* sqlca = host::current().sqlca) return db::sql_date_literal(day, with_time, *sqlca);
    return literal(day);
}

void w_kvr_query::ue_sql() {
    const rt::String& n = is_name;
    const rt::String& o = is_compare;
    const rt::String& v = is_result;
    const rt::String kind = rt::Left(is_type, 4);
    if (kind == "char") {
        // A backslash the user typed is a character to find.  The like of
        // some servers reads it as its escape (PostgreSQL, MySQL), others as
        // itself (SQLite, SQL Server): a value that holds one says its
        // escape, each of its backslashes written twice, so that every
        // server reads it alike.  The trail byte of a GBK character is no
        // backslash.  A % or _ stays the wildcard it was.
        const bool escaped = !v.is_null() && db::detail::holds_backslash(v.str());
        const auto pattern = [&](const rt::String& p) {
            if (!escaped) return literal(p);
            std::string twice;
            const std::string& s = p.str();
            for (std::size_t i = 0; i < s.size();) {
                const std::size_t len = rt::gbk_char_size(s, i);
                twice.append(s, i, len);
                if (len == 1 && s[i] == '\\') twice.push_back('\\');
                i += len;
            }
            return literal(rt::String(twice)) + " escape " + literal(rt::String("\\"));
        };
        if (o == "llike") is_sql = n + " like " + pattern(v + "%") + " ";
        // Ends with: the item's trailing blanks are no part of the text
        // it shows (a char(n) column of a server comes blank-padded, and
        // PostgreSQL's like reads the padding, as other servers' may), so
        // they are cut before the pattern is matched.  rtrim is known to
        // every server the library reads (SQLite, PostgreSQL, SQL Server,
        // MySQL, Informix); a column that holds no blanks at its end finds
        // what it found.
        else if (o == "rlike") is_sql = "rtrim(" + n + ") like " + pattern(rt::String("%") + v) + " ";
        else if (o == "like") is_sql = n + " like " + pattern(rt::String("%") + v + "%") + " ";
        else is_sql = n + " " + o + " " + literal(v) + " ";
    } else if (kind == "date") {
        // The item's type, not its expression, says how the day compares
        // (a column of a derived table, a subquery, a coalesce ...).
        is_sql = n + " " + o + " " + date_literal(v, is_type) + " ";
    } else if (kind.is_null() || kind.empty() || !rt::IsNumber(is_result)) {
        // Only a plain decimal number of a number item stands bare; every
        // other value, also one of an item whose type is unknown, is text.
        is_sql = n + " " + o + " " + literal(v) + " ";
    } else {
        is_sql = n + " " + o + " " + is_result + " ";
    }
}

void w_kvr_query::refuse(const char* text, int column) {
    ui::MessageBox("错误", text, rt::Icon::Exclamation);
    dw_2->SetColumn(column);
    dw_2->SetFocus();
}

void w_kvr_query::add_line() {
    dw_2->AcceptText();
    const long row = 1;  // the editor's one row
    is_name = dw_2->GetItemString(row, "column_name");
    is_compare = dw_2->GetItemString(row, "column_compare");
    is_result = dw_2->GetItemString(row, "column_result");
    is_conn = dw_2->GetItemString(row, "column_conn");
    auto empty = [](const rt::String& s) { return s.is_null() || s.empty(); };
    if (empty(is_name)) return refuse("项目不能为空！", 1);
    if (empty(is_compare)) return refuse("条件不能为空！", 2);
    if (empty(is_result)) return refuse("结果不能为空！", 3);
    if (empty(is_conn)) {
        dw_2->SetItem(row, "column_conn", rt::String("and"));
        is_conn = dw_2->GetItemString(row, "column_conn");
    }
    // An item that names no column of the caller (no select-list entry of
    // its own) has no type to check its value against.
    if (wf_get_name(is_name).is_null()) return refuse("数据类型错误！", 3);
    const rt::String kind = rt::Left(is_type, 4);
    if (kind == "date") {
        // The mask's eight digits yyyymmdd become yyyy/mm/dd; a date typed
        // only in part is no date (its missing digits are never made up).
        const std::string& typed = is_result.str();
        const bool eight_digits =
            typed.size() == 8 && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (eight_digits)
            is_result = rt::Left(is_result, 4) + "/" + rt::Mid(is_result, 5, 2) + "/" + rt::Right(is_result, 2);
        if (!eight_digits || !rt::IsDate(is_result) || rt::Len(is_result) != 10)
            return refuse("时间输入错误！\r\n\r\n输入时间格式为 yyyy/mm/dd ", 3);
    } else if (kind != "char") {
        // Only a plain decimal number stands bare in the SQL text.
        if (!rt::IsNumber(is_result)) return refuse("数据类型错误！", 3);
    }
    pb_add->TriggerEvent("ue_sql");
    // A line is kept whole or not at all.
    if (rt::Len(is_sql).get() > kMaxLineBytes) return refuse("查询条件太长！", 3);

    const long line = dw_3->InsertRow(0).get();
    dw_3->ScrollToRow(line);
    dw_3->SetItem(line, "column_name", dw_2->Describe("evaluate('LookUpDisplay(column_name)',1)"));
    dw_3->SetItem(line, "column_compare", dw_2->Describe("evaluate('LookUpDisplay(column_compare)',1)"));
    dw_3->SetItem(line, "column_result", dw_2->Describe("evaluate('LookUpDisplay(column_result)',1)"));
    dw_3->SetItem(line, "column_conn", dw_2->Describe("evaluate('column_conn',1)"));
    dw_3->SetItem(line, "sql", is_sql);
    dw_2->SetItem(row, "column_result", rt::String(""));
    dw_2->SetItem(row, "column_conn", rt::String(""));
    dw_2->SetColumn(1);
    dw_2->SetFocus();
}

// --- deleting, confirming, cancelling --------------------------------------------------------

void w_kvr_query::delete_line() {
    const rt::Long row = dw_3->GetRow();
    if (row.is_null() || row.get() < 1) return;
    dw_3->DeleteRow(row);
}

void w_kvr_query::confirm() {
    if (dw_3->AcceptText() != rt::Integer(1)) return;
    const long count = dw_3->RowCount().get();
    if (count == 0) {
        ui::CloseWithReturn(this, ui::Parm(""));
        return;
    }
    rt::String text = "";
    for (long r = 1; r <= count; ++r) {
        text += dw_3->GetItemString(r, "sql");
        text += dw_3->GetItemString(r, "column_conn");
        text += " ";
    }
    // The last line's blank, its connector and the blank after it.
    ui::CloseWithReturn(this, ui::Parm(rt::Left(text, rt::Len(text) - 5)));
}

}  // namespace query
