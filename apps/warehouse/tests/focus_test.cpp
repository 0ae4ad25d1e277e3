// The keys and the pointer in the warehouse sample as a user meets them
// with several windows open: typing lands in the window clicked, Enter
// presses only that window's buttons, a closed sheet or dialog hands the
// keys back, a response window blocks the frame and its sheets until it
// closes, and a button that disables itself or a disabled owner leaves the
// keys and the mouse working.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apps/warehouse/entry.h"
#include "apps/warehouse/frame.h"
#include "apps/warehouse/goods.h"
#include "apps/warehouse/tools.h"
#include "apps/warehouse/tests/sample_session.h"
#include "controls/uo_xpbutton.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/win32/spooler.h"
#include "printing/w_dw_print_preview.h"
#include "query/w_kvr_query.h"
#include "query/w_sql.h"
#include "query/w_super_dw_sort.h"

namespace {

// Key codes handed to user.press.
constexpr int kTab = 9, kEnter = 13, kEsc = 27;

// Members are built in declaration order, so sample exists before user and session bind to it, and
// frame reads w_main_var only after session has opened the main window.
struct Focus : ::testing::Test {
    warehouse::test_support::SampleSession sample;
    ui::TestDriver& user = sample.user;
    warehouse::Session session = sample.session(5);
    warehouse::w_main& frame = *warehouse::w_main_var.get();

    // Opens the goods list from the menu only when it is not open, so repeated calls return the
    // same window.
    warehouse::w_goods& goods() {
        if (!warehouse::w_goods_var) user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
        return *warehouse::w_goods_var.get();
    }
    rt::String name_of(const rt::String& id) {
        rt::String name;
        sample.sqlca.SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {id}, {&name});
        return name;
    }
    // A null quantity comes back as -1.
    long qty_of(const rt::String& id) {
        rt::Long qty;
        sample.sqlca.SelectInto("SELECT p_qty FROM goods WHERE p_id = ?", {id}, {&qty});
        return qty.is_null() ? -1 : qty.get();
    }
    // Clicks 30 units right of the header text's x from Describe and 30 down; a non-numeric answer
    // falls back to x = 0.
    void click_header(grid::uo_dwtitlesort& g, const char* column) {
        const rt::Long x = rt::LongOf(g.Describe(rt::String(std::string(column) + "_t.x")));
        user.click(g, (x.is_null() ? 0 : static_cast<int>(x.get())) + 30, 30);
    }
};

TEST_F(Focus, TypingLandsInTheSheetClickedAndItsNeighboursRowIsSavedUnchanged) {
    warehouse::w_goods& list = goods();
    user.choose_menu(frame, {"商品(G)", "商品录入(E)"});
    warehouse::w_goods_entry* entry = warehouse::w_goods_entry_var.get();
    ASSERT_NE(entry, nullptr);
    common_dw::uo_common_dw& dw = *entry->dw_entry;
    ASSERT_GT(dw.Retrieve().get(), 0);
    // The entry stands on a row's 品名.
    dw.uf_setfocus(1, "p_name");
    const rt::String id = dw.GetItemString(1, "p_id");
    const rt::String name = dw.GetItemString(1, "p_name");
    ASSERT_EQ(ui::GetFocus(), &dw);

    // Clicking the list's filter edit must activate the list, so the typed text lands there and
    // not in the entry grid that held the focus.
    user.click(*list.uo_cx->sle_1);
    EXPECT_EQ(user.screen().active_window(), &list);
    user.type("螺栓");
    EXPECT_EQ(list.uo_cx->sle_1->Text.str(), "螺栓");
    // After AcceptText, p_name must still hold the name read before the click, and the save must
    // store it; both sides are trimmed before the comparison.
    dw.AcceptText();
    EXPECT_EQ(dw.GetItemString(1, "p_name").str(), name.str());
    EXPECT_TRUE(dw.uf_dwsave().get());
    const rt::String stored = name_of(id);
    EXPECT_EQ(std::string(rt::trim(stored.str())), std::string(rt::trim(name.str())));
}

