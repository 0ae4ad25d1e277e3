// The warehouse frame's windows as the operator minimizes, maximizes and
// opens them: the goods list's filter bar painted whole by the paint cycle
// as it opens, no keys for a minimized console, the keys back on the goods
// list when the preview is minimized, and the status strip outside the area
// the sheets fill (a maximized sheet and minimized sheets' title bars stand
// above it).  The pictures come from the paint cycle, checked against a
// full repaint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/warehouse/entry.h"
#include "apps/warehouse/frame.h"
#include "apps/warehouse/goods.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/ui/paint.h"
#include "printing/w_dw_print_preview.h"
#include "query/w_sql.h"

namespace {

constexpr int kAlt = 18, kEnter = 13, kDown = 40;

struct FrameWindows : ::testing::Test {
    warehouse::test_support::SampleSession sample;
    ui::TestDriver& user = sample.user;
    warehouse::Session session = sample.session(5);
    warehouse::w_main& frame = *warehouse::w_main_var.get();

    static std::vector<gfx::Rgb> pixels(const gfx::Surface& s) {
        std::vector<gfx::Rgb> out;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
        return out;
    }
    // The window's client area as the paint cycle left it equals a full
    // repaint; the picture of the cycle's pixels is written.
    void cycle_equals_repaint(ui::Window& w, const std::string& picture) {
        w.paint_pending();
        const gfx::Surface cycle = w.surface().copy();
        if (!picture.empty()) {
            ASSERT_TRUE(ui::write_png(cycle, rt::String::from_utf8(::testing::TempDir() + picture)));
        }
        ui::paint_window(w);
        EXPECT_TRUE(pixels(cycle) == pixels(w.surface())) << w.ClassName().str();
    }
};

// Right after 商品列表 opens, the paint cycle alone draws the filter bar
// whole: its top strip in its own light blue, not the window's grey.
TEST_F(FrameWindows, TheGoodsListOpensPaintedWhole) {
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods& w = *warehouse::w_goods_var.get();
    w.paint_pending();
    const gfx::Rect bar = w.uo_cx->surface_rect();
    EXPECT_EQ(w.surface().pixel(bar.left + 100, bar.top), (gfx::Rgb{207, 230, 248}));
    EXPECT_EQ(w.surface().pixel(bar.left + 100, bar.top + 1), (gfx::Rgb{207, 230, 248}));
    cycle_equals_repaint(w, "goods_opened_cycle.png");
}

// The console minimized takes no keys: what the operator types then, and
// its Enter and Alt+E, go nowhere; restored, it takes them again.
TEST_F(FrameWindows, AMinimizedConsoleTakesNoKeys) {
    ASSERT_TRUE(user.choose_menu(frame, {"工具(T)", "SQL 查询分析器"}));
    query::w_sql& sql = *query::w_sql_var.get();
    user.click(*sql.mle_1);
    user.key_down(35, rt::kCtrlFlag);  // Ctrl+End
    user.key_up(35, rt::kCtrlFlag);
    const std::string before = sql.mle_1->Text.str();
    user.minimize_box(sql);
    ASSERT_EQ(sql.state, ui::WindowState::Minimized);
    user.type("DELETE FROM GOODS");
    user.press(kEnter);
    user.key_down(kAlt);
    user.press('E');
    user.key_up(kAlt);
    EXPECT_EQ(sql.mle_1->Text.str(), before);
    EXPECT_EQ(user.journal_text().str().find("MessageBox"), std::string::npos);
    user.minimize_box(sql);
    EXPECT_EQ(sql.state, ui::WindowState::Normal);
    user.type("X");
    EXPECT_EQ(sql.mle_1->Text.str(), before + "X");
}

// The preview minimized gives the keys back as closing it would: to the
// goods list and its grid, whose rows the arrows move at once.
TEST_F(FrameWindows, AMinimizedPreviewGivesTheKeysBackToTheGoodsList) {
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods& goods = *warehouse::w_goods_var.get();
    user.click(*goods.dw_goods, 300, 76 + 30);
    ASSERT_EQ(goods.dw_goods->GetRow().get(), 1);
    ASSERT_TRUE(user.choose_menu(frame, {"文件(F)", "打印预览(V)"}));
    printing::w_dw_print_preview& preview = *printing::w_dw_print_preview_var.get();
    ASSERT_EQ(user.screen().active_window(), &preview);
    user.minimize_box(preview);
    EXPECT_EQ(user.screen().active_window(), &goods);
    EXPECT_EQ(user.screen().focus(), goods.dw_goods);
    user.press(kDown);
    EXPECT_EQ(goods.dw_goods->GetRow().get(), 2);
    // Restored, the preview has the keys again.
    user.minimize_box(preview);
    EXPECT_EQ(user.screen().active_window(), &preview);
    EXPECT_EQ(preview.state, ui::WindowState::Maximized);
}

// The status strip lies outside the area the sheets fill: a maximized
// sheet ends above it, minimized sheets' title bars stand on it, and the
// strip keeps the clicks over it.  A click on a minimized sheet's title bar
// activates that sheet.
TEST_F(FrameWindows, TheStatusStripLiesOutsideTheSheets) {
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods& goods = *warehouse::w_goods_var.get();
    ASSERT_TRUE(user.choose_menu(frame, {"工具(T)", "SQL 查询分析器"}));
    query::w_sql& sql = *query::w_sql_var.get();
    ui::DataWindowControl& strip = *frame.dw_foot;
    const int strip_top = rt::lu_to_px_y(strip.Y());
    // The strip's rows of the frame's picture are the frame's own.
    auto strip_shows = [&](const gfx::Surface& pic) {
        for (int y = strip_top + 1; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); x += 7)
                if (!(pic.pixel(x, y) == frame.surface().pixel(x, y))) return false;
        return true;
    };

