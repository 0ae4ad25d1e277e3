// The warehouse sample's categories window (商品 > 商品类别) under the
// scripted user: a click on a category of the tree and Down select it and
// the grid beside it shows that category's kinds; a double click opens a
// category; the three levels of the tree opened by keys only; the picture
// shows what was picked; and the demo's own scripted steps still run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/categories.h"
#include "apps/warehouse/tests/sample_session.h"
#include "controls/uo_treeview.h"
#include "platform/datawindow/control.h"
#include "platform/ui/paint.h"

namespace {

constexpr int kDown = 40, kRight = 39, kLeft = 37, kEnd = 35, kTab = 9;

struct CategoriesWindow {
    warehouse::test_support::SampleSession sample;
    warehouse::Session session = sample.session(2);
    ui::TestDriver& user = sample.user;
    ui::Window* w = nullptr;
    controls::uo_treeview_type* tree = nullptr;
    ui::DataWindowControl* grid = nullptr;

    CategoriesWindow() {
        user.choose_menu(*session.frame, {"商品(G)", "商品类别(C)"});
        w = user.find_window("w_categories");
        if (!w) return;
        tree = w->control_as<controls::uo_treeview_type>("tv_kind");
        grid = w->control_as<ui::DataWindowControl>("dw_kind");
    }
    ~CategoriesWindow() {
        if (w && w->is_valid()) ui::Close(w);
    }

    std::string selected() const {
        ui::TreeViewItem item;
        return tree->GetItem(tree->FindItem(ui::TreeNavigation::CurrentTreeItem, 0), item).get() == 1
                   ? item.Label.str()
                   : std::string("-");
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& r : tree->shown_rows()) out.push_back(r.label.str());
        return out;
    }
    // The parents of the grid's rows, each once, in order.
    std::vector<std::string> grid_parents() const {
        std::vector<std::string> out;
        for (long r = 1; r <= grid->RowCount().get(); ++r) {
            const std::string item = grid->GetItemString(r, "lvprt").str();
            const std::string p(rt::trim(item));
            if (out.empty() || out.back() != p) out.push_back(p);
        }
        return out;
    }
};

TEST(WarehouseCategories, AClickAndDownSelectACategoryAndTheGridFollows) {
    CategoriesWindow c;
    ASSERT_NE(c.tree, nullptr);
    ASSERT_NE(c.grid, nullptr);
    EXPECT_EQ(c.grid->RowCount().get(), 330);
    EXPECT_EQ(c.shown(), (std::vector<std::string>{"五金", "电气", "管件", "工具", "劳保"}));

    c.user.click_item(*c.tree, "五金");
    EXPECT_TRUE(c.tree->has_focus());
    EXPECT_EQ(c.selected(), "五金");
    EXPECT_EQ(c.grid->RowCount().get(), 3);  // 螺栓, 螺母, 垫圈
    EXPECT_EQ(c.grid_parents(), std::vector<std::string>{"01"});

    c.user.press(kDown);
    EXPECT_EQ(c.selected(), "电气");
    EXPECT_EQ(c.grid->RowCount().get(), 3);  // 开关, 电线, 灯具
    EXPECT_EQ(c.grid_parents(), std::vector<std::string>{"02"});

    // A click on the list above (it drops; Esc closes it) and back: the tree goes on.
    c.user.click(*c.w->control("ddlb_kind"));
    c.user.press(27);
    c.user.click_item(*c.tree, "劳保");
    EXPECT_EQ(c.grid_parents(), std::vector<std::string>{"05"});

    // The picture shows the selection where the click was.
    const gfx::Surface picture = ui::render_window(*c.w, false);
    for (const auto& r : c.tree->shown_rows()) {
        const int x = rt::lu_to_px_x(c.tree->X() + (r.label_rect.left + r.label_rect.right) / 2);
        const int y = rt::lu_to_px_y(c.tree->Y() + r.label_rect.top) + 1;
        EXPECT_EQ(picture.pixel(x, y) == ui::to_gfx(ui::sys_colour(13)), r.label.str() == "劳保") << r.label.str();
    }
}

TEST(WarehouseCategories, ADoubleClickOpensACategory) {
    CategoriesWindow c;
    ASSERT_NE(c.tree, nullptr);
    c.user.double_click_item(*c.tree, "五金");
    EXPECT_EQ(c.shown(), (std::vector<std::string>{"五金", "螺栓", "螺母", "垫圈", "电气", "管件", "工具", "劳保"}));
    EXPECT_EQ(c.grid_parents(), std::vector<std::string>{"01"});

    c.user.double_click_item(*c.tree, "螺母");
    EXPECT_EQ(c.selected(), "螺母");
    EXPECT_EQ(c.grid->RowCount().get(), 24);  // every material and size
    EXPECT_EQ(c.grid_parents(), std::vector<std::string>{"0102"});
    ASSERT_GE(c.shown().size(), 6u);
    EXPECT_EQ(c.shown()[3], "不锈钢螺母小号");

    // Again: closed.
    c.user.double_click_item(*c.tree, "五金");
    EXPECT_EQ(c.shown(), (std::vector<std::string>{"五金", "电气", "管件", "工具", "劳保"}));
    EXPECT_EQ(c.selected(), "五金");  // the click before the double click
}

