// warehouse: the sample application of the grid controls.  It opens the
// goods window on the sample database (a fresh one in memory unless a file
// is named) for one operator and plays a short session as a scripted user:
// header clicks, the column settings window from the grid's menu, a save,
// and the goods window opened again; after each step it prints the grid.
//
//   warehouse [--db FILE] [--user ID] [--rows N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "apps/warehouse/buttons.h"
#include "apps/warehouse/goods.h"
#include "host/host.h"
#include "grid/w_dw_set.h"
#include "platform/db/sampledb.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"

namespace {

void print(const std::string& title, const std::string& gbk) {
    std::cout << "== " << rt::String(title).to_utf8() << "\n" << rt::String(gbk).to_utf8() << std::flush;
}

// The header text of a column: where to click it.
void click_header(ui::TestDriver& user, grid::uo_dwtitlesort& g, const char* column) {
    std::string h = std::string(column) + "_t";
    int x = static_cast<int>(rt::LongOf(g.Describe(rt::String(h + ".x"))).get());
    user.click(g, x + 30, 30);
}

int usage() {
    std::cerr << "usage: warehouse [--db FILE] [--user ID] [--rows N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, who = "zhangsan";
    int rows = 6;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--db") file = argv[++i];
        else if (a == "--user") who = argv[++i];
        else if (a == "--rows") rows = std::atoi(argv[++i]);
        else return usage();
    }

    rt::Application app;
    ui::TestDriver user;
    db::Transaction sqlca;
    if (file.empty()) {
        sqlca.Database = ":memory:";
        if (sqlca.Connect() != 0 || db::sample::create_schema(sqlca) != 0 || db::sample::fill(sqlca, 40) != 0 ||
            sqlca.Commit() != 0) {
            std::cerr << "warehouse: cannot set up the sample database: " << sqlca.SQLErrText().to_utf8() << "\n";
            return 1;
        }
    } else {
        rt::String err;
        rt::String path = rt::String::from_utf8(file);
        if (db::sample::ensure(path, &err) < 0) {
            std::cerr << "warehouse: " << err.to_utf8() << "\n";
            return 1;
        }
        sqlca.Database = path;
        if (sqlca.Connect() != 0) {
            std::cerr << "warehouse: " << sqlca.SQLErrText().to_utf8() << "\n";
            return 1;
        }
    }
    host::current().sqlca = &sqlca;
    host::current().gs_userid = rt::String::from_utf8(who);

    ui::OpenWithParm(warehouse::w_goods_var, ui::Parm(""));
    warehouse::w_goods* w = warehouse::w_goods_var.get();
    w->shown_rows = rows;
    grid::uo_dwtitlesort& g = *w->dw_goods;
    print("商品窗口 (操作员 " + rt::String::from_utf8(who).str() + ")", w->picture());

    click_header(user, g, "p_name");
    print("点击“品名”：升序", w->picture());
    click_header(user, g, "p_name");
    print("再点“品名”：降序", w->picture());
    click_header(user, g, "p_qty");
    print("点击“数量”：升序", w->picture());

    // The skinned buttons and the search field: hovered, pressed, clicked; pictures in build/pictures.
    auto buttons = warehouse::add_buttons(*w);
    std::cout << "== " << rt::String("按钮与提示").to_utf8() << "\n";
    warehouse::play_buttons(user, *w, buttons, "build/pictures", std::cout);

    // The settings window: hide 内码, move 数量 up to the second place,
    // rename 规格, save.
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        auto& s = static_cast<grid::w_dw_set&>(win);
        auto press = [&](ui::Control& c) {
            user.click(c);
            app.drain();
        };
        auto find = [&](const char* col) {
            for (long r = 1; r <= s.dw_1->RowCount().get(); ++r)
                if (s.dw_1->GetItemString(r, "colname").str() == col) return r;
            return 0L;
        };
        s.dw_1->SetItem(find("p_int"), "colvisible", "0");
        s.dw_1->SetItem(find("p_size"), "coltext", "规格型号");
        for (long r = find("p_qty"); r > 2; --r) {
            user.click(*s.dw_1, 300, 76 + static_cast<int>(r - 1) * 76 + 30);
            press(*s.cb_3);
        }
        press(*s.cb_6);
    });
    user.choose_menu_item("表格设置");
    user.right_click(g, 200, 200);
    print("表格设置：隐藏“内码”，“数量”上移，“规格”改名，保存", w->picture());

    std::string stored;
    db::Cursor c(sqlca, "SELECT xh, colname, coltext, colx, colwidth, colvisible FROM dwset "
                        "WHERE dwname = 'd_goods' AND userid = ? ORDER BY CAST(xh AS INTEGER)");
    c.Open({host::current().gs_userid});
    rt::String v[6];
    while (c.Fetch({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}) == 0) {
        for (int k = 0; k < 6; ++k) stored += (k ? " " : "") + v[k].str();
        stored += "\n";
    }
    c.Close();
    print("表 dwset 中保存的布局", stored);

    ui::Close(w);
    ui::OpenWithParm(warehouse::w_goods_var, ui::Parm(""));
    warehouse::w_goods_var->shown_rows = rows;
    print("重新打开商品窗口", warehouse::w_goods_var->picture());
    ui::Close(warehouse::w_goods_var.get());
    return 0;
}
