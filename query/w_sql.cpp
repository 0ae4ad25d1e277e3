#include "query/w_sql.h"

#include <algorithm>

#include "host/host.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/desktop.h"

namespace query {
namespace {

// The application's transaction object (a null object reference when the
// host has none).
db::Transaction& sqlca() {
    db::Transaction* t = host::current().sqlca;
    if (!t) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *t;
}

w_sql::Button* button(w_sql::Button* b, int y, int width, int tab, const char* text) {
    place(*b, 37, y, width, 104);
    b->TabOrder = tab;
    b->Text = text;
    song_10(b->font);
    return b;
}

// The host's margin round the grid (0 when it has none).
int margin() {
    const rt::Integer& border = host::current().gi_broderwidth;
    return border.is_null() ? 0 : border.get();
}

void syntax_error(const rt::String& errors) { ui::MessageBox("系统错误信息", "datawindow 语法错误：" + errors); }

}  // namespace

w_sql::w_sql() {
    Title = "数据查询分析器";
    set_size(2309, 1396);
    TitleBar = ControlMenu = MinBox = MaxBox = Resizable = ClientEdge = true;
    BackColor = 33089231;
    Icon = "Form!";

    cb_undo = button(add<Button>("cb_undo"), 152, 375, 30, "[&U] 撤 消");
    mle_1 = add<ui::MultiLineEdit>("mle_1");
    place(*mle_1, 439, 32, 1755, 352);
    mle_1->TabOrder = 10;
    mle_1->set_text("输入验证信息，然后选中执行，即可进行查询操作。");
    mle_1->TextColor = ui::colour::WindowText;
    mle_1->VScrollBar = true;
    mle_1->AutoHScroll = true;
    mle_1->AutoVScroll = true;
    mle_1->TabStop = true;
    mle_1->Border = ui::BorderStyle::Lowered;
    song_10(mle_1->font);
    cb_execute = button(add<Button>("cb_execute"), 272, 375, 40, "[&E] 执 行");
    cb_close = button(add<Button>("cb_close"), 32, 370, 20, "[&C] 关 闭");
    dw_1 = add<Grid>("dw_1");
    place(*dw_1, 27, 408, 2158, 768);
    dw_1->TabOrder = 50;
    dw_1->HScrollBar = dw_1->VScrollBar = dw_1->HSplitScroll = dw_1->LiveScroll = true;
    dw_1->BorderStyle = 5;

    cb_undo->action = [this] { mle_1->Undo(); };
    cb_execute->action = [this] { execute(); };
    cb_close->action = [this] { ui::Close(this); };
}

rt::EventResult w_sql::open() {
    // What the user types arrives in capitals.
    mle_1->textcase = ui::TextCase::Upper;
    dw_1->SetTransObject(sqlca());
    return rt::no_value;
}

rt::EventResult w_sql::resize(int, int, int) {
    // The work space and the host's margin, in int: sizes never go below 0.
    const int w = WorkSpaceWidth(), h = WorkSpaceHeight();
    const int b = margin();
    mle_1->set_width(std::max(0, w - b - 440));
    dw_1->Move(b, 410);
    dw_1->Resize(std::max(0, w - 2 * b), std::max(0, h - 410 - b));
    return rt::no_value;
}

std::pair<int, int> w_sql::minimum_work_space() const {
    // The editor keeps a width (W - b - 440) and the grid a height
    // (H - 410 - b).
    const int b = std::max(0, margin());
    return {b + 441, b + 411};
}

void w_sql::execute() {
    // Only blanks are trimmed: a statement that begins with a line break, a
    // tab or "(" is refused below.
    rt::String statement = rt::Trim(mle_1->SelectedText());
    if (rt::Len(statement) < rt::Long(7)) {
        ui::MessageBox("系统提示", "选中要执行的完整语句，然后再点执行！");
        return;
    }
    ib_onoff = true;
    rt::String head = rt::Left(statement, 6);
    if (head == "SELECT") {
        wf_query(statement, *dw_1);
    } else if (head == "INSERT" || head == "DELETE" || head == "UPDATE") {
        db::Transaction& t = sqlca();
        t.ExecuteImmediate(statement);
        const auto failed = [&t](const rt::String& why) {
            ui::MessageBox("错误信息", "语法错误或数据错误,\n\r错误信息：" + why);
            t.Rollback();
        };
        if (t.SQLCode() == 0 && t.SQLNRows() > 0) {
            // The count is shown only for a change the database has kept: a
            // refused COMMIT is rolled back and reported with its own text.
            const rt::Long rows(t.SQLNRows());
            if (t.Commit() == 0) ui::MessageBox("系统信息", "本次操作影响的行数为：" + rt::StringOf(rows) + "行");
            else failed(t.SQLErrText());
        } else {
            failed(t.SQLErrText());
        }
    } else {
        ui::MessageBox("系统提示", "非法 SQL 语句或被禁止的操作！");
    }
    mle_1->SetFocus();
}

void w_sql::wf_query(const rt::String& s_sql, ui::DataWindowControl& dw_x) {
    db::Transaction& t = sqlca();
    rt::String errors = "";
    rt::String syntax = t.SyntaxFromSQL(s_sql, "style(type=grid)", errors);
    if (rt::Len(errors) > rt::Long(0)) {
        syntax_error(errors);
        return;
    }
    dw_x.Create(syntax, errors);
    if (rt::Len(errors) > rt::Long(0)) {
        syntax_error(errors);
        return;
    }
    dw_x.SetTransObject(t);
    rt::Long rows = dw_x.Retrieve();
    dw_x.Modify("DataWindow.ReadOnly=Yes");
    // A failed retrieval was reported by the grid's own database-error box.
    if (rows.is_null() || rows.get() < 0) return;
    ui::MessageBox("提示信息", "满足条件的记录共 " + rt::StringOf(rows) + " 行");
}

rt::EventResult w_sql::Grid::rowfocuschanged(long) {
    SelectRow(0, false);
    const long row = GetRow().is_null() ? 0 : GetRow().get();
    if (row > 0) SelectRow(row, true);
    return rt::no_value;
}

}  // namespace query