TEST(WarehouseCategories, ThreeLevelsOpenedByKeysOnly) {
    CategoriesWindow c;
    ASSERT_NE(c.tree, nullptr);
    // Tab from the first list to the tree.
    for (int i = 0; i < 5 && !c.tree->has_focus(); ++i) c.user.press(kTab);
    ASSERT_TRUE(c.tree->has_focus());
    EXPECT_EQ(c.grid->RowCount().get(), 330);

    struct Step {
        int key;
        const char* selected;
        const char* grid_parent;  // "" for an empty grid
        int rows;
    } steps[] = {
        {kDown, "五金", "01", 3},
        {kDown, "电气", "02", 3},
        {kRight, "电气", "02", 3},  // opened
        {kRight, "开关", "0201", 24},
        {kRight, "开关", "0201", 24},  // opened
        {kRight, "不锈钢开关小号", "", 0},  // the third level: no kinds below
        {kDown, "不锈钢开关中号", "", 0},
        {kLeft, "开关", "0201", 24},
        {kDown, "不锈钢开关小号", "", 0},
        {kEnd, "劳保", "05", 2},  // the last row, far below: scrolled to
    };
    for (const Step& s : steps) {
        c.user.press(s.key);
        EXPECT_EQ(c.selected(), s.selected) << s.key;
        EXPECT_EQ(c.grid->RowCount().get(), s.rows) << s.selected;
        if (s.rows > 0) {
            EXPECT_EQ(c.grid_parents(), std::vector<std::string>{s.grid_parent}) << s.selected;
        }
    }
    EXPECT_GT(c.tree->top_row(), 0);
    EXPECT_EQ(c.tree->shown_rows().back().label.str(), "劳保");
}

// The two lists above the tree are only their fields: a click on the tree's
// rows under their dropped height selects, and the wheel there scrolls the
// tree.  The list of top categories drops over the tree, and a click on one
// of its items chooses it.
TEST(WarehouseCategories, TheListsAboveTheTreeDropOverItAndLeaveItThePointer) {
    CategoriesWindow c;
    ASSERT_NE(c.tree, nullptr);
    auto* kinds = c.w->control_as<ui::DropDownListBox>("ddlb_kind");
    auto* man = c.w->control_as<ui::DropDownListBox>("ddlb_man");
    ASSERT_NE(kinds, nullptr);
    ASSERT_NE(man, nullptr);
    // The tree's first rows lie under both lists' dropped height.
    ASSERT_LT(c.tree->Y(), kinds->Y() + kinds->Height());
    c.user.double_click_item(*c.tree, "五金");
    c.user.double_click_item(*c.tree, "螺栓");
    ASSERT_GE(c.shown().size(), 20u);  // the view is full; more rows below it
    c.user.click_item(*c.tree, "五金");
    // A click where the second row shows, through the window as a user clicks.
    const auto rows = c.tree->shown_rows();
    const gfx::Rect second = rows[1].label_rect;
    c.user.click_at(*c.w, c.tree->X() + (second.left + second.right) / 2, c.tree->Y() + (second.top + second.bottom) / 2);
    EXPECT_EQ(c.selected(), rows[1].label.str());
    EXPECT_TRUE(c.tree->has_focus());
    // The wheel over the tree's upper rows scrolls the tree.
    const int top = c.tree->top_row();
    c.user.wheel(*c.tree, 300, 100, -1);
    EXPECT_EQ(c.tree->top_row(), top + 3);

    // The list of top categories drops over the tree.
    c.user.click(*kinds);
    ASSERT_TRUE(kinds->dropped());
    const ui::DroppedList& l = kinds->dropped_list();
    EXPECT_EQ(l.count(), 6);  // 全部分类 and the five top categories
    EXPECT_GT(l.rect().bottom, c.tree->surface_rect().top + 20);
    EXPECT_TRUE(ui::write_png(ui::render_window(*c.w),
                              rt::String::from_utf8(::testing::TempDir() + "categories_list_dropped.png")));
    // Down twice and a click on the third item: 五金 is item 2, 电气 item 3.
    const gfx::Rect r = l.rect(), at = kinds->surface_rect();
    const int line = (r.height() - 2) / l.lines();
    c.user.click(*kinds, rt::px_to_lu_x(r.left + 10 - at.left),
                 rt::px_to_lu_y(r.top + 1 + 2 * line + line / 2 - at.top) + 1);
    EXPECT_FALSE(kinds->dropped());
    EXPECT_EQ(kinds->Text.str(), "电气");
    // The handlers' list drops by the keys and Esc closes it alone.
    man->SetFocus();
    c.user.press(115);
    EXPECT_TRUE(man->dropped());
    c.user.press(27);
    EXPECT_FALSE(man->dropped());
    EXPECT_TRUE(c.w->is_open());
    // And the tree takes the next click again.
    const std::string first = c.shown().front();
    c.user.click_item(*c.tree, first);
    EXPECT_EQ(c.selected(), first);
}

TEST(WarehouseCategories, TheDemoStillPicksByScript) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    warehouse::Session session = sample.session(2);
    testing::internal::CaptureStdout();
    warehouse::categories_demo(session);
    const std::string printed = rt::String::from_utf8(testing::internal::GetCapturedStdout()).str();
    EXPECT_NE(printed.find(rt::String("选中“五金”：表格 3 行").str()), std::string::npos) << rt::String(printed);
    EXPECT_NE(printed.find(rt::String("类别树：330 项").str()), std::string::npos) << rt::String(printed);
}

}  // namespace
