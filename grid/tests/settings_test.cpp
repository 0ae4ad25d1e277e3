// The column settings window over the real SQLite dwset, driven by the
// scripted user, and the popup menus that lead to it.
#include <gtest/gtest.h>

#include "grid/menus.h"
#include "grid/tests/settings_fixture.h"
#include "grid/w_dw_set.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"

namespace gridtest {
namespace {

TEST_F(SettingsTest, LayoutRoundTripFromTheGridMenu) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix", &w);
    bool ran = false;
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        ran = true;
        EXPECT_EQ(s.Title.str(), "自定义界面");
        EXPECT_EQ(s.st_2->Text.str(), "d_fix");
        // No saved rows: the grid's columns with a header text, as it shows
        // them, the labels without the blanks of the XP look.
        EXPECT_EQ(rows(s), (Lines{"name:Name:9:400:1", "qty:Qty:418:200:1", "price:Price:627:300:1"}));
        click_list_row(s, 3);
        press(*s.cb_3);  // up
        EXPECT_EQ(rows(s)[1], "price:Price:627:300:1");
        s.dw_1->SetItem(3, "colvisible", "0");
        s.dw_1->SetItem(1, "coltext", "品名");
        press(*s.cb_6);  // save
    });
    user.choose_menu_item("表格设置");
    user.right_click(*g, 100, 200);
    EXPECT_TRUE(ran);
    EXPECT_EQ(w->events, (Lines{"ue_qx", "ue_dwset", "ue_qx"}));
    EXPECT_EQ(rt::message().StringParm.str(), "ok");
    EXPECT_EQ(stored("zhangsan"), (Lines{"1:name:品名:20:400:1", "2:price:Price:420:300:1", "3:qty:Qty:720:200:0"}));
    // The grid applied the new layout when the window closed, each label
    // behind the XP look's two blanks.
    EXPECT_EQ(g->Describe("qty.visible").str(), "0");
    EXPECT_EQ(g->Describe("name_t.text").str(), "  品名");
    EXPECT_EQ(g->Describe("price_t.text").str(), "  Price");
    EXPECT_EQ(g->Describe("price.x").str(), "420");

    // A new grid for the same user shows the layout; another user's does not.
    auto* again = open_grid<grid::uo_dwtitlesort>("d_fix");
    std::string head = again->core().render_text().substr(0, again->core().render_text().find('\n'));
    EXPECT_EQ(head, "  品名 |   Price | code");
    host_->gs_userid = "lisi";
    auto* other = open_grid<grid::uo_dwtitlesort>("d_fix");
    EXPECT_EQ(other->Describe("qty.visible").str(), "1");
    EXPECT_EQ(other->Describe("name_t.text").str(), "  Name");
}

TEST_F(SettingsTest, SavedLabelsStayAsTypedOverThreeSaveAndReopenCycles) {
    // Each cycle: the settings window reads the columns of the grid (which
    // shows the layout saved in the cycle before, until the customisation is
    // deleted), the operator types the label of the first column, saves,
    // and the grid's window is opened again; then "删除自定义".
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix", &w);
    const Lines saved{"1:name:品名:20:400:1", "2:qty:Qty:420:200:1", "3:price:Price:620:300:1"};
    const std::string header = "  品名 |   Qty |   Price | code";
    auto head = [](grid::DataWindowControl& dw) {
        std::string t = dw.core().render_text();
        return t.substr(0, t.find('\n'));
    };
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            // Read from the grid: the designed layout, then the saved one.
            EXPECT_EQ(rows(s)[1], cycle == 1 ? "qty:Qty:418:200:1" : "qty:Qty:420:200:1");
            user.click(*s.dw_1, 900, 76 + 30);  // the label of row 1
            s.dw_1->core().SetText("");
            user.type("品名");
            press(*s.cb_6);
        });
        user.choose_menu_item("表格设置");
        user.right_click(*g, 100, 200);
        EXPECT_EQ(stored("zhangsan"), saved);
        EXPECT_EQ(head(*g), header);

        ui::Close(w.get());
        g = open_grid<grid::uo_dwtitlesort>("d_fix", &w);
        EXPECT_EQ(head(*g), header);

        user.when_opens("w_dw_set", [&](ui::Window& win) {
            user.answer_message_box(1);
            press(*as_set(win).cb_2);
        });
        user.choose_menu_item("表格设置");
        user.right_click(*g, 100, 200);
        EXPECT_EQ(stored("zhangsan"), Lines{});
        EXPECT_EQ(head(*g), header);  // the grid keeps what it showed
    }
}

