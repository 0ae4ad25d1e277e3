// The goods list under the operator's Page keys, wheel and scroll bar: the
// paint cycle alone shows each step as a full repaint draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/ui/paint.h"

namespace {

struct GoodsScroll : ::testing::Test {
    warehouse::test_support::SampleSession sample;
    ui::TestDriver& user = sample.user;
    warehouse::Session session = sample.session(5);
    warehouse::w_main& frame = *warehouse::w_main_var.get();

    // The window's pixels as the paint cycle left them, and as a full
    // repaint draws them.
    static std::vector<gfx::Rgb> pixels(gfx::Surface& s) {
        std::vector<gfx::Rgb> out;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
        return out;
    }
    void cycle_equals_repaint(ui::Window& w, const char* what) {
        w.paint_pending();
        const std::vector<gfx::Rgb> cycle = pixels(w.surface());
        ui::paint_window(w);
        EXPECT_TRUE(cycle == pixels(w.surface())) << what;
    }
};

TEST_F(GoodsScroll, PageKeysTheWheelAndTheBarMoveTheListAndThePaintCycleShowsIt) {
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods& w = *warehouse::w_goods_var.get();
    grid::uo_dwtitlesort& g = *w.dw_goods;
    ASSERT_GT(g.RowCount().get(), g.core().rows_per_page());
    ASSERT_TRUE(g.core().vscroll_bar_shown());
    w.paint_pending();
    user.click(g, 300, 76 + 30);  // the first row
    ASSERT_EQ(g.GetRow().get(), 1);
    // (What a focus change leaves unpainted is no matter of this test.)
    ui::paint_window(w);
    const long page = g.core().rows_per_page();
    auto first = [&] { return std::stol(g.Describe("DataWindow.FirstRowOnPage").str()); };

    user.press(34);  // Page Down
    EXPECT_EQ(g.GetRow().get(), 1 + page);
    EXPECT_EQ(first(), 1 + page);
    cycle_equals_repaint(w, "Page Down");
    user.wheel(g, 300, 300, 1);
    EXPECT_EQ(first(), 1 + page - 3);
    EXPECT_EQ(g.GetRow().get(), 1 + page);
    cycle_equals_repaint(w, "the wheel");
    const int bar_x = ui::px_to_lu_x(ui::lu_to_px_x(g.Width()) - 10);
    user.click(g, bar_x, g.Height() - ui::px_to_lu_y(10));  // the down arrow
    EXPECT_EQ(first(), 2 + page - 3);
    cycle_equals_repaint(w, "the bar's arrow");
    EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String(::testing::TempDir() + "goods_list_scrolled.png")));
}

}  // namespace
