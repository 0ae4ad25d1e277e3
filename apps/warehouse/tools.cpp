#include "apps/warehouse/tools.h"

#include "apps/warehouse/frame.h"
#include "platform/runtime/application.h"
#include "query/w_sql.h"
#include "query/w_super_dw_sort.h"

namespace warehouse {

namespace {

// The message boxes shown since `from`, one line each.
std::string boxes_since(ui::TestDriver& user, std::size_t from) {
    std::string out;
    const auto& j = user.journal();
    for (std::size_t i = from; i < j.size(); ++i)
        if (j[i].kind == ui::JournalEntry::Kind::MessageBox) out += "[" + j[i].title.str() + "] " + j[i].text.str() + "\n";
    return out;
}

// The row of the sort dialog's available list that holds a column.
long available_row(query::w_super_dw_sort& s, const char* column) {
    for (long r = 1; r <= s.dw_1->RowCount().get(); ++r)
        if (s.dw_1->GetItemString(r, "field_english").str() == column) return r;
    return 0;
}

}  // namespace

void console_run(ui::TestDriver& user, query::w_sql& c, const char* sql) {
    // The editor's lines go by Home and End; Ctrl with them takes its whole text.
    user.click(*c.mle_1);
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    user.press(46);
    user.type(sql);
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    user.click(*c.cb_execute);
}

void tools_demo(Session& s) {
    ui::TestDriver& user = s.user;
    m_frame& menu = open_frame(s).menu();
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods* w = w_goods_var.get();
    w->shown_rows = s.rows;
    menu.show_servers = [&](const std::string& list) {
        s.print("工具菜单“SQL Server 列表”：ODBC 能找到的服务器",
                list.empty() ? std::string("（没有找到）\n") : list + "\n");
    };

    // The sort dialog: 数量 dragged into the sort list and made descending,
    // 品名 double-clicked after it, OK.
    user.when_opens("w_super_dw_sort", [&](ui::Window& win) {
        auto& d = static_cast<query::w_super_dw_sort&>(win);
        const long qty = available_row(d, "p_qty");
        user.mouse_down(*d.dw_1, 300, static_cast<int>((qty - 1) * 84 + 42));
        user.move_to(*d.dw_2, 300, 42);
        user.mouse_up(d.dw_2->screen_x() + 300, d.dw_2->screen_y() + 42);
        const long name = available_row(d, "p_name");
        user.double_click(*d.dw_1, 300, static_cast<int>((name - 1) * 84 + 42));
        user.click(*d.dw_2, 960, 40);  // 数量's check box: descending
        s.shot("sort-dialog", "综合排序对话框：“数量”拖入排序列表并选降序，双击“品名”");
        user.click(*d.cb_sort);
    });
    s.choose({"工具(T)", "综合排序(S)…"});
    s.returned("w_super_dw_sort");
    s.print("工具菜单“综合排序”：数量降序，品名升序",
            "排序条件：" + w->dw_goods->Describe("DataWindow.Table.Sort").str() + "\n" + w->picture());
    s.shot(*w, "goods-composite-sort", "按数量降序、品名升序");

    // The console: a SELECT into its grid, a change that is committed, a
    // statement it refuses.
    std::size_t mark = user.journal().size();
    s.choose({"工具(T)", "SQL 查询分析器"});
    if (query::w_sql* c = query::w_sql_var.get()) {
        console_run(user, *c, "select p_id, p_name, p_qty from goods where p_qty > 4500");
        s.print("SQL 查询分析器：SELECT（键入的小写字母成为大写）", boxes_since(user, mark) + c->dw_1->core().render_text());
        s.shot("sql-console", "SQL 查询分析器：SELECT 的结果");
        mark = user.journal().size();
        console_run(user, *c, "update goods set p_qty = p_qty where p_qty > 4500");
        s.print("SQL 查询分析器：UPDATE，关闭提示后提交", boxes_since(user, mark));
        mark = user.journal().size();
        console_run(user, *c, "drop table goods");
        s.print("SQL 查询分析器：DROP 被拒绝", boxes_since(user, mark));
        user.click(*c->cb_close);
    }

    s.choose({"工具(T)", "SQL Server 列表"});
    menu.show_servers = nullptr;
    ui::Close(w);
}

}  // namespace warehouse