// Home and End move the caret within the label being edited: what the
// operator types goes into the label he clicked, of a row read from the grid
// or of a saved one, and no other row changes.
TEST_F(SettingsTest, HomeAndEndStayInTheLabelBeingEdited) {
    struct Case {
        const char* what;
        bool saved;
        Lines stored;
    } cases[] = {
        {"rows read from the grid", false,
         {"1:name:Name:20:400:1", "2:qty:YQtyX:420:200:1", "3:price:Price:620:300:1"}},
        {"saved rows", true, {"1:name:品名:20:400:1", "2:qty:Y数量X:420:200:1", "3:price:Price:620:300:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sqlca.ExecuteImmediate(rt::String("DELETE FROM dwset WHERE userid = 'zhangsan'"));  // 100 when none was there
        ASSERT_EQ(sqlca.Commit(), 0);
        if (c.saved) {
            layout_row("zhangsan", "1", "name", "品名", "20", "400", "1");
            layout_row("zhangsan", "2", "qty", "数量", "420", "200", "1");
        }
        rt::Ref<w_host> w;
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            user.click(*s.dw_1, 900, 2 * 76 + 30);  // the label of row 2
            user.press(35);                         // End
            user.type("X");
            user.press(36);  // Home
            user.type("Y");
            EXPECT_EQ(s.dw_1->GetRow().get(), 2);
            press(*s.cb_6);
        });
        g->TriggerEvent("ue_dwset");
        EXPECT_EQ(stored("zhangsan"), c.stored);
        ui::Close(w.get());
    }
}

// A label and a width select their text as the operator enters them: a
// stray key replaces it, and Ctrl+Z or Alt+Backspace brings it back before
// the save, which then stores the layout as it was.
TEST_F(SettingsTest, AStrayKeyInALabelOrAWidthIsTakenBack) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        user.click(*s.dw_1, 900, 2 * 76 + 30);  // the label of row 2, all of it selected
        user.type("q");
        EXPECT_EQ(s.dw_1->GetText().str(), "q");
        user.press('Z', rt::kCtrlFlag);
        EXPECT_EQ(s.dw_1->GetText().str(), "Qty");
        user.press(9);  // x
        user.press(9);  // the width, all of it selected
        EXPECT_EQ(s.dw_1->GetColumnName().str(), "colwidth");
        user.type("9");
        EXPECT_EQ(s.dw_1->GetText().str(), "9");
        user.key_down(18);
        user.press(8);  // Alt+Backspace
        user.key_up(18);
        EXPECT_EQ(s.dw_1->GetText().str(), "200");
        press(*s.cb_6);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(stored("zhangsan"), (Lines{"1:name:Name:20:400:1", "2:qty:Qty:420:200:1", "3:price:Price:620:300:1"}));
    ui::Close(w.get());
}

TEST_F(SettingsTest, ColumnsWithAnEmptyHeaderTextAreNotListed) {
    // Empty, blanks only, and the XP look's blanks in front of an empty text.
    struct Case {
        const char* label;
        bool xp_again;
    } cases[] = {{"", false}, {"   ", false}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("label '") + c.label + "'" + (c.xp_again ? " then XP" : ""));
        auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
        g->Modify(rt::String(std::string("qty_t.text='") + c.label + "'"));
        if (c.xp_again) g->of_setstylexp();
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            EXPECT_EQ(rows(s), (Lines{"name:Name:9:400:1", "price:Price:627:300:1"}));
            press(*s.cb_8);
        });
        g->TriggerEvent("ue_dwset");
    }
}

TEST_F(SettingsTest, RowsStoredWithLeadingBlanksHealOnTheirNextSave) {
    layout_row("zhangsan", "1", "name", "    品名", "20", "400", "1");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.when_opens("w_dw_set", [&](ui::Window& win) { press(*as_set(win).cb_6); });
    g->TriggerEvent("ue_dwset");
    // qty and price, which the layout did not name, are stored after it.
    EXPECT_EQ(stored("zhangsan"), (Lines{"1:name:品名:20:400:1", "2:qty:Qty:420:200:1", "3:price:Price:620:300:1"}));
    EXPECT_EQ(g->Describe("name_t.text").str(), "品名");
}

