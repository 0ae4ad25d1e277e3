/*
 * Generates the d_goods grid from the kColumns table and builds the goods window: the grid, a
 * filter bar registered on it after its first retrieve, and a query button. set_goods_printing
 * fixes the grid's print settings. goods_demo opens the window for the operator, sorts by header
 * clicks, and changes the layout in the settings window, answering it through when_opens and
 * queuing the menu choice before the right click. It then prints the rows table dwset holds for
 * d_goods and reopens the window with that layout.
 */
#include "apps/warehouse/goods.h"

#include "grid/w_dw_set.h"
#include "host/host.h"
#include "platform/runtime/builtins.h"
#include "query/gf_set_query.h"

namespace warehouse {
namespace {

// `name` serves as the database column, the control name and, with "_t", the header text's name.
// `width` also places the next column.
struct Column {
    const char* name;
    const char* type;
    const char* title;
    int width;
};
const Column kColumns[] = {
    {"p_id", "char(20)", "编号", 300},       {"p_name", "char(60)", "品名", 640},
    {"p_int", "char(20)", "内码", 320},      {"p_size", "char(30)", "规格", 400},
    {"p_color", "char(20)", "颜色", 250},    {"p_qty", "long", "数量", 250},
    {"p_price", "decimal(2)", "单价", 300},  {"p_total", "decimal(2)", "金额", 350},
    {"p_content", "char(200)", "备注", 600}, {"p_content1", "char(50)", "产地", 300},
    {"p_content2", "char(50)", "供应商", 420},
};

// Header texts and detail columns share x. The first is at 9, width 300; the next at 9 + 300 + 9 =
// 318, width 640; then at 318 + 640 + 9 = 967.
std::string goods_syntax() {
    std::string s =
        "release 9;\n"
        "datawindow(style=grid units=0 color=16777215 )\n"
        "header(height=76 color=\"15780518\" )\n"
        "detail(height=76 )\n"
        "summary(height=0 )\n"
        "footer(height=0 )\n"
        "table(";
    std::string select = "SELECT ";
    bool first = true;
    for (const Column& c : kColumns) {
        s += std::string("column=(type=") + c.type + " update=yes name=" + c.name + " dbname=\"goods." + c.name + "\"" +
             (std::string(c.name) == "p_id" ? " key=yes" : "") + " )\n ";
        select += std::string(first ? "" : ", ") + "goods." + c.name;
        first = false;
    }
    // The table clause lists the columns in kColumns order, so detail id k is kColumns[k - 1],
    // with tab sequence k * 10.
    s += "retrieve=\"" + select + " FROM goods ORDER BY goods.p_id\" update=\"goods\" )\n";
    int x = 9, id = 1;
    for (const Column& c : kColumns) {
        s += std::string("text(band=header alignment=\"2\" text=\"") + c.title +
             "\" border=\"0\" color=\"33554432\" x=\"" + std::to_string(x) + "\" y=\"8\" height=\"60\" width=\"" +
             std::to_string(c.width) + "\" name=" + c.name + "_t background.mode=\"1\" background.color=\"536870912\" )\n";
        s += "column(band=detail id=" + std::to_string(id) + " alignment=\"0\" tabsequence=" + std::to_string(id * 10) +
             " border=\"0\" color=\"33554432\" x=\"" + std::to_string(x) + "\" y=\"4\" height=\"68\" width=\"" +
             std::to_string(c.width) + "\" format=\"[general]\" name=" + c.name + " )\n";
        x += c.width + 9;
        ++id;
    }
    return s;
}

}  // namespace

void register_goods() { register_object("d_goods", goods_syntax()); }

w_goods::w_goods() {
    // Registered before set_DataObject below names d_goods.
    register_goods();
    Title = "商品";
    set_size(4000, 1600);
    dw_goods = add<grid::uo_dwtitlesort>("dw_goods");
    dw_goods->Move(20, 140);  // under the filter bar, above the buttons
    dw_goods->Resize(3900, 1100);
    dw_goods->set_DataObject("d_goods");
    uo_cx = add<common_dw::uo_dw_cx>("uo_cx");
    uo_cx->Move(20, 20);
    cb_query = add<query::ActionButton>("cb_query");
    cb_query->Move(1470, 20);
    cb_query->Resize(250, 100);
    cb_query->Text = "查询";
    cb_query->action = [this] { query::gf_set_query(*dw_goods); };
    // The grid's menu item asks for the settings window; the holder decides.
    on("ue_dwset", [this] { dw_goods->TriggerEvent("ue_dwset"); });
    on("ue_qx", [] {});
}

rt::EventResult w_goods::open() {
    // Retrieves first, then ties the filter bar to the grid.
    dw_goods->Retrieve();
    uo_cx->uf_regdw(*dw_goods);
    return rt::no_value;
}

// Prints as many rows as shown_rows, which the demos set from the session.
std::string w_goods::picture() const { return warehouse::picture(*dw_goods, shown_rows); }

rt::String set_goods_printing(grid::uo_dwtitlesort& grid) {
    // Paper and orientation are named: the printers demo may have left the
    // default printer on a label paper.
    return grid.Modify("datawindow.print.documentname='商品清单' datawindow.print.paper.size=9 "
                       "datawindow.print.orientation=1");
}

// ---------------------------------------------------------------------------
// The demo

namespace {

// Clicks the header text of a column.
void click_header(ui::TestDriver& user, grid::uo_dwtitlesort& g, const char* column) {
    const std::string h = std::string(column) + "_t";
    const rt::Long x = rt::LongOf(g.Describe(rt::String(h + ".x")));
    // A null x, as for an unknown header name, clicks 30 units from the grid's left edge.
    user.click(g, (x.is_null() ? 0 : static_cast<int>(x.get())) + 30, 30);
}

long saved_rows(db::Transaction& sqlca, const rt::String& who) {
    rt::Long n;
    sqlca.SelectInto("SELECT count(*) FROM dwset WHERE dwname = 'd_goods' AND userid = ?", {who}, {&n});
    // Null counts as no saved rows.
    return n.is_null() ? 0 : n.get();
}

// The rows of table dwset for d_goods and the operator, under a heading.
std::string stored_layout(db::Transaction& sqlca, const rt::String& who) {
    const std::size_t widths[] = {6, 12, 12, 7, 7};
    const char* headings[] = {"序号", "字段名", "显示名称", "X", "宽度", "显示"};
    std::string out;
    // The first five headings are padded to their widths; the sixth ends the line.
    for (std::size_t k = 0; k < 6; ++k) out += k < 5 ? pad(headings[k], widths[k]) : std::string(headings[k]) + "\n";
    db::Cursor c(sqlca, "SELECT xh, colname, coltext, colx, colwidth, colvisible FROM dwset "
                        "WHERE dwname = 'd_goods' AND userid = ? ORDER BY CAST(xh AS INTEGER)");
    c.Open({who});
    rt::String v[6];
    // Fetch answers 0 for each row, and any other answer ends the listing.
    while (c.Fetch({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}) == 0) {
        for (std::size_t k = 0; k < 6; ++k) {
            const std::string text = v[k].is_null() ? std::string() : v[k].str();
            // Only colvisible "0" prints 否; null, empty or any other value prints 是.
            out += k < 5 ? pad(text, widths[k]) : (text == "0" ? "否" : "是") + std::string("\n");
        }
    }
    c.Close();
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    // Joins with "，": {"a", "b"} gives "a，b".
    for (const std::string& p : parts) out += (out.empty() ? "" : "，") + p;
    return out;
}

}  // namespace

void goods_demo(Session& s) {
    const rt::String who = host::current().gs_userid;
    // Checked before the window opens, so the caption tells whether the layout shown was a saved
    // one.
    const bool had_layout = saved_rows(s.sqlca, who) > 0;
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods* w = w_goods_var.get();
    w->shown_rows = s.rows;
    grid::uo_dwtitlesort& g = *w->dw_goods;
    s.print("打开商品窗口（操作员 " + who.str() + "）：" + (had_layout ? "按保存的布局" : "没有保存的布局，按设计的布局"),
            w->picture());
    s.shot(*w, "goods", "商品窗口");

    click_header(s.user, g, "p_name");
    s.print("点击“品名”表头：按品名升序", w->picture());
    click_header(s.user, g, "p_name");
    s.print("再点“品名”表头：按品名降序", w->picture());
    click_header(s.user, g, "p_qty");
    s.print("点击“数量”表头：按数量升序", w->picture());
    s.shot(*w, "goods-sorted", "按数量升序：“数量”表头上的箭头");

    // The settings window from the grid's menu: 内码 hidden, 数量 in the
    // second place, 规格 called 规格型号, then saved.  What is already so
    // (a layout saved before) is left as it is.
    std::vector<std::string> did;
    s.user.when_opens("w_dw_set", [&](ui::Window& win) {
        auto& d = static_cast<grid::w_dw_set&>(win);
        auto find = [&](const char* col) {
            for (long r = 1; r <= d.dw_1->RowCount().get(); ++r)
                if (d.dw_1->GetItemString(r, "colname").str() == col) return r;
            // 0 means the column has no row; `item` then gives "".
            return 0L;
        };
        auto item = [&](long r, const char* col) { return r > 0 ? d.dw_1->GetItemString(r, col).str() : std::string(); };
        if (const long r = find("p_int"); r > 0 && item(r, "colvisible") != "0") {
            d.dw_1->SetItem(r, "colvisible", "0");
            did.push_back("隐藏“内码”");
        } else {
            did.push_back("“内码”已隐藏");
        }
        int moves = 0;
        // Each press of cb_3 is taken as moving the clicked row up one. From row 6 the loop clicks
        // rows 6, 5, 4 and 3 (y = 76 + 5 × 76 + 30 = 486 for row 6) and stops at row 2 after four
        // moves.
        for (long r = find("p_qty"); r > 2; --r, ++moves) {
            s.user.click(*d.dw_1, 500, 76 + static_cast<int>(r - 1) * 76 + 30);  // on the name, not the check box
            s.press(*d.cb_3);
        }
        did.push_back(moves > 0 ? "“数量”上移到第 2 列" : "“数量”已在第 2 列");
        if (const long r = find("p_size"); r > 0 && item(r, "coltext") != "规格型号") {
            d.dw_1->SetItem(r, "coltext", "规格型号");
            did.push_back("“规格”改名为“规格型号”");
        } else {
            did.push_back("“规格”已叫“规格型号”");
        }
        s.shot("layout-settings", "表格设置窗口：" + joined(did));
        s.press(*d.cb_6);
    });
    // The answer is queued before the right click that opens the grid's pop-up menu.
    s.user.choose_menu_item("表格设置");
    s.user.right_click(g, 200, 200);
    s.returned("w_dw_set");
    s.print("表格设置：" + joined(did) + "，保存", w->picture());
    s.shot(*w, "goods-layout-saved", "按保存的布局");

    s.print("表 dwset 中保存的布局（操作员 " + who.str() + "）", stored_layout(s.sqlca, who));

    ui::Close(w);
    // Reopened through the menu; the new window is reached through w_goods_var, since `w` refers
    // to the closed one.
    s.choose({"商品(G)", "商品列表(L)"});
    w_goods_var->shown_rows = s.rows;
    s.print("重新打开商品窗口：按保存的布局", w_goods_var->picture());
    ui::Close(w_goods_var.get());
}

}  // namespace warehouse
