// The warehouse sample's frame window: every item of its menu bar opens its
// window (the sheets inside the frame, the dialogs and the print preview
// over it, on the goods list), and 退出 closes the frame with its sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/entry.h"
#include "apps/warehouse/frame.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/ui/driver.h"

namespace {

struct Item {
    std::vector<rt::String> path;
    const char* window;  // the class that opens
    bool sheet;          // inside the frame; else a dialog or popup over it
    bool modal;
};

TEST(WarehouseFrame, EveryItemOfTheMenuOpensItsWindow) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    ui::TestDriver& user = sample.user;
    warehouse::Session session = sample.session(2);
    warehouse::w_main& frame = *warehouse::w_main_var.get();
    ASSERT_EQ(session.frame, &frame);
    EXPECT_EQ(host::current().g_window_mdi.get(), &frame);
    EXPECT_EQ(frame.dw_foot->RowCount().get(), 1);  // the status strip

    const Item items[] = {
        {{"商品(G)", "商品列表(L)"}, "w_goods", true, false},
        {{"商品(G)", "商品录入(E)"}, "w_goods_entry", true, false},
        {{"商品(G)", "商品类别(C)"}, "w_categories", true, false},
        {{"工具(T)", "SQL 查询分析器"}, "w_sql", true, false},
        {{"工具(T)", "日期选择示例"}, "w_example", true, false},
        // On the goods list, which they open when it is not.
        {{"文件(F)", "打印预览(V)"}, "w_dw_print_preview", false, false},
        {{"工具(T)", "通用查询(Q)…"}, "w_kvr_query", false, true},
        {{"工具(T)", "综合排序(S)…"}, "w_super_dw_sort", false, true},
    };
    for (const Item& item : items) {
        const std::string what = item.path[0].str() + ">" + item.path[1].str();
        ASSERT_FALSE(warehouse::w_goods_var) << what;
        rt::Ref<ui::Window> opened;
        bool inside = false;
        auto look = [&](ui::Window& w) {
            opened = rt::Ref<ui::Window>(&w);
            // Its whole frame within the frame's client area.
            inside = w.inside_parent() && w.ParentWindow() == &frame && w.X() >= 0 && w.Y() >= 0 &&
                     w.X() + w.Width() <= frame.WorkSpaceWidth() && w.Y() + w.Height() <= frame.WorkSpaceHeight();
            ui::Close(&w);
        };
        if (item.modal) user.when_opens(item.window, look);
        ASSERT_TRUE(user.choose_menu(frame, item.path)) << what;
        if (!item.modal) {
            ui::Window* w = user.find_window(item.window);
            ASSERT_NE(w, nullptr) << what;
            look(*w);
        }
        EXPECT_TRUE(opened.raw()) << what;
        EXPECT_EQ(inside, item.sheet) << what;
        EXPECT_EQ(warehouse::w_goods_var.get() != nullptr, !item.sheet) << what;
        if (warehouse::w_goods_var) {
            EXPECT_EQ(warehouse::w_goods_var->ParentWindow(), &frame) << what;
            ui::Close(warehouse::w_goods_var.get());
        }
    }

    // 退出 closes the frame and the sheets in it.
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    user.choose_menu(frame, {"商品(G)", "商品录入(E)"});
    rt::Ref<ui::Window> entry(warehouse::w_goods_entry_var.get());
    ASSERT_TRUE(entry.valid());
    EXPECT_TRUE(user.choose_menu(frame, {"文件(F)", "退出(X)"}));
    EXPECT_FALSE(warehouse::w_main_var);
    EXPECT_FALSE(warehouse::w_goods_var);
    EXPECT_FALSE(entry.valid());
    EXPECT_FALSE(host::current().g_window_mdi.valid());
    EXPECT_EQ(user.pending_window_actions(), 0u);
    EXPECT_TRUE(sample.app.system_errors().empty()) << sample.app.system_errors().front().text;
}

}  // namespace