TEST_F(SettingsTest, SavedRowsAreListedAndUpdated) {
    layout_row("zhangsan", "2", "qty", "数量", "500", "210", "1");
    layout_row("zhangsan", "1", "name", "品名", "20", "380", "1");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        // price, which no saved row names, follows them as the grid shows it.
        EXPECT_EQ(rows(s), (Lines{"name:品名:20:380:1", "qty:数量:500:210:1", "price:Price:610:300:1"}));
        click_list_row(s, 1);
        press(*s.cb_7);  // down
        press(*s.cb_6);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(stored("zhangsan"), (Lines{"1:qty:数量:20:210:1", "2:name:品名:230:380:1", "3:price:Price:610:300:1"}));
    EXPECT_EQ(count_rows("userid = 'zhangsan'"), 3);  // the saved rows not doubled
}

TEST_F(SettingsTest, MoveMessagesExitAndCloseBox) {
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        press(*s.cb_7);
        s.dw_1->SelectRow(1, true);
        s.dw_1->SelectRow(2, true);
        press(*s.cb_3);
        s.dw_1->SelectRow(0, false);
        s.dw_1->SelectRow(3, true);
        press(*s.cb_7);  // the last row: nothing
        s.dw_1->SelectRow(0, false);
        s.dw_1->SelectRow(1, true);
        press(*s.cb_3);  // the first row: nothing
        EXPECT_EQ(rows(s)[0].substr(0, 5), "name:");
        click_list_row(s, 0);  // the header band: no change of selection
        EXPECT_TRUE(s.dw_1->IsSelected(1));
        press(*s.cb_8);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(boxes(), (Lines{"提示信息|请选择要移动的行!", "提示信息|只能选择单行移动!"}));
    EXPECT_EQ(rt::message().StringParm.str(), "no");
    EXPECT_EQ(count_rows("1 = 1"), 11);  // only the administrator's template

    user.when_opens("w_dw_set", [&](ui::Window& win) { ui::Close(&win); });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(rt::message().StringParm.str(), "");
}

TEST_F(SettingsTest, DeleteCustomisation) {
    layout_row("zhangsan", "1", "name", "品名", "20", "380", "0");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    EXPECT_EQ(g->Describe("name.visible").str(), "0");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        user.answer_message_box(2);  // No
        press(*s.cb_2);
        EXPECT_TRUE(s.is_open());
        user.answer_message_box(1);  // Yes
        press(*s.cb_2);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(boxes(), (Lines{"提示!|确定要还原默认设置吗吗？", "提示!|确定要还原默认设置吗吗？", "提示|删除成功!"}));
    EXPECT_EQ(stored("zhangsan"), Lines{});
    EXPECT_EQ(rt::message().StringParm.str(), "");
    // Nothing saved any more: the grid keeps what it showed.
    EXPECT_EQ(g->Describe("name.visible").str(), "0");

    // Deleting a layout that does not exist fails and keeps the window.
    user.journal().clear();
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        user.answer_message_box(1);
        press(*s.cb_2);
        EXPECT_TRUE(s.is_open());
        press(*s.cb_8);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(boxes(), (Lines{"提示!|确定要还原默认设置吗吗？", "提示|删除失败!"}));
}

