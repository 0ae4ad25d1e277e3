// A double click on the tree acts on the item the first press of the pair
// hit, whatever that press scrolled (the item cut by the bottom edge scrolls
// up a row when the press selects it); and the scroll bar of a tree only
// about two rows tall takes clicks where its paint shows its parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kDown = 40, kRight = 39;

class w_categories : public ui::Window {
public:
    ui::TreeView* tv_1 = add<ui::TreeView>("tv_1");
    std::vector<std::string> events;  // "doubleclicked 类别3", "itemexpanded 类别3"
    w_categories() {
        set_size(2400, 2000);
        tv_1->Move(20, 20);
        tv_1->TabOrder = 10;
        for (const char* e : {"doubleclicked", "itemexpanded", "itemcollapsed"})
            tv_1->on(e, [this, e](const rt::Args& a) {
                ui::TreeViewItem item;
                tv_1->GetItem(static_cast<std::int32_t>(a[0].to_long().get()), item);
                events.push_back(std::string(e) + " " + item.Label.str());
                return rt::no_value;
            });
    }
    // `n` categories with two goods types each.
    void fill(int n) {
        for (int i = 1; i <= n; ++i) {
            ui::TreeViewItem item;
            item.Label = rt::String("类别" + std::to_string(i));
            const std::int32_t h = tv_1->InsertItemLast(0, item);
            for (int k = 1; k <= 2; ++k) {
                ui::TreeViewItem child;
                child.Label = rt::String("类别" + std::to_string(i) + "-" + std::to_string(k));
                tv_1->InsertItemLast(h, child);
            }
        }
    }
};

