// Dragging a grid's header with the mouse: a column's right border sizes
// it, a header moves its column; what Describe then reports is what the
// header sort, the separators, the settings window and the saved layout
// read.  A press that does not leave the double-click rectangle stays a
// click that sorts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/settings_fixture.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"

namespace gridtest {
namespace {

constexpr int kHeaderY = 40;  // inside the header band of either look

class HeaderDragTest : public SettingsTest {
protected:
    grid::uo_dwtitlesort* open() {
        auto* g = open_grid<grid::uo_dwtitlesort>("d_fix", &win);
        fill(*g);
        return g;
    }
    static int num(grid::DataWindowControl& g, const std::string& what) {
        return std::stoi(g.Describe(rt::String(what)).str());
    }
    // A point `d` pixels right of the pixel on which a column's right
    // border is drawn (layout units of the control).
    static int beside_border(grid::DataWindowControl& g, const std::string& col, int d) {
        const int border = num(g, col + ".x") + num(g, col + ".width") - num(g, "DataWindow.HorizontalScrollPosition");
        return rt::px_to_lu_x(rt::lu_to_px_x(border) + d);
    }
    // The "x width" of each column, in the order they stand.
    static std::string places(grid::DataWindowControl& g) {
        std::string out;
        for (const char* c : {"name", "qty", "price", "code"})
            out += std::string(out.empty() ? "" : ", ") + c + " " + g.Describe(rt::String(std::string(c) + ".x")).str() +
                   " " + g.Describe(rt::String(std::string(c) + ".width")).str();
        return out;
    }
    // A press, moves in steps of 20 units to `to_x` and, unless `hold`, the release.
    void drag(grid::DataWindowControl& g, int from_x, int to_x, bool hold = false) {
        user.mouse_down(g, from_x, kHeaderY);
        const int step = to_x >= from_x ? 20 : -20;
        for (int x = from_x; x != to_x;) {
            x = std::abs(to_x - x) < 20 ? to_x : x + step;
            user.move_to(g, x, kHeaderY);
        }
        if (!hold) user.mouse_up(g.screen_x() + to_x, g.screen_y() + kHeaderY);
    }
    void picture(grid::DataWindowControl& g, const std::string& name) {
        win->paint_pending();
        EXPECT_TRUE(ui::write_png(ui::render_window(*win), rt::String(::testing::TempDir() + name)));
    }
    // The paint cycle alone shows what a whole repaint shows.
    bool cycle_shows_all(grid::DataWindowControl& g) {
        win->paint_pending();
        const gfx::Rect r = g.surface_rect();
        std::vector<gfx::Rgb> cycle;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) cycle.push_back(win->surface().pixel(x, y));
        const gfx::Surface whole = ui::render_control(g);
        std::vector<gfx::Rgb> all;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) all.push_back(whole.pixel(x, y));
        return cycle == all;
    }
    rt::Ref<w_host> win;
};

// A drag on name's right border sizes name live; the columns after it and
// every header text follow; the release keeps the width; a drag far to the
// left leaves a width of 0, not less.
TEST_F(HeaderDragTest, ADragOnAColumnsRightBorderSizesIt) {
    auto* g = open();
    const int border = beside_border(*g, "name", 0);
    drag(*g, border, border + 200, true);
    EXPECT_EQ(num(*g, "name.width"), 600);
    EXPECT_EQ(num(*g, "name_t.width"), 600);
    EXPECT_EQ(num(*g, "qty.x"), 609);
    EXPECT_EQ(num(*g, "qty_t.x"), 609);
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_size_mid.png");
    user.mouse_up(g->screen_x() + border + 200, g->screen_y() + kHeaderY);
    user.move_to(*g, 1500, 300);  // the pointer goes on: the separators follow
    EXPECT_EQ(places(*g), "name 9 600, qty 609 200, price 809 300, code 1109 200");
    EXPECT_EQ(num(*g, "name_t_line1.x1"), 609);
    EXPECT_EQ(num(*g, "headerline1.x2"), 1109);
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_size_after.png");
    // No sort ran: a drag is no click.
    EXPECT_EQ(g->is_ordercol.str(), "");
    EXPECT_EQ(g->GetItemString(1, "name").str(), "pear");

    const int qty_border = beside_border(*g, "qty", 0);
    drag(*g, qty_border, qty_border - 1000);
    EXPECT_EQ(places(*g), "name 9 600, qty 609 0, price 609 300, code 909 200");
}

// Where a press sizes and where it moves: within 3 pixels of the border it
// sizes the column to the left of it, further away it takes the header it
// is on.
TEST_F(HeaderDragTest, OnlyAPressNearTheBorderSizes) {
    struct Case {
        int d;              // pixels right of the border of name
        const char* after;  // the places after a drag of 150 units to the right
    } cases[] = {
        {-1, "name 9 550, qty 559 200, price 759 300, code 1059 200"},
        {0, "name 9 550, qty 559 200, price 759 300, code 1059 200"},
        {1, "name 9 550, qty 559 200, price 759 300, code 1059 200"},
        {-6, "name 209 400, qty 9 200, price 609 300, code 909 200"},  // name moves after qty
        {6, "name 9 400, qty 418 200, price 627 300, code 936 200"},   // qty moves onto itself: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        auto* g = open();
        const int from = beside_border(*g, "name", c.d);
        drag(*g, from, from + 150);
        // qty's header lies 150 units right of each press.
        EXPECT_EQ(places(*g), c.after);
        ui::Close(win.get());
    }
}