TEST_F(SettingsTest, CopyFromTheAdministrator) {
    layout_row("zhangsan", "1", "name", "品名", "20", "380", "1");
    layout_row("nobody", "1", "name", "x", "20", "380", "1");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    // Only the administrator may copy.
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        press(*as_set(win).cb_5);
        press(*as_set(win).cb_8);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(boxes(), (Lines{"提示|只有管理员才能从管理员复制设置!"}));
    EXPECT_EQ(count_rows("userid = 'zhangsan'"), 1);

    user.journal().clear();
    host_->gs_userid = "admin";
    layout_row("admin", "1", "qty", "数量", "20", "210", "1");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        // The grid's columns that the layout does not name follow its row.
        const Lines listed{"qty:数量:20:210:1", "name:品名:20:380:1", "price:Price:600:300:1"};
        EXPECT_EQ(rows(s), listed);
        s.dw_1->SetItem(1, "coltext", "edited");
        user.answer_message_box(1);  // the question: yes
        press(*s.cb_5);
        EXPECT_TRUE(s.is_open());
        // The list is read again after the copy.
        EXPECT_EQ(rows(s), listed);
        press(*s.cb_6);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(boxes(), (Lines{"询问|确定将管理员的复制给所有操作员吗？", "提示|复制成功"}));
    for (const char* who : {"zhangsan", "lisi", "wangwu", "zhaoliu"}) {
        EXPECT_EQ(stored(who), Lines{"1:qty:数量:20:210:1"}) << who;
        EXPECT_EQ(count_rows((std::string("userid = '") + who + "' AND dwname = 'd_goods'").c_str()), 11) << who;
    }
    EXPECT_EQ(count_rows("userid = 'nobody'"), 0);
    // Saved once, not doubled.
    EXPECT_EQ(stored("admin"), (Lines{"1:qty:数量:20:210:1", "2:name:品名:230:380:1", "3:price:Price:610:300:1"}));
}

TEST_F(SettingsTest, CopyWithoutAdministratorRowsChangesNothing) {
    sqlca.ExecuteSQL("DELETE FROM dwset");
    sqlca.Commit();
    layout_row("lisi", "1", "name", "品名", "20", "380", "1");
    host_->gs_userid = "admin";
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    host_->ask = [](const rt::String&) { return rt::Integer::null(); };
    std::vector<std::string> errors;
    host_->error = [&](const rt::String& t) { errors.push_back(t.str()); };
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        press(*as_set(win).cb_5);
        press(*as_set(win).cb_8);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(errors, Lines{"复制失败"});
    EXPECT_EQ(stored("lisi"), Lines{"1:name:品名:20:380:1"});
}

TEST_F(SettingsTest, AFailedDeleteStopsTheCopyRollsBackAndReports) {
    if (db::testdb::on_server()) GTEST_SKIP() << "an SQLite trigger refuses the delete";
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TRIGGER no_delete BEFORE DELETE ON dwset WHEN OLD.userid = 'lisi' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    sqlca.Commit();
    layout_row("admin", "1", "qty", "数量", "20", "210", "1");
    layout_row("lisi", "1", "name", "品名", "20", "380", "1");
    const long before = count_rows("1 = 1");
    host_->gs_userid = "admin";
    host_->ask = [](const rt::String&) { return rt::Integer(1); };
    std::vector<std::string> errors;
    host_->error = [&](const rt::String& t) { errors.push_back(t.str()); };
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        press(*s.cb_5);
        EXPECT_FALSE(sqlca.InTransaction());  // rolled back
        EXPECT_TRUE(s.is_open());
        press(*s.cb_8);
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(errors, Lines{"复制失败"});
    // Nothing was copied: every operator keeps what they had.
    EXPECT_EQ(count_rows("1 = 1"), before);
    EXPECT_EQ(stored("lisi"), Lines{"1:name:品名:20:380:1"});
    EXPECT_EQ(stored("zhangsan"), Lines{});
}

TEST_F(SettingsTest, ARefusedSaveKeepsTheWindowAndTheEdits) {
    if (db::testdb::on_server()) GTEST_SKIP() << "an SQLite trigger refuses the save";
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TRIGGER no_save BEFORE INSERT ON dwset WHEN NEW.userid = 'wangwu' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    sqlca.Commit();
    host_->gs_userid = "wangwu";
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        s.dw_1->SetItem(1, "coltext", "mine");
        press(*s.cb_6);
        EXPECT_TRUE(s.is_open());
        EXPECT_EQ(rows(s)[0].substr(0, 10), "name:mine:");
        EXPECT_FALSE(sqlca.InTransaction());  // rolled back
        press(*s.cb_8);
    });
    g->TriggerEvent("ue_dwset");
    Lines b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back(), "提示|保存失败！");
    EXPECT_EQ(stored("wangwu"), Lines{});
}