TEST_F(Focus, EnterInTheGoodsListBesideThePreviewSpoolsNothing) {
    warehouse::w_goods& list = goods();
    EXPECT_EQ(warehouse::set_goods_printing(*list.dw_goods).str(), "");
    user.choose_menu(frame, {"文件(F)", "打印预览(V)"});
    printing::w_dw_print_preview* preview = printing::w_dw_print_preview_var.get();
    ASSERT_NE(preview, nullptr);
    user.pump();
    // The spooler journal counts print jobs, so one click on cb_print must add exactly one entry,
    // and cb_print keeps the preview's focus.
    const std::size_t before = win32::spooler().journal().size();
    user.click(*preview->cb_print);
    user.pump();
    const std::size_t printed = win32::spooler().journal().size();
    EXPECT_EQ(printed, before + 1);
    EXPECT_EQ(preview->GetFocus(), preview->cb_print);

    user.click(*list.uo_cx->sle_1);
    user.type("螺栓");
    // Enter in the list's edit must not reach the preview's print button: the journal size stays
    // at printed.
    user.press(kEnter);
    user.pump();
    EXPECT_EQ(win32::spooler().journal().size(), printed);
    EXPECT_EQ(list.uo_cx->sle_1->Text.str(), "螺栓");
    ui::Close(preview);
}

