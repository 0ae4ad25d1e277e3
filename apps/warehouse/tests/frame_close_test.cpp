// The warehouse frame around a sheet that keeps its changes: 文件 > 退出
// and the frame's close box leave the frame, its menu and its status strip
// open with that sheet, and the keys with it; a press on the status strip
// leaves the sheet active.
#include <gtest/gtest.h>

#include <string>

#include "apps/warehouse/frame.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "query/w_sql.h"

namespace {

TEST(WarehouseFrameClose, ASheetThatKeepsItsChangesKeepsTheFrameOpen) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    ui::TestDriver& user = sample.user;
    warehouse::Session session = sample.session(2);
    ASSERT_EQ(session.frame, warehouse::w_main_var.get());
    rt::Ref<warehouse::w_main> frame(warehouse::w_main_var.get());
    ASSERT_TRUE(user.choose_menu(*frame.get(), {"商品(G)", "商品列表(L)"}));
    ASSERT_TRUE(user.choose_menu(*frame.get(), {"工具(T)", "SQL 查询分析器"}));
    rt::Ref<query::w_sql> sql(query::w_sql_var.get());
    ASSERT_TRUE(sql.valid() && warehouse::w_goods_var);
    // The console holds a statement the user keeps.
    bool keep = true;
    int asked = 0;
    sql->on("closequery", [&]() -> rt::EventResult {
        ++asked;
        if (keep) return 1;
        return rt::no_value;
    });
    user.click(*sql->mle_1);
    user.key_down(35, rt::kCtrlFlag);
    user.key_up(35, rt::kCtrlFlag);
    auto keys_reach_console = [&](const std::string& typed) {
        EXPECT_EQ(user.screen().active_window(), sql.get());
        EXPECT_EQ(ui::GetFocus(), sql->mle_1);
        const std::string was = sql->mle_1->Text.str();
        user.type(rt::String(typed));
        EXPECT_EQ(sql->mle_1->Text.str(), was + typed);
    };
    // A press on the status strip: the console stays active.
    user.click(*frame->dw_foot, 200, 40);
    keys_reach_console(" M8");
    // 退出, then the close box: the goods list (asked first) closes, the
    // console refuses, and everything else stays.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "文件 > 退出" : "close box");
        if (how == 0) EXPECT_TRUE(user.choose_menu(*frame.get(), {"文件(F)", "退出(X)"}));
        else user.close_box(*frame.get());
        EXPECT_EQ(asked, how + 1);
        ASSERT_TRUE(frame.valid() && frame->is_open());
        EXPECT_NE(frame->MenuID(), nullptr);
        EXPECT_EQ(frame->dw_foot->RowCount().get(), 1);
        EXPECT_FALSE(warehouse::w_goods_var);
        ASSERT_TRUE(sql.valid() && sql->is_open());
        EXPECT_EQ(sql->ParentWindow(), frame.get());
        keys_reach_console(how == 0 ? "1" : "2");
    }
    ASSERT_TRUE(ui::write_png(ui::render_window(*frame.get()),
                              rt::String::from_utf8(::testing::TempDir() + "warehouse_frame_kept.png")));
    // The menu still opens sheets, and 退出 closes all once the console
    // lets go.
    ASSERT_TRUE(user.choose_menu(*frame.get(), {"商品(G)", "商品列表(L)"}));
    EXPECT_TRUE(warehouse::w_goods_var);
    keep = false;
    EXPECT_TRUE(user.choose_menu(*frame.get(), {"文件(F)", "退出(X)"}));
    EXPECT_FALSE(frame.valid());
    EXPECT_FALSE(sql.valid());
}

}  // namespace