// The operator types into 列宽度 of the second row (qty) and saves.  A width
// that is no whole number from 0 to 32767, or one that would put a later
// column's X beyond 32767, is refused naming the row: the window stays with
// the edits as typed and nothing is stored.
TEST_F(SettingsTest, AWidthOrPositionOutOfRangeIsRefusedNamingTheRow) {
    const std::string bad_width = "提示|第2行(qty)的列宽度必须是0到32767之间的整数!";
    struct Case {
        const char* typed;
        std::string box;     // "" when the save goes through
        Lines stored;        // qty's and price's stored rows then
    } cases[] = {
        {"abc", bad_width, {}},
        {"12.5", bad_width, {}},
        {"", bad_width, {}},
        {"99999999999", bad_width, {}},
        {"-5", bad_width, {}},
        {"32768", bad_width, {}},
        {"1e3", bad_width, {}},
        {"32400", "提示|第3行(price)的列X值超过32767，请减小它前面各列的列宽度!", {}},
        {"32347", "", {"2:qty:Qty:420:32347:1", "3:price:Price:32767:300:1"}},
        {"0", "", {"2:qty:Qty:420:0:1", "3:price:Price:420:300:1"}},
        {" 000000000000250 ", "", {"2:qty:Qty:420:250:1", "3:price:Price:670:300:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("width '") + c.typed + "'");
        sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid = 'zhangsan'");
        sqlca.Commit();
        user.journal().clear();
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            user.click(*s.dw_1, 1800, 2 * 76 + 30);  // 列宽度 of row 2
            for (int i = 0; i < 8; ++i) {
                user.press(46);  // Delete
                user.press(8);   // Backspace
            }
            user.type(c.typed);
            press(*s.cb_6);
            if (c.box.empty()) return;
            EXPECT_TRUE(s.is_open());
            EXPECT_EQ(rows(s), (Lines{"name:Name:9:400:1", std::string("qty:Qty:418:") + c.typed + ":1",
                                      "price:Price:627:300:1"}));
            EXPECT_FALSE(sqlca.InTransaction());
            press(*s.cb_8);
        });
        g->TriggerEvent("ue_dwset");
        if (c.box.empty()) {
            EXPECT_EQ(boxes(), Lines{});
            const Lines saved = stored("zhangsan");
            ASSERT_EQ(saved.size(), 3u);
            EXPECT_EQ(Lines(saved.begin() + 1, saved.end()), c.stored);
        } else {
            EXPECT_EQ(boxes(), Lines{c.box});
            EXPECT_EQ(stored("zhangsan"), Lines{});
        }
        // Whatever happened, the grid shows every column.
        for (const char* col : {"name", "qty", "price"})
            EXPECT_EQ(g->Describe(rt::String(std::string(col) + ".visible")).str(), "1") << col;
    }
}

// The grid's object gained memo and a hidden extra after zhangsan saved his
// layout: the window lists them after the saved rows, as the grid shows
// them, and a save stores them where the operator put them.
TEST_F(SettingsTest, AColumnTheSavedLayoutDoesNotNameIsListedAfterItsRows) {
    layout_row("zhangsan", "1", "name", "品名", "20", "400", "1", "d_fix_new");
    layout_row("zhangsan", "2", "qty", "数量", "420", "200", "0", "d_fix_new");
    layout_row("zhangsan", "3", "price", "单价", "420", "300", "1", "d_fix_new");
    layout_row("zhangsan", "4", "gone", "已删", "720", "100", "1", "d_fix_new");  // a column dropped since
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix_new");
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        EXPECT_EQ(rows(s), (Lines{"name:品名:20:400:1", "qty:数量:420:200:0", "price:单价:420:300:1", "gone:已删:720:100:1",
                                  "memo:Memo:720:250:1", "extra:Extra:970:200:0"}));
        gfx::Surface pic = ui::render_window(s);
        std::string err;
        EXPECT_TRUE(pic.write_png(::testing::TempDir() + "w_dw_set_new_columns.png", &err)) << err;
        click_list_row(s, 5);
        press(*s.cb_3);  // memo before gone
        press(*s.cb_3);  // and before price
        s.dw_1->SetItem(6, "colvisible", "1");
        press(*s.cb_6);
        EXPECT_FALSE(s.is_open());
    });
    g->TriggerEvent("ue_dwset");
    EXPECT_EQ(stored("zhangsan", "d_fix_new"),
              (Lines{"1:name:品名:20:400:1", "2:qty:数量:420:200:0", "3:memo:Memo:620:250:1", "4:price:单价:870:300:1",
                     "5:gone:已删:1170:100:1", "6:extra:Extra:1270:200:1"}));
    std::string head = g->core().render_text();
    EXPECT_EQ(head.substr(0, head.find('\n')), "品名 | Memo | 单价 | code | Extra");
}

