/*
 * Builds the goods entry window on the grid d_goods_entry and scripts its demo: a chosen set of
 * goods is retrieved, rows are appended with the Down key, and articles are typed field by field
 * with Enter. Each article is then saved to table goods and read back with SelectInto. The helpers
 * act only through the session's scripted user and the window's grid, so entry_demo needs the
 * frame's menu and the session's database ready. For the settings step, the handler for w_dw_set
 * is registered with when_opens before ue_dwset is triggered.
 */
#include "apps/warehouse/entry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "grid/w_dw_set.h"
#include "host/host.h"
#include "platform/runtime/builtins.h"

namespace warehouse {
namespace {

// Six updatable columns of goods with p_id as the key, and one header text per column named
// <column>_t. type_article and click_header read these texts through Describe. The detail columns
// have tab sequences rising in column order, which is the order the focus takes from one field to
// the next.
constexpr const char* kEntrySyntax = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) update=yes key=yes name=p_id dbname="goods.p_id" )
 column=(type=char(60) update=yes name=p_name dbname="goods.p_name" )
 column=(type=long update=yes name=p_qty dbname="goods.p_qty" )
 column=(type=decimal(2) update=yes name=p_price dbname="goods.p_price" )
 column=(type=char(10) update=yes name=p_unit dbname="goods.p_unit" )
 column=(type=date update=yes name=indate dbname="goods.indate" )
 retrieve="SELECT goods.p_id, goods.p_name, goods.p_qty, goods.p_price, goods.p_unit, goods.indate FROM goods ORDER BY goods.p_id"
 update="goods" )
text(band=header alignment="2" text="p_id" x="9" y="8" height="60" width="300" name=p_id_t )
text(band=header alignment="2" text="p_name" x="318" y="8" height="60" width="500" name=p_name_t )
text(band=header alignment="2" text="p_qty" x="827" y="8" height="60" width="200" name=p_qty_t )
text(band=header alignment="2" text="p_price" x="1036" y="8" height="60" width="250" name=p_price_t )
text(band=header alignment="2" text="单位" x="1295" y="8" height="60" width="160" name=p_unit_t )
text(band=header alignment="2" text="入库日期" x="1464" y="8" height="60" width="300" name=indate_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="300" name=p_id )
column(band=detail id=2 tabsequence=20 x="318" y="4" height="68" width="500" name=p_name )
column(band=detail id=3 tabsequence=30 x="827" y="4" height="68" width="200" name=p_qty )
column(band=detail id=4 tabsequence=40 x="1036" y="4" height="68" width="250" format="0.00" name=p_price )
column(band=detail id=5 tabsequence=50 x="1295" y="4" height="68" width="160" name=p_unit )
column(band=detail id=6 tabsequence=60 x="1464" y="4" height="68" width="300" format="yyyy-mm-dd" name=indate )
)SYN";

// The goods the window shows: three old ones and those this demo entered.
constexpr const char* kShown = "goods.p_id IN ('G000001', 'G000002', 'G000003') OR goods.p_id LIKE 'N%'";

// The id of the next article this demo enters: N0001, N0002, ...
std::string next_id(db::Transaction& sqlca) {
    rt::Long n;
    // The number counts ids that already start with N, so two calls with no new N row saved
    // between them return the same id.
    sqlca.SelectInto("SELECT count(*) FROM goods WHERE p_id LIKE 'N%'", {}, {&n});
    std::string digits = std::to_string(n.get() + 1);
    // Pads to four digits: a count of 0 gives "1" and then "N0001", and 12 gives "N0013". From
    // 9999 rows on there is no padding, so 12345 gives "N12346".
    return "N" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The user types an article field by field: in the column where the focus
// rests the value meant for it, then Enter, until the focus comes to a
// column without a value or to one typed already.  The titles of the
// columns typed into, joined by arrows.
std::string type_article(Session& s, common_dw::uo_common_dw& dw,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    std::string path;
    std::vector<std::string> typed;
    for (;;) {
        // The loop follows the focus, not the order of `values`: each pass reads the column where
        // the previous Enter left the focus.
        const std::string col = dw.GetColumnName().str();
        auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == col; });
        // Stops at a column with no value, such as indate for the first article. It also stops at
        // a column already typed, so the loop ends if Enter leaves the focus in place or brings it
        // back.
        if (it == values.end() || std::find(typed.begin(), typed.end(), col) != typed.end()) break;
        typed.push_back(col);
        // For the first article the path reads "p_id → p_name → p_qty → p_price → 单位", from the
        // header texts in the syntax.
        path += (path.empty() ? "" : " → ") + dw.Describe(rt::String(col + "_t.text")).str();
        s.user.type(rt::String(it->second));
        s.user.press(13);
    }
    // Commits what the edit control still holds into the row buffer before the caller saves.
    dw.AcceptText();
    return path;
}

void click_header(ui::TestDriver& user, common_dw::uo_common_dw& dw, const char* text) {
    const rt::Long x = rt::LongOf(dw.Describe(rt::String(std::string(text) + ".x")));
    // 30 units right of the header text's x at y 30 lands inside the header band, which is 76
    // high.
    user.click(dw, static_cast<int>(x.get()) + 30, 30);
}

}  // namespace

void register_goods_entry() { register_object("d_goods_entry", kEntrySyntax); }