TEST_F(Focus, AfterTheSortDialogClosesTheListTakesTyping) {
    warehouse::w_goods& list = goods();
    const struct {
        const char* name;
        std::function<void(query::w_super_dw_sort&)> close;
    } ways[] = {
        {"close box", [&](query::w_super_dw_sort& d) { user.close_box(d); }},
        {"取消", [&](query::w_super_dw_sort& d) { user.click(*d.cb_exit); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Clearing the filter first lets each pass compare the typed text against an empty edit.
        list.uo_cx->sle_1->set_text("");
        user.click(*list.uo_cx->sle_1);
        // The closer runs while the modal sort dialog is up, so choose_menu returns only after the
        // dialog has gone.
        user.when_opens("w_super_dw_sort", [&](ui::Window& w) { way.close(static_cast<query::w_super_dw_sort&>(w)); });
        EXPECT_TRUE(user.choose_menu(frame, {"工具(T)", "综合排序(S)…"}));
        user.pump();
        EXPECT_FALSE(query::w_super_dw_sort_var);
        EXPECT_EQ(user.screen().active_window(), &list);
        user.type("螺栓");
        EXPECT_EQ(list.uo_cx->sle_1->Text.str(), "螺栓");
    }
}

TEST_F(Focus, WhileTheQueryWindowIsUpTheListAndTheFrameTakeNoInput) {
    warehouse::w_goods& list = goods();
    grid::uo_dwtitlesort& g = *list.dw_goods;
    const rt::String sorted = g.Describe("DataWindow.Table.Sort");
    bool ran = false;
    // While the query dialog is modal, the header click leaves the sort unchanged, the menu's 退出
    // and the frame's close box do nothing, and typing leaves the list's edit empty.
    user.when_opens("w_kvr_query", [&](ui::Window& w) {
        ran = true;
        auto& d = static_cast<query::w_kvr_query&>(w);
        click_header(g, "p_name");
        EXPECT_EQ(g.Describe("DataWindow.Table.Sort").str(), sorted.str());
        EXPECT_FALSE(user.choose_menu(frame, {"文件(F)", "退出(X)"}));
        user.close_box(frame);
        user.click(*list.uo_cx->sle_1);
        user.type("螺栓");
        EXPECT_EQ(list.uo_cx->sle_1->Text.str(), "");
        EXPECT_TRUE(warehouse::w_main_var);
        EXPECT_TRUE(warehouse::w_goods_var);
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(user.screen().active_window(), &d);
        // The dialog takes its own keys: Esc leaves it.
        user.press(kEsc);
    });
    EXPECT_TRUE(user.choose_menu(frame, {"工具(T)", "通用查询(Q)…"}));
    user.pump();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(query::w_kvr_query_var);
    // Closed, it gives the input back.
    click_header(g, "p_name");
    EXPECT_NE(g.Describe("DataWindow.Table.Sort").str(), sorted.str());
    EXPECT_TRUE(user.choose_menu(frame, {"文件(F)", "退出(X)"}));
    EXPECT_FALSE(warehouse::w_main_var);
}

TEST_F(Focus, TheConsoleTakesTypingAfterAnotherSheetClosedAndRunsTheUpdateOnce) {
    rt::String id;
    sample.sqlca.SelectInto("SELECT MIN(p_id) FROM goods", {}, {&id});
    const long qty = qty_of(id);
    user.choose_menu(frame, {"工具(T)", "SQL 查询分析器"});
    query::w_sql* c = query::w_sql_var.get();
    ASSERT_NE(c, nullptr);
    const std::string key(rt::trim(id.str()));
    // The key is trimmed so the quoted literal matches p_id exactly.
    const std::string update = "update goods set p_qty = p_qty + 1 where p_id = '" + key + "'";
    warehouse::console_run(user, *c, update.c_str());
    EXPECT_EQ(qty_of(id), qty + 1);

    // The goods list opened from the menu and closed again.
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    ASSERT_TRUE(warehouse::w_goods_var);
    user.close_box(*warehouse::w_goods_var.get());
    // Closing the goods list hands activation back to the console.
    EXPECT_EQ(user.screen().active_window(), c);

    const std::string select = "select p_id, p_qty from goods where p_id = '" + key + "'";
    warehouse::console_run(user, *c, select.c_str());
    // The console shows the select upper-cased, and the quantity is still qty + 1, so running the
    // select did not run the update again.
    EXPECT_EQ(c->mle_1->Text.str(), rt::upper_ascii(select));
    EXPECT_EQ(qty_of(id), qty + 1);
    EXPECT_EQ(c->dw_1->RowCount().get(), 1);
    user.click(*c->cb_close);
}

// A dialog whose skinned 保存 button disables itself once it has saved,
// with 确定 (Enter) and 取消 (Esc).
class w_save : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    controls::uo_xpbutton* cb_save = add<controls::uo_xpbutton>("cb_save");
    ui::CommandButton* cb_ok = add<ui::CommandButton>("cb_ok");
    ui::CommandButton* cb_cancel = add<ui::CommandButton>("cb_cancel");
    // Each click appends its word and ';' in order; 取消 returns the whole string through
    // CloseWithReturn.
    std::string heard;
    w_save() {
        // A response window, so opening it blocks until it closes.
        type = ui::WindowType::Response;
        Title = "保存";
        set_size(1600, 700);
        sle_1->TabOrder = 10;
        cb_save->TabOrder = 20;
        cb_ok->TabOrder = 30;
        cb_cancel->TabOrder = 40;
        // Default makes Enter click 确定, and Cancel makes Esc click 取消.
        cb_ok->Default = true;
        cb_cancel->Cancel = true;
        sle_1->Move(50, 50);
        sle_1->Resize(800, 90);
        // Buttons go 500 apart from x = 50: 保存 at 50, 确定 at 550, 取消 at 1050.
        int x = 50;
        for (ui::CommandButton* b : {static_cast<ui::CommandButton*>(cb_save), cb_ok, cb_cancel}) {
            b->Move(x, 300);
            b->Resize(400, 120);
            x += 500;
        }
        cb_save->Text = "保存";
        cb_ok->Text = "确定";
        cb_cancel->Text = "取消";
        // 保存 disables itself, so the focus has to move on; the test expects it on 确定.
        cb_save->on("clicked", [this] {
            heard += "保存;";
            cb_save->set_enabled(false);
        });
        cb_ok->on("clicked", [this] { heard += "确定;"; });
        cb_cancel->on("clicked", [this] {
            heard += "取消;";
            ui::CloseWithReturn(this, rt::String(heard));
        });
    }
};
ui::WindowVar<w_save> w_save_var;

// Trace: 保存 gives "保存;" and disables itself, with the focus on 确定; Tab moves to 取消, and the next
// Tab wraps to sle_1, passing the disabled 保存; Enter clicks 确定 ("确定;"), and Esc clicks 取消, which
// closes with "保存;确定;取消;".
TEST_F(Focus, AButtonThatDisablesItselfLeavesTabEnterAndEscWorking) {
    user.when_opens("w_save", [&](ui::Window& w) {
        auto& d = static_cast<w_save&>(w);
        session.press(*d.cb_save);  // its click is posted: run it inside the dialog's loop
        EXPECT_FALSE(d.cb_save->Enabled());
        EXPECT_EQ(d.GetFocus(), d.cb_ok);
        user.press(kTab);
        EXPECT_EQ(d.GetFocus(), d.cb_cancel);
        user.press(kTab);
        EXPECT_EQ(d.GetFocus(), d.sle_1);
        user.press(kEnter);
        user.press(kEsc);
    });
    // Blocks until the dialog closes; the string returned by 取消 is then in StringParm.
    ui::OpenWithParm(w_save_var, "", &goods());
    EXPECT_FALSE(w_save_var);
    EXPECT_EQ(rt::message().StringParm.str(), "保存;确定;取消;");
}

// A sheet whose 询问 (Enter) disables the sheet and opens the dialog over
// it, while the pointer rests on its skinned 帮助 button.
class w_asker : public ui::Window {
public:
    ui::SingleLineEdit* sle_1 = add<ui::SingleLineEdit>("sle_1");
    controls::uo_xpbutton* cb_help = add<controls::uo_xpbutton>("cb_help");
    ui::CommandButton* cb_ask = add<ui::CommandButton>("cb_ask");
    rt::String answer;
    w_asker() {
        Title = "询问";
        set_size(2000, 1000);
        sle_1->TabOrder = 10;
        cb_help->TabOrder = 20;
        cb_ask->TabOrder = 30;
        cb_ask->Default = true;
        sle_1->Move(100, 20);
        sle_1->Resize(800, 90);
        cb_help->Move(100, 300);
        cb_help->Resize(400, 120);
        cb_help->Text = "帮助";
        cb_ask->Move(600, 300);
        cb_ask->Resize(400, 120);
        cb_ask->Text = "询问";
        // The sheet disables itself only around the blocking open and enables itself again once
        // the dialog has returned.
        cb_ask->on("clicked", [this] {
            set_enabled(false);
            ui::OpenWithParm(w_save_var, "");
            answer = rt::message().StringParm;
            set_enabled(true);
        });
    }
};
ui::WindowVar<w_asker> w_asker_var;

// Hovering gives cb_help the capture; when the dialog opens the capture is released, clicks reach
// the dialog although its owner is disabled, and after it closes hovering captures again.
TEST_F(Focus, ADialogOverAnOwnerDisabledUnderThePointerTakesClicks) {
    ui::OpenSheet(w_asker_var, &frame);
    w_asker& asker = *w_asker_var.get();
    user.move_to(*asker.cb_help, 50, 50);
    ASSERT_EQ(ui::GetCapture(), asker.cb_help);
    user.when_opens("w_save", [&](ui::Window& w) {
        auto& d = static_cast<w_save&>(w);
        EXPECT_EQ(ui::GetCapture(), nullptr);
        user.move_to(*d.cb_ok, 50, 50);
        user.click(*d.cb_ok);
        user.move_to(*d.cb_cancel, 50, 50);
        user.click(*d.cb_cancel);
    });
    ASSERT_EQ(ui::GetFocus(), asker.sle_1);
    // The focus sits on sle_1, so Enter clicks 询问, the default button.
    user.press(kEnter);  // 询问, the default button
    EXPECT_FALSE(w_save_var);
    // 保存 is never clicked here, so only 确定 and 取消 are recorded.
    EXPECT_EQ(asker.answer.str(), "确定;取消;");
    // The owner takes the pointer again.
    user.move_to(*asker.cb_help, 60, 60);
    EXPECT_EQ(ui::GetCapture(), asker.cb_help);
    ui::Close(&asker);
}

}  // namespace