class TreeDoubleClick : public ::testing::Test {
protected:
    void SetUp() override {
        w = ui::OpenNew<w_categories>();
        ASSERT_TRUE(w.valid());
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_categories> w;
};

// The tree shows some whole rows and one cut by its bottom edge; the user
// double-clicks that one (for each height tried): it expands, and the
// doubleclicked event names it, not the row scrolled under the pointer.
TEST_F(TreeDoubleClick, TheItemCutByTheBottomEdgeIsTheOneThatExpands) {
    ui::TreeView& t = *w->tv_1;
    for (int rows_high : {3, 8}) {
        SCOPED_TRACE(rows_high);
        t.DeleteItem(0);
        w->fill(20);
        w->events.clear();
        // A height that shows `rows_high` whole rows and most of one more.
        t.Resize(1200, 200);
        const int row_lu = ui::px_to_lu_y(std::max(gfx::line_height(t.text_font()) + 4, 18));
        t.Resize(1200, ui::px_to_lu_y(4 + 3 + 1) + row_lu * rows_high + row_lu * 2 / 3);
        const std::vector<ui::TreeView::ShownRow> shown = t.shown_rows();
        ASSERT_EQ(static_cast<int>(shown.size()), rows_high + 1);
        const ui::TreeView::ShownRow& cut = shown.back();
        ASSERT_LT(cut.label_rect.height(), shown.front().label_rect.height());  // cut by the edge
        const std::string label = cut.label.str();
        user.double_click_item(t, cut.label);
        EXPECT_EQ(w->events, (std::vector<std::string>{"doubleclicked " + label, "itemexpanded " + label}));
        ui::TreeViewItem item;
        t.GetItem(cut.handle, item);
        EXPECT_TRUE(item.Expanded);
        EXPECT_EQ(t.FindItem(ui::TreeNavigation::CurrentTreeItem, 0), cut.handle);
        // The user walks on: Down goes into the item just expanded.
        user.press(kDown);
        t.GetItem(t.FindItem(ui::TreeNavigation::CurrentTreeItem, 0), item);
        EXPECT_EQ(item.Label.str(), label + "-1");
        ASSERT_TRUE(ui::write_png(ui::render_window(*w.get()),
                                  rt::String::from_utf8(::testing::TempDir() + "tree_double_click_" +
                                                        std::to_string(rows_high) + ".png")));
    }
    // A double click on the scroll bar is a second click on it.
    const int top = t.top_row();
    const int bar_x = t.Width() - ui::px_to_lu_x(8);
    user.double_click(t, bar_x, t.Height() - ui::px_to_lu_y(8));
    EXPECT_EQ(t.top_row(), top + 2);
}

// Trees about two rows tall up to several: the thumb a click hits is the
// one the paint shows, also where the track is shorter than the least
// thumb; a click on the thumb moves nothing, the arrows step, and the keys
// work after.
TEST_F(TreeDoubleClick, AShortTreesScrollBarTakesClicksWhereItsPartsShow) {
    ui::TreeView& t = *w->tv_1;
    w->fill(6);
    const gfx::Rgb shadow{64, 64, 64};  // the dark edge of a raised face
    for (int px_high : {36, 42, 46, 60, 100}) {
        SCOPED_TRACE(px_high);
        t.Resize(1200, ui::px_to_lu_y(px_high));
        user.click(t, 200, ui::px_to_lu_y(10));  // a row: the focus
        for (int first : {0, 1, 3}) {
            // Scroll with the down arrow from the top.
            user.press(36);
            while (t.top_row() > 0) user.click(t, t.Width() - ui::px_to_lu_x(8), ui::px_to_lu_y(4));
            for (int k = 0; k < first; ++k) user.click(t, t.Width() - ui::px_to_lu_x(8), t.Height() - ui::px_to_lu_y(4));
            const int top = t.top_row();
            const gfx::Surface pic = ui::render_control(t);
            const int bx = pic.width() - 2 - 8;  // the middle of the bar
            // The thumb's shadow (its bottom row) lies in the track where a
            // click hits the thumb, and right above where it no longer does.
            int shadows = 0;
            for (int ylu = 0; ylu < t.Height(); ++ylu) {
                const int y = ui::lu_to_px_y(ylu);
                if (ylu > 0 && ui::lu_to_px_y(ylu - 1) == y) continue;
                const ui::TreeView::Part part = t.hit_test(ui::px_to_lu_x(bx), ylu).part;
                if (part != ui::TreeView::Part::PageUp && part != ui::TreeView::Part::PageDown &&
                    part != ui::TreeView::Part::Thumb)
                    continue;
                if (pic.pixel(bx, y) != shadow) continue;
                ++shadows;
                EXPECT_EQ(part, ui::TreeView::Part::Thumb) << "y " << y;
                int below = ylu + 1;
                while (below < t.Height() && ui::lu_to_px_y(below) == y) ++below;
                if (below < t.Height()) {
                    EXPECT_NE(t.hit_test(ui::px_to_lu_x(bx), below).part, ui::TreeView::Part::Thumb) << "y " << y;
                }
            }
            EXPECT_EQ(shadows, px_high > 36 ? 1 : 0) << "first " << first;
            // A click on the track pages toward it; on the thumb nothing moves.
            for (int y = 2; y < pic.height() - 2; ++y) {
                const ui::TreeView::Hit hit = t.hit_test(ui::px_to_lu_x(bx), ui::px_to_lu_y(y));
                if (hit.part == ui::TreeView::Part::Thumb) {
                    user.click(t, ui::px_to_lu_x(bx), ui::px_to_lu_y(y));
                    EXPECT_EQ(t.top_row(), top);
                    break;
                }
            }
        }
        // The keys still work after the clicks.
        user.press(36);
        user.press(kRight);
        ui::TreeViewItem item;
        t.GetItem(t.FindItem(ui::TreeNavigation::CurrentTreeItem, 0), item);
        EXPECT_EQ(item.Label.str(), "类别1");
        EXPECT_TRUE(item.Expanded);
        t.CollapseItem(t.FindItem(ui::TreeNavigation::CurrentTreeItem, 0));
    }
    ASSERT_TRUE(ui::write_png(ui::render_window(*w.get()), rt::String::from_utf8(::testing::TempDir() + "short_tree.png")));
}

}  // namespace