    user.maximize_box(sql);
    ASSERT_EQ(sql.state, ui::WindowState::Maximized);
    EXPECT_EQ(sql.Height(), strip.Y());
    EXPECT_EQ(sql.Width(), frame.WorkSpaceWidth());
    ui::Window* hit = nullptr;
    EXPECT_EQ(user.screen().control_at(strip.screen_x() + 200, strip.screen_y() + 30, &hit), &strip);
    EXPECT_EQ(hit, &frame);
    cycle_equals_repaint(sql, "");
    cycle_equals_repaint(frame, "");
    const gfx::Surface maximized = ui::render_window(frame, false);
    ASSERT_TRUE(ui::write_png(maximized, rt::String::from_utf8(::testing::TempDir() + "frame_maximized_sheet.png")));
    EXPECT_TRUE(strip_shows(maximized));

    // Both minimized: their title bars stand on the strip, side by side.
    user.maximize_box(sql);
    user.minimize_box(sql);
    goods.set_window_state(ui::WindowState::Minimized);
    const gfx::Rect bar_sql = sql.minimized_bar_rect(), bar_goods = goods.minimized_bar_rect();
    EXPECT_EQ(bar_sql.bottom, strip_top);
    EXPECT_EQ(bar_goods.bottom, strip_top);
    EXPECT_EQ(bar_goods.left, bar_sql.right);
    cycle_equals_repaint(frame, "");
    const gfx::Surface minimized = ui::render_window(frame, false);
    ASSERT_TRUE(ui::write_png(minimized, rt::String::from_utf8(::testing::TempDir() + "frame_minimized_sheets.png")));
    EXPECT_TRUE(strip_shows(minimized));

    // A click on the console's title bar activates it; its restore box
    // brings it back.
    goods.BringToTop();
    ASSERT_EQ(user.screen().active_window(), &goods);
    const gfx::Rect cap = ui::minimized_caption_rect(sql);
    user.click_at(frame, rt::px_to_lu_x(cap.left + 20), rt::px_to_lu_y((cap.top + cap.bottom) / 2));
    EXPECT_EQ(user.screen().active_window(), &sql);
    user.minimize_box(sql);
    EXPECT_EQ(sql.state, ui::WindowState::Normal);
    ASSERT_NE(user.screen().focus(), nullptr);
    EXPECT_EQ(user.screen().focus()->window(), &sql);
}

}  // namespace