// price's header dropped on name's: price stands first, with its header
// text, the others after it.  The settings window then lists each column
// with the place and width it has now, and a save keeps the widths.
TEST_F(HeaderDragTest, AHeaderDroppedOnAnotherMovesItsColumnThere) {
    auto* g = open();
    drag(*g, 700, 150, true);
    EXPECT_EQ(places(*g), "name 9 400, qty 418 200, price 627 300, code 936 200");  // nothing moves before the drop
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_move_mid.png");
    user.mouse_up(g->screen_x() + 150, g->screen_y() + kHeaderY);
    EXPECT_EQ(places(*g), "name 309 400, qty 709 200, price 9 300, code 909 200");
    EXPECT_EQ(num(*g, "price_t.x"), 9);
    EXPECT_EQ(g->core().render_text().substr(0, g->core().render_text().find('\n')), "  Price |   Name |   Qty | code");
    EXPECT_EQ(g->is_ordercol.str(), "");
    user.move_to(*g, 1500, 300);  // the pointer goes on: the separators follow
    EXPECT_EQ(num(*g, "price_t_line1.x1"), 309);
    EXPECT_EQ(num(*g, "name_t_line1.x1"), 709);
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_move_after.png");
    // Back to the right: name onto code lands after code.
    drag(*g, 500, 1000);
    EXPECT_EQ(places(*g), "name 709 400, qty 309 200, price 9 300, code 509 200");
    // And wider.
    const int border = beside_border(*g, "name", 0);
    drag(*g, border, border + 100);
    EXPECT_EQ(places(*g), "name 709 500, qty 309 200, price 9 300, code 509 200");

    bool listed = false;
    user.when_opens("w_dw_set", [&](ui::Window& w) {
        grid::w_dw_set& s = as_set(w);
        listed = true;
        // In the grid's column order, with what Describe reports now.
        EXPECT_EQ(rows(s), (Lines{"name:Name:709:500:1", "qty:Qty:309:200:1", "price:Price:9:300:1"}));
        press(*s.cb_6);  // save
    });
    user.choose_menu_item("表格设置");
    user.right_click(*g, 100, 200);
    EXPECT_TRUE(listed);
    EXPECT_EQ(stored("zhangsan"), (Lines{"1:name:Name:20:500:1", "2:qty:Qty:520:200:1", "3:price:Price:720:300:1"}));
    auto* again = open_grid<grid::uo_dwtitlesort>("d_fix");
    EXPECT_EQ(places(*again), "name 20 500, qty 520 200, price 720 300, code 1020 200");
}

// A press and a release within the double-click rectangle are a click: the
// header sort sorts, nothing is sized or moved.  Just past it the press is
// a drag.
TEST_F(HeaderDragTest, APressThatStaysInTheDoubleClickRectangleIsAClick) {
    auto* g = open();
    const std::string designed = places(*g);
    const int two_px = rt::px_to_lu_x(2);
    drag(*g, 100, 100 + two_px);
    EXPECT_EQ(g->is_ordercol.str(), "name");
    EXPECT_EQ(g->GetItemString(1, "name").str(), "apple");
    EXPECT_EQ(places(*g), designed);
    // On a border too.
    const int border = beside_border(*g, "qty", -1);  // on qty's header text
    drag(*g, border, border - two_px);
    EXPECT_EQ(g->is_ordercol.str(), "qty");
    EXPECT_EQ(places(*g), designed);
    // Three pixels: a drag, no click.
    drag(*g, border, border + rt::px_to_lu_x(3) + 1);
    EXPECT_EQ(g->is_ordercol.str(), "qty");
    EXPECT_EQ(g->is_sorttype.str(), "A");
    EXPECT_NE(places(*g), designed);
    // The arrow of the sorted column follows its header (its x is an
    // expression of the column's X and Width).
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_sorted_sized.png");
}

// The classic look takes the drag as the XP look does.
TEST_F(HeaderDragTest, TheClassicLookTakesTheDrag) {
    auto* g = open();
    g->of_setstyleclassic();
    const int border = beside_border(*g, "qty", 0);
    drag(*g, border, border + 100);
    EXPECT_EQ(places(*g), "name 9 400, qty 409 300, price 709 300, code 1009 200");
    drag(*g, 100, 1000);  // name onto price
    EXPECT_EQ(places(*g), "name 609 400, qty 9 300, price 309 300, code 1009 200");
    EXPECT_TRUE(cycle_shows_all(*g));
    picture(*g, "header_drag_classic.png");
}

}  // namespace
}  // namespace gridtest
