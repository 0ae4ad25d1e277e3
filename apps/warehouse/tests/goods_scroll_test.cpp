// The goods list under the operator's Page keys, wheel and scroll bar: the
// paint cycle alone shows each step as a full repaint draws it.  Its print
// preview likewise, down to the bottom of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/datawindow/render.h"
#include "platform/ui/paint.h"
#include "printing/w_dw_print_preview.h"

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
    // The same within one control.
    void cycle_equals_repaint(ui::Window& w, ui::Control& c, const char* what) {
        w.paint_pending();
        const gfx::Rect r = c.surface_rect();
        auto inside = [&] {
            std::vector<gfx::Rgb> out;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) out.push_back(w.surface().pixel(x, y));
            return out;
        };
        const std::vector<gfx::Rgb> cycle = inside();
        ui::paint_window(w);
        EXPECT_TRUE(cycle == inside()) << what;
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

// The goods list's preview opens maximized on the 1,024 x 768 screen at
// 100 %: a page of A4 across (38 goods) is taller than the view.  The wheel
// scrolls down the first page, the indicator still on it, until the page's
// last goods and its bottom edge show, as the page's own picture has them;
// Page Down turns to the second page's top, the wheel back up returns to
// the first, and 首页 to its top.  The paint cycle alone draws each step.
TEST_F(GoodsScroll, ThePreviewShowsTheLowerPartOfEachPage) {
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods& list = *warehouse::w_goods_var.get();
    ASSERT_EQ(warehouse::set_goods_printing(*list.dw_goods).str(), "");
    user.choose_menu(frame, {"文件(F)", "打印预览(V)"});
    user.pump();
    printing::w_dw_print_preview* pw = printing::w_dw_print_preview_var.get();
    ASSERT_NE(pw, nullptr);
    printing::w_dw_print_preview& w = *pw;
    ui::DataWindowControl& p = *w.dw_print;
    dw::DataWindow& d = p.core();
    auto page = [&] { return w.em_page->Text.str(); };
    ASSERT_EQ(page(), "1/2");
    ASSERT_EQ(d.print_page(1).last_row, 38);
    // Where a strip of a page's picture (its rows from `from` down, to the
    // paper's bottom edge or `length` of them, all of its width the view
    // holds) shows in the preview: the y of the strip's top in the preview,
    // -1 when it shows nowhere.
    auto shown_at = [&](long pg, int from, int length = 1 << 20) {
        w.paint_pending();
        const gfx::Surface paper = dw::render_page(d, pg);
        const gfx::Rect r = p.surface_rect();
        const int left = r.left + 16 + 8;  // beside the ruler and the gap
        const int width = std::min(paper.width(), r.right - 16 - left);
        const int rows = std::min(length, paper.height() - from);
        for (int y = r.top; y + rows <= r.bottom; ++y) {
            bool same = true;
            for (int dy = 0; same && dy < rows; dy += 2)
                for (int x = 0; same && x < width; x += 5)
                    same = w.surface().pixel(left + x, y + dy) == paper.pixel(x, from + dy);
            if (same) return y - r.top;
        }
        return -1;
    };
    // Goods 36 to 38 and the paper's bottom edge: from goods 36's top down.
    const dw::PageSetup setup = d.page_setup();
    int row_36 = 0;
    for (const dw::PrintBand& b : d.print_page(1).bands)
        if (b.band == "detail" && b.row == 36) row_36 = rt::lu_to_px_y(setup.margin_top + b.top);
    ASSERT_GT(row_36, 0);
    EXPECT_EQ(shown_at(1, row_36), -1);  // below the view as the preview opens
    int notches = 0;
    while (shown_at(1, row_36) < 0 && notches < 10) {
        user.wheel(p, 400, 400, -1);
        ++notches;
        EXPECT_EQ(page(), "1/2") << notches;
        cycle_equals_repaint(w, "the wheel");
    }
    EXPECT_GE(shown_at(1, row_36), 0);
    EXPECT_LE(notches, 3);
    EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String(::testing::TempDir() + "goods_preview_page_1_bottom.png")));
    p.SetFocus();
    user.press(34);  // Page Down: the second page's top, where the first page's stood
    user.pump();
    EXPECT_EQ(page(), "2/2");
    EXPECT_EQ(shown_at(2, 0, 300), 16 + 8);
    cycle_equals_repaint(w, "Page Down");
    user.wheel(p, 400, 400, 1);  // back into the first page's lower part
    user.pump();
    EXPECT_EQ(page(), "1/2");
    cycle_equals_repaint(w, "the wheel back");
    user.click(*w.cb_first);
    user.pump();
    EXPECT_EQ(page(), "1/2");
    EXPECT_EQ(shown_at(1, 0, 300), 16 + 8);
    // (What the button's press leaves on the button is no matter here.)
    cycle_equals_repaint(w, p, "首页");
    ui::Close(pw);
}

}  // namespace