// A header label longer than dwset.coltext holds (50 bytes), which the
// operator never typed: on a column the saved layout does not name, and on
// a grid without a saved layout.  Saving stores the row without a label,
// so the column keeps its own; the window lists that label again, and a
// second save stores the same.  When the operator edits such a label and
// it is still too long, the save is refused naming the row and the edits
// stay; shortened, it is stored.
TEST_F(SettingsTest, ALongLabelTheOperatorNeverTypedNeverStopsASave) {
    // 29 characters, 58 bytes.
    const std::string long_label = "这是一个由设计者写在数据窗口里的非常长的备注列标题文字";
    ASSERT_EQ(long_label.size(), 54u);
    const std::string label58 = long_label + "三个";
    struct Case {
        const char* dataobject;
        const char* column;
        int row;            // of the column in the list
        bool saved_before;  // a layout without the column was saved
        Lines stored;       // with <label> for the stored label
    } cases[] = {
        {"d_fix_new", "memo", 4, true,
         {"1:name:品名:20:400:1", "2:qty:数量:420:200:0", "3:price:单价:620:300:1", "4:memo:<label>:920:250:1",
          "5:extra:Extra:1170:200:0"}},
        {"d_fix", "qty", 2, false, {"1:name:Name:20:400:1", "2:qty:<label>:420:200:1", "3:price:Price:620:300:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataobject);
        sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid = 'zhangsan'");
        sqlca.Commit();
        if (c.saved_before) {
            layout_row("zhangsan", "1", "name", "品名", "20", "400", "1", c.dataobject);
            layout_row("zhangsan", "2", "qty", "数量", "420", "200", "0", c.dataobject);
            layout_row("zhangsan", "3", "price", "单价", "420", "300", "1", c.dataobject);
        }
        auto stored_with = [&](const std::string& label) {
            Lines out = c.stored;
            for (std::string& l : out)
                if (auto at = l.find("<label>"); at != std::string::npos) l.replace(at, 7, label);
            return out;
        };
        const std::string col = c.column;
        rt::Ref<w_host> w;
        auto* g = open_grid<grid::uo_dwtitlesort1>(c.dataobject, &w);
        ASSERT_EQ(g->Modify(rt::String(col + "_t.text='" + label58 + "'")).str(), "");
        user.journal().clear();
        // Saved twice as listed, from the grid's menu.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            bool ran = false;
            user.when_opens("w_dw_set", [&](ui::Window& win) {
                grid::w_dw_set& s = as_set(win);
                ran = true;
                ASSERT_GE(rows(s).size(), static_cast<std::size_t>(c.row));
                EXPECT_EQ(rows(s)[c.row - 1].substr(0, col.size() + 1 + label58.size()), col + ":" + label58);
                if (round == 1) {
                    gfx::Surface pic = ui::render_window(s);
                    std::string err;
                    EXPECT_TRUE(pic.write_png(::testing::TempDir() + "w_dw_set_long_label_" + c.dataobject + ".png", &err));
                }
                press(*s.cb_6);
                EXPECT_FALSE(s.is_open());
            });
            user.choose_menu_item("表格设置");
            user.right_click(*g, 100, 200);
            EXPECT_TRUE(ran);
            EXPECT_EQ(boxes(), Lines{});
            EXPECT_EQ(stored("zhangsan", c.dataobject), stored_with("<null>"));
            EXPECT_EQ(g->Describe(rt::String(col + "_t.text")).str(), label58);
        }
        // The operator takes one character off the end: still too long.
        bool ran = false;
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            ran = true;
            user.click(*s.dw_1, 900, 76 + (c.row - 1) * 76 + 30);  // the label
            user.press(39);                                         // Right: off the selection, at the end
            user.press(8);                                          // Backspace
            press(*s.cb_6);
            EXPECT_TRUE(s.is_open());
            EXPECT_EQ(boxes(), Lines{"提示|第" + std::to_string(c.row) + "行(" + col +
                                     ")的列显示名称不能超过50个字节(一个汉字占2个字节)，请缩短它!"});
            EXPECT_EQ(rows(s)[c.row - 1].substr(0, col.size() + 1 + long_label.size() + 3),
                      col + ":" + long_label + "三:");
            EXPECT_EQ(s.dw_1->GetRow().get(), c.row);
            EXPECT_EQ(s.dw_1->GetColumnName().str(), "coltext");
            EXPECT_FALSE(sqlca.InTransaction());
            gfx::Surface pic = ui::render_window(s);
            std::string err;
            EXPECT_TRUE(pic.write_png(::testing::TempDir() + "w_dw_set_long_label_refused.png", &err));
            // On from there: the label is cut down to two characters, and
            // saved.
            for (int i = 0; i < 60; ++i) user.press(8);
            user.type("备注");

            press(*s.cb_6);
            EXPECT_FALSE(s.is_open());
        });
        user.choose_menu_item("表格设置");
        user.right_click(*g, 100, 200);
        EXPECT_TRUE(ran);
        EXPECT_EQ(stored("zhangsan", c.dataobject), stored_with("备注"));
        EXPECT_EQ(g->Describe(rt::String(col + "_t.text")).str(), "备注");
        ui::Close(w.get());
    }
}