w_goods_entry::w_goods_entry() {
    // Runs before set_DataObject below, which names the object this registers.
    register_goods_entry();
    Title = "商品录入";
    set_size(2400, 1200);
    dw_entry = add<common_dw::uo_common_dw>("dw_entry");
    dw_entry->Move(20, 20);
    dw_entry->Resize(2300, 1000);
    dw_entry->set_DataObject("d_goods_entry");
    dw_entry->Tag = "商品";
    on("ue_qx", [] {});
}

void entry_demo(Session& s) {
    s.choose({"商品(G)", "商品录入(E)"});
    w_goods_entry* w = w_goods_entry_var.get();
    common_dw::uo_common_dw& dw = *w->dw_entry;
    // uf_retrieve applies kShown as the condition and returns the row count printed in the
    // caption.
    const long shown = dw.uf_retrieve(kShown).get();
    s.print("打开商品录入窗口，按条件检索出 " + std::to_string(shown) + " 行（编号、品名、数量、单价的表头取自 UserUi）",
            picture(dw, s.rows));
    s.shot(*w, "entry", "商品录入窗口");

    // Down on the last row appends an empty row; a second Down moves into it.
    dw.uf_setfocus(dw.RowCount(), "p_id");
    s.user.press(40);
    s.user.press(40);
    const long row = dw.GetRow().get();
    s.print("在最后一行按向下键：追加一行，再按一次进入新行（第 " + std::to_string(row) + " 行）", picture(dw, s.rows));

    // A new article, field by field: Enter moves on like Tab.
    const std::string id = next_id(s.sqlca);
    // indate has no value here, so typing ends when the focus reaches it.
    type_article(s, dw, {{"p_id", id}, {"p_name", "演示螺栓"}, {"p_qty", "12"}, {"p_price", "3.5"}, {"p_unit", "盒"}});
    s.print("输入新商品 " + id + "：每项后按回车跳到下一项", picture(dw, s.rows));
    s.shot(*w, "entry-typed", "新商品 " + id + " 已输入，尚未保存");

    const bool saved = dw.uf_dwsave().get();
    rt::String stored;
    // `stored` stays null when no row has this id, and the caption then prints （没有）.
    s.sqlca.SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {rt::String(id)}, {&stored});
    s.print(std::string(saved ? "保存成功" : "保存失败") + "，表 goods 中 " + id + " 的品名：" +
                (stored.is_null() ? std::string("（没有）") : stored.str()),
            picture(dw, s.rows));

    click_header(s.user, dw, "p_qty_t");
    s.print("点击“数量”表头：按数量升序", picture(dw, s.rows));

    // The settings window: 单位 hidden, saved (already so after a first run).
    std::string did = "“单位”已隐藏";
    // Hides p_unit only while its colvisible is not "0", so a second run leaves `did` at its
    // already-hidden text. It then presses cb_6, and the next caption reports the layout as saved.
    s.user.when_opens("w_dw_set", [&](ui::Window& win) {
        auto& d = static_cast<grid::w_dw_set&>(win);
        for (long r = 1; r <= d.dw_1->RowCount().get(); ++r)
            if (d.dw_1->GetItemString(r, "colname").str() == "p_unit" && d.dw_1->GetItemString(r, "colvisible").str() != "0") {
                d.dw_1->SetItem(r, "colvisible", rt::String("0"));
                did = "隐藏“单位”";
            }
        s.shot("entry-settings", "表格设置窗口：" + did);
        s.press(*d.cb_6);
    });
    // The event is triggered on the grid directly, not through its right-click menu.
    dw.TriggerEvent("ue_dwset");
    s.returned("w_dw_set");
    s.print("表格设置：" + did + "，保存", picture(dw, s.rows));
    s.shot(*w, "entry-layout-saved", "按保存的布局，按数量排序");

    // Another article, typed with Enter through a new row: the focus passes
    // the hidden column, which keeps nothing.
    dw.uf_setfocus(dw.RowCount(), "p_id");
    s.user.press(40);
    s.user.press(40);
    const std::string id2 = next_id(s.sqlca);
    // p_unit is in the list, but while its column is hidden the focus never stops there. Its value
    // is never typed, and the path shows which columns did take Enter.
    const std::string path = type_article(s, dw,
                                          {{"p_id", id2}, {"p_name", "隐藏演示"}, {"p_qty", "7"}, {"p_price", "1.25"},
                                           {"p_unit", "箱"}, {"indate", "2024-05-01"}});
    s.print("“单位”隐藏后输入新商品 " + id2 + "，回车经过：" + path, picture(dw, s.rows));
    const bool saved2 = dw.uf_dwsave().get();
    rt::String unit2;
    rt::Date indate2;
    // A null unit or date prints as （空）.
    s.sqlca.SelectInto("SELECT p_unit, indate FROM goods WHERE p_id = ?", {rt::String(id2)}, {&unit2, &indate2});
    s.print(std::string(saved2 ? "保存成功" : "保存失败") + "，表 goods 中 " + id2 + " 的单位：" +
                (unit2.is_null() ? std::string("（空）") : unit2.str()) +
                "，入库日期：" + (indate2.is_null() ? std::string("（空）") : rt::StringOf(indate2).str()),
            picture(dw, s.rows));
    // Closes the entry window before the next demo opens its own.
    ui::Close(w);
}

}  // namespace warehouse
