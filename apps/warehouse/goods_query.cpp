#include "apps/warehouse/goods_query.h"

#include <string>

#include "apps/warehouse/goods.h"
#include "platform/runtime/builtins.h"
#include "query/w_kvr_query.h"

namespace warehouse {
namespace {

// The middle of a column of the query window's editor row.
void click_editor(ui::TestDriver& user, ui::DataWindowControl& dw, const char* column) {
    const rt::String c(column);
    const long x = rt::LongOf(dw.Describe(c + ".x")).get(), w = rt::LongOf(dw.Describe(c + ".width")).get();
    user.click(dw, static_cast<int>(x + w / 2), 76 + 34);
}

// The text of a column's header as the grid shows it (the look puts blanks
// in front), which is how the query window and the filter bar list it.
rt::String header(w_goods& w, const char* column) { return w.dw_goods->Describe(rt::String(column) + "_t.text"); }

// One condition line: item, operator, value, then 添加.
void add_line(Session& s, query::w_kvr_query& w, const rt::String& item, const char* op, const char* value) {
    click_editor(s.user, *w.dw_2, "column_name");
    s.user.choose_item(*w.dw_2, item);
    click_editor(s.user, *w.dw_2, "column_compare");
    s.user.choose_item(*w.dw_2, op);
    click_editor(s.user, *w.dw_2, "column_result");
    s.user.type(value);
    s.press(*w.pb_add);
}

std::string rows(w_goods& w) { return std::to_string(w.dw_goods->RowCount().get()) + " 行"; }

}  // namespace

void goods_query_demo(Session& s) {
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods& w = *w_goods_var.get();
    w.shown_rows = s.rows;
    s.user.when_opens("w_kvr_query", [&](ui::Window& win) {
        auto& q = static_cast<query::w_kvr_query&>(win);
        add_line(s, q, header(w, "p_qty"), "大于", "2500");
        add_line(s, q, header(w, "p_name"), "全包含", "螺");
        s.shot("query-window", "通用查询窗口：两行条件");
        s.press(*q.pb_ok);
    });
    s.choose({"工具(T)", "通用查询(Q)…"});
    const std::string condition = rt::message().StringParm.str();  // what the window returned
    s.returned("w_kvr_query");
    s.print("查询：数量 大于 2500，并且 品名 全包含 螺（" + condition + "，" + rows(w) + "）", w.picture());

    common_dw::uo_dw_cx& bar = *w.uo_cx;
    s.user.choose_item(*bar.ddlb_column, header(w, "p_name"));
    s.user.choose_item(*bar.ddlb_compare, "包含");
    s.user.click(*bar.sle_1);
    s.user.type("不锈钢");
    s.user.click(*bar.pb_1);
    s.shot(w, "goods-filtered", "过滤条：品名 包含 不锈钢");
    s.print("过滤：品名 包含 不锈钢（" + w.dw_goods->Describe("DataWindow.Table.Filter").str() + "，" + rows(w) + "）",
            w.picture());

    s.user.click(*bar.st_3);
    s.print("点击“全部”：显示查询出的全部行（" + rows(w) + "）", w.picture());
    ui::Close(&w);
}

}  // namespace warehouse