TEST_F(SettingsTest, OpenedWithoutADataWindow) {
    user.when_opens("w_dw_set", [&](ui::Window& win) {
        grid::w_dw_set& s = as_set(win);
        EXPECT_EQ(s.dw_1->RowCount().get(), 0);
        press(*s.cb_7);
        press(*s.cb_3);
        press(*s.cb_8);
    });
    ui::OpenWithParm(grid::w_dw_set_var, ui::Parm("not a grid"));
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(rt::message().StringParm.str(), "no");
}

TEST_F(SettingsTest, MenusPostToTheWindow) {
    rt::Ref<w_host> w;
    auto* s = open_grid<grid::uo_dwset>("d_fix", &w);
    user.pump();
    w->events.clear();
    user.choose_menu_item("标签设置");
    user.right_click(*s, 100, 30);
    user.dismiss_menu();
    user.right_click(*s, 100, 200);
    EXPECT_EQ(w->events, Lines{"ue_dwset1"});
    // The grid menu shows one item.  Where it opens: ue_dw at its own
    // position plus the pointer in it; the others at the pointer in the frame
    // window, or without a frame in the grid's own window.
    rt::Ref<w_host> w2;
    auto* e = open_grid<grid::ue_dw>("d_fix", &w2);
    e->Move(100, 50);
    user.dismiss_menu();
    user.right_click(*e, 10, 20);
    auto* t = open_grid<grid::uo_dwtitlesort1>("d_fix");
    user.dismiss_menu();
    user.right_click(*t, 10, 20);
    w2->Move(40, 30);  // the frame stands elsewhere on the screen
    host_->g_window_mdi = rt::Ref<ui::Window>(w2.get());
    user.dismiss_menu();
    user.right_click(*t, 10, 20);
    EXPECT_NE(w2->PointerX().get(), 10);
    const std::string in_frame = std::to_string(w2->PointerX().get()) + "," + std::to_string(w2->PointerY().get());
    Lines menus;
    for (const ui::JournalEntry& j : user.journal())
        if (j.kind == ui::JournalEntry::Kind::PopMenu)
            menus.push_back(j.title.str() + " " + j.text.str() + " " + j.detail);
    EXPECT_EQ(menus, (Lines{"m_dwedit 标签设置 100,30", "m_dwedit 标签设置 100,200", "m_dweditgrid 表格设置 110,70",
                            "m_dweditgrid 表格设置 10,20", "m_dweditgrid 表格设置 " + in_frame}));
    EXPECT_EQ(w2->events, Lines{"ue_qx"});  // dismissed menus post nothing
    EXPECT_FALSE(grid::m_dweditgrid_var.valid());  // each menu goes with its event
}

}  // namespace
}  // namespace gridtest
