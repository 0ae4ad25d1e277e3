// The print preview over pages taller than its view, under the scripted
// user: the pages lie one under another, and the wheel, the bar, the arrow
// keys, the Page keys, Ctrl+Home, Ctrl+End and the window's four paging
// buttons move over them; the page indicator names the page at the view's
// top, and scrollvertical runs whenever that page changes.  Zooms, the
// rulers, the horizontal bar, a printer change and a long report.
#include "printing/w_dw_print_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/m_tooltips.h"
#include "host/host.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/message.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/win32/fixture.h"
#include "platform/win32/spooler.h"
#include "printing/tests/caller.h"
#include "printing/w_dw_print.h"

namespace {

using printing::w_dw_print_preview;

class PreviewScroll : public ::testing::Test {
protected:
    void SetUp() override {
        if (!host::current().invo_tooltip.valid())
            host::current().invo_tooltip = host::current().instantiate<controls::m_tooltips>();
        win32::spooler().reset();
        caller = ui::OpenNew<Caller>();
        ASSERT_TRUE(caller.valid());
        dw = caller->dw_1;
    }
    void TearDown() override {
        if (win.valid()) ui::Close(win.get());
        win32::spooler().reset();
    }
    using Caller = printing_test::Caller;
    // The codes A1 ... A<rows> on pages 3000 x 4000 layout units (686 x 1000
    // pixels at 100 %, taller than the preview's view on the 1,024 x 768
    // screen): 49 rows a page.
    void tall_pages(long rows) {
        rt::String err;
        ASSERT_EQ(dw->Create(printing_test::kList, err).get(), 1) << err.str();
        for (long i = 1; i <= rows; ++i)
            dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String("A" + std::to_string(i))));
        ASSERT_EQ(dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                             "datawindow.print.custompage.length=4000")
                      .str(),
                  "");
    }
    w_dw_print_preview& open() {
        ui::OpenWithParm(printing::w_dw_print_preview_var, ui::Parm(static_cast<rt::PowerObject*>(dw)));
        win = printing::w_dw_print_preview_var.ref();
        user.pump();
        // Every scrollvertical of the preview counted.
        auto& raised = win->dw_print->core().events().scrollvertical;
        raised = [this, raise = raised](long pos) {
            ++turns;
            return raise(pos);
        };
        return *win;
    }
    void click(controls::uo_xpbutton* b) {
        user.click(*b);
        user.pump();
    }
    dw::PreviewLayout pages() { return win->dw_print->preview_pages(); }
    long long top() { return pages().top; }
    std::string page() { return win->em_page->Text.str(); }
    // The vertical bar inside the preview's right edge (pixels from it) and
    // the points of its arrows.
    int bar_x() { return ui::px_to_lu_x(ui::lu_to_px_x(win->dw_print->Width()) - 10); }
    int down_arrow_y() {
        const int below = pages().width() > pages().view_width ? 16 : 0;  // a horizontal bar under it
        return ui::px_to_lu_y(ui::lu_to_px_y(win->dw_print->Height()) - 10 - below);
    }

    rt::Application app;
    ui::TestDriver user;
    rt::Ref<Caller> caller;
    rt::Ref<w_dw_print_preview> win;
    ui::DataWindowControl* dw = nullptr;
    long turns = 0;
};

// Every move of the scripted user over four pages of 49, 49, 49 and 3 rows:
// where the view's top then lies down the pages (pixels), the indicator,
// and whether scrollvertical ran (once for each change of the page at the
// top, never for a move within a page).
TEST_F(PreviewScroll, ThePagesLieOneUnderAnother) {
    tall_pages(150);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    const dw::PreviewLayout l = pages();
    ASSERT_EQ(l.pages, 4);
    ASSERT_FALSE(l.one_page);
    ASSERT_EQ(l.page.y, 1000);
    ASSERT_LT(l.width(), l.view_width);  // no horizontal bar at 100 %
    const long long pitch = l.pitch(), notch = l.view_height / 10, line = l.view_height / 30, end = l.max_top();
    ASSERT_EQ(page(), "1/4");
    ASSERT_EQ(top(), 0);
    ASSERT_EQ(user.screen().focus(), &p);
    auto wheel = [&](int n) { user.wheel(p, 400, 400, n); };
    auto key = [&](int vk, int mods = 0) { user.press(vk, mods); };
    auto drag_thumb_to = [&](int y) {
        const dw::PreviewLayout now = pages();
        const long long room = now.view_height - 32;  // the track between the arrows
        const int thumb_y = 16 + static_cast<int>((room - std::max<long long>(8, room * now.view_height / now.height())) *
                                                  now.top / now.max_top()) + 3;
        user.mouse_down(p, bar_x(), ui::px_to_lu_y(thumb_y));
        user.move_to(p, bar_x(), y);
        user.mouse_up(p.screen_x() + bar_x(), p.screen_y() + y);
    };
    // Wheel notches down until the page at the top changes: the notch that
    // takes the view's top past the first page's pitch.
    const int to_page_2 = static_cast<int>((pitch + notch - 1) / notch);
    struct Step {
        const char* what;
        std::function<void()> act;
        long long top;
        const char* page;
        int turned;  // scrollvertical runs
    } steps[] = {
        {"a notch towards the user", [&] { wheel(-1); }, notch, "1/4", 0},
        {"Down twice", [&] { key(40); key(40); }, notch + 2 * line, "1/4", 0},
        {"Up", [&] { key(38); }, notch + line, "1/4", 0},
        {"the bar's down arrow", [&] { user.click(p, bar_x(), down_arrow_y()); }, notch + 2 * line, "1/4", 0},
        {"a notch away", [&] { wheel(1); }, 2 * line, "1/4", 0},
        {"five notches away: the first page's top", [&] { wheel(5); }, 0, "1/4", 0},
        {"on into the second page", [&] { wheel(-to_page_2); }, to_page_2 * notch, "2/4", 1},
        {"back into the first", [&] { wheel(1); }, (to_page_2 - 1) * notch, "1/4", 1},
        {"Page Down: the second page's top", [&] { key(34); }, pitch, "2/4", 1},
        {"Page Down", [&] { key(34); }, 2 * pitch, "3/4", 1},
        {"Page Up", [&] { key(33); }, pitch, "2/4", 1},
        {"down the second page", [&] { wheel(-2); }, pitch + 2 * notch, "2/4", 0},
        {"Page Up from there: the first page's top", [&] { key(33); }, 0, "1/4", 1},
        {"down the first page", [&] { wheel(-2); }, 2 * notch, "1/4", 0},
        {"Page Up on the first page: its top", [&] { key(33); }, 0, "1/4", 0},
        {"Ctrl+End: the last page's top", [&] { key(35, rt::kCtrlFlag); }, 3 * pitch, "4/4", 1},
        {"down to the end of the last page", [&] { wheel(-30); }, end, "4/4", 0},
        {"Page Down on the last page", [&] { key(34); }, end, "4/4", 0},
        {"Ctrl+Home: the first page's top", [&] { key(36, rt::kCtrlFlag); }, 0, "1/4", 1},
        {"下页", [&] { click(w.cb_next); }, pitch, "2/4", 1},
        {"down the second page", [&] { wheel(-1); }, pitch + notch, "2/4", 0},
        {"上页", [&] { click(w.cb_prior); }, 0, "1/4", 1},
        {"末页", [&] { click(w.cb_last); }, 3 * pitch, "4/4", 1},
        // Back on the page by a click, which moves nothing.
        {"a click on the page", [&] { user.click(p, 1200, 1200); }, 3 * pitch, "4/4", 0},
        {"up into the third page", [&] { key(38); }, 3 * pitch - line, "3/4", 1},
        {"首页", [&] { click(w.cb_first); }, 0, "1/4", 1},
        {"down the first page", [&] { wheel(-3); }, 3 * notch, "1/4", 0},
        {"首页 there: its top", [&] { click(w.cb_first); }, 0, "1/4", 0},
        {"the track below the thumb: a view further", [&] { user.click(p, bar_x(), down_arrow_y() - ui::px_to_lu_y(30)); },
         l.view_height, "1/4", 0},
        {"the thumb dragged to the end", [&] { drag_thumb_to(p.Height() + 2000); }, end, "4/4", 1},
        {"the bar's up arrow", [&] { user.click(p, bar_x(), ui::px_to_lu_y(10)); }, end - line, "4/4", 0},
        {"the thumb dragged to the top", [&] { drag_thumb_to(-2000); }, 0, "1/4", 1},
    };
    for (const Step& s : steps) {
        const long before = turns;
        s.act();
        user.pump();
        EXPECT_EQ(top(), s.top) << s.what;
        EXPECT_EQ(page(), s.page) << s.what;
        EXPECT_EQ(turns - before, s.turned) << s.what;
        EXPECT_EQ(p.core().preview_page(), pages().shown) << s.what;
    }
    // At the end the last page, three rows long, ends a gap above the view's
    // bottom.
    user.click(p, 1200, 1200);
    key(35, rt::kCtrlFlag);
    wheel(-40);
    const dw::PreviewLayout at_end = pages();
    EXPECT_EQ(at_end.page_top(4) + at_end.page.y + dw::PreviewLayout::kGap, at_end.view_height);
    // The thumb half-way: the page whose place holds the half of the range.
    drag_thumb_to(ui::px_to_lu_y(16 + (l.view_height - 32) / 2));
    user.pump();
    EXPECT_EQ(page(), std::to_string(top() / pitch + 1) + "/4");
    EXPECT_GT(top(), pitch);
    EXPECT_LT(top(), 3 * pitch);
}

// The pixels of the paint cycle at the first page scrolled to its bottom:
// its last rows, its bottom edge and the gap, and the second page's top
// below, each as the page's own picture shows it.  A person looks at
// build/pictures/preview_page_1_bottom.png.
TEST_F(PreviewScroll, ThePaintCycleShowsThePageBottomAndTheNextPageTop) {
    tall_pages(150);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    const dw::PreviewLayout l = pages();
    // Down the first page until its bottom and the second page's top are in
    // view, still the page at the top.
    while (pages().page_top(2) + 100 >= l.view_height) {
        user.wheel(p, 400, 400, -1);
        user.pump();
    }
    ASSERT_EQ(page(), "1/4");
    w.paint_pending();
    const gfx::Surface& shown = w.surface();
    const gfx::Rect r = p.surface_rect();
    const dw::PreviewLayout at = pages();
    const int left = r.left + at.ruler + dw::PreviewLayout::kGap;
    for (long pg : {1L, 2L}) {
        const gfx::Surface paper = dw::render_page(p.core(), pg);
        ASSERT_TRUE(paper.valid());
        int compared = 0, differ = 0;
        for (int y = 0; y < paper.height(); ++y) {
            const long long sy = r.top + at.page_top(pg) + y;
            if (sy < r.top + at.ruler || sy >= r.top + at.view_height) continue;
            for (int x = 0; x < paper.width(); x += 3) {
                ++compared;
                differ += shown.pixel(left + x, static_cast<int>(sy)) != paper.pixel(x, y);
            }
        }
        EXPECT_GT(compared, 1000) << "page " << pg;
        EXPECT_EQ(differ, 0) << "page " << pg;
    }
    // Page 1's last row, A49, lies in view.
    const dw::PrintPage first = p.core().print_page(1);
    EXPECT_EQ(first.last_row, 49);
    // The gap between the pages is the grey ground (beside the shadow).
    const int gap_y = r.top + static_cast<int>(at.page_top(2)) - 2;
    EXPECT_EQ(shown.pixel(left + 50, gap_y), (gfx::Rgb{128, 128, 128}));
    // The cycle drew what a full repaint draws.
    const gfx::Surface cycle = shown.copy();
    ui::paint_window(w);
    int differ = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) differ += cycle.pixel(x, y) != w.surface().pixel(x, y);
    EXPECT_EQ(differ, 0);
    std::filesystem::create_directories(PARTSBIN_PICTURES);
    EXPECT_TRUE(ui::write_png(ui::render_window(w), rt::String(std::string(PARTSBIN_PICTURES) + "/preview_page_1_bottom.png")));
}

// The vertical ruler counts from each page's own top: with the view across
// two pages, an inch's long mark stands at each page's top and an inch
// (96 pixels) below it, a quarter's short one between; none over the ruler
// along the top.
TEST_F(PreviewScroll, TheRulerCountsFromEachPagesTop) {
    tall_pages(150);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    user.press(34);  // the second page's top
    user.wheel(p, 400, 400, 3);  // back up into the first page: its bottom and the second's top in view
    user.pump();
    ASSERT_EQ(page(), "1/4");
    const dw::PreviewLayout l = pages();
    const long long top2 = l.page_top(2);
    ASSERT_GT(top2, l.ruler + 96);
    ASSERT_LT(top2 + 96, l.view_height);
    w.paint_pending();
    const gfx::Surface& s = w.surface();
    const gfx::Rect r = p.surface_rect();
    auto ink = [&](long long y, int x) { return s.pixel(r.left + x, r.top + static_cast<int>(y)) == gfx::Rgb{0, 0, 0}; };
    for (long long at : {top2, top2 + 96}) {
        EXPECT_TRUE(ink(at, 15)) << at;
        EXPECT_TRUE(ink(at, 3)) << at;  // an inch's mark reaches near the ruler's top
    }
    EXPECT_TRUE(ink(top2 + 24, 15));
    EXPECT_FALSE(ink(top2 + 24, 3));  // a quarter's is short
    EXPECT_FALSE(ink(top2 + 12, 15));
    // The first page's marks end at the second page's top: none in the gap
    // above it but its own quarter marks.
    const long long top1 = l.page_top(1);
    for (long long y = top2 - dw::PreviewLayout::kGap; y < top2; ++y)
        EXPECT_EQ(ink(y, 15), (y - top1) % 24 == 0) << y;
    // The top ruler has no mark of the vertical one over it.
    for (int y = 0; y < l.ruler; ++y) EXPECT_FALSE(ink(y, 3)) << y;
}

// Zooms keep the page at the view's top: the preview's zoom from the list,
// to a size where a page fits the view and back, and the DataWindow's zoom,
// which lays the rows out anew (the page that holds the first row shown).
TEST_F(PreviewScroll, ZoomsKeepThePage) {
    tall_pages(150);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    user.press(34);
    user.press(34);  // the third page
    user.wheel(p, 400, 400, -4);
    user.pump();
    ASSERT_EQ(page(), "3/4");
    const long long into = top() - 2 * pages().pitch();
    ASSERT_GT(into, 0);
    struct Step {
        const char* zoom;
        bool one_page;
    } steps[] = {{"200%", false}, {"50%", true}, {"25%", true}, {"150%", false}, {"100%", false}};
    for (const Step& s : steps) {
        user.choose_item(*w.ddlb_pre, s.zoom);
        user.pump();
        const dw::PreviewLayout l = pages();
        EXPECT_EQ(page(), "3/4") << s.zoom;
        EXPECT_EQ(l.one_page, s.one_page) << s.zoom;
        EXPECT_EQ(l.shown, 3) << s.zoom;
        // The same share of the page above the view's top, where it scrolls.
        if (!s.one_page) EXPECT_NEAR(static_cast<double>(l.top - 2 * l.pitch()) / l.page.y, double(into) / 1000, 0.01) << s.zoom;
        else EXPECT_EQ(l.top, 2 * l.pitch()) << s.zoom;
    }
    // The DataWindow's zoom down to 50 by its < button: twice the rows a
    // page; the page that holds row 99, the third page's first, is shown.
    for (int i = 0; i < 10; ++i) user.click(*w.cb_font_1);
    user.pump();
    ASSERT_EQ(w.em_font->Text.str(), "50");
    EXPECT_EQ(p.core().print_page_count(), 2);
    EXPECT_EQ(page(), "1/2");
    EXPECT_EQ(pages().shown, 1);
    EXPECT_TRUE(p.core().print_page(1).last_row >= 99);
}

// Where a page is wider than the view (A4 at 200 %) a horizontal bar shows:
// its arrows, Right and Left, and its thumb move over the page; back at a
// zoom where the page fits across, the bar goes and the page's left edge
// is in view again.
TEST_F(PreviewScroll, TheHorizontalBarMovesOverAWidePage) {
    tall_pages(150);
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=9").str(), "");  // A4
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    ASSERT_LT(pages().width(), pages().view_width);
    user.choose_item(*w.ddlb_pre, "200%");
    user.pump();
    const dw::PreviewLayout l = pages();
    ASSERT_GT(l.width(), l.view_width);
    ASSERT_EQ(p.core().hscroll(), 0);
    const int bar_y = ui::px_to_lu_y(ui::lu_to_px_y(p.Height()) - 8);
    p.SetFocus();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool(int)> at;
    } steps[] = {
        {"the right arrow", [&] { user.click(p, ui::px_to_lu_x(ui::lu_to_px_x(p.Width()) - 16 - 8), bar_y); },
         [](int h) { return h == 100; }},
        {"Right", [&] { user.press(39); }, [](int h) { return h == 200; }},
        {"Left", [&] { user.press(37); }, [](int h) { return h == 100; }},
        {"the left arrow", [&] { user.click(p, ui::px_to_lu_x(8), bar_y); }, [](int h) { return h == 0; }},
        {"the thumb dragged to the end",
         [&] {
             user.mouse_down(p, ui::px_to_lu_x(16 + 4), bar_y);
             user.move_to(p, p.Width() + 4000, bar_y);
             user.mouse_up(p.screen_x() + p.Width() + 4000, p.screen_y() + bar_y);
         },
         [&](int h) { return h == ui::px_to_lu_x(static_cast<int>(l.width())) - ui::px_to_lu_x(l.view_width); }},
    };
    for (const Step& s : steps) {
        s.act();
        user.pump();
        EXPECT_TRUE(s.at(p.core().hscroll())) << s.what << ": " << p.core().hscroll();
    }
    // The page's right edge lies in view at the end, a gap before the bar.
    const dw::PreviewLayout end = pages();
    EXPECT_NEAR(end.ruler + dw::PreviewLayout::kGap - ui::lu_to_px_x(p.core().hscroll()) + end.page.x +
                    dw::PreviewLayout::kGap,
                end.view_width, 1);
    // The wheel still scrolls down, not across.
    user.wheel(p, 400, 400, -1);
    EXPECT_EQ(top(), end.view_height / 10);
    user.choose_item(*w.ddlb_pre, "50%");
    user.pump();
    EXPECT_EQ(p.core().hscroll(), 0);
    EXPECT_LT(pages().width(), pages().view_width);
    user.press(39);  // no bar: nothing to scroll across
    EXPECT_EQ(p.core().hscroll(), 0);
}

// A printer chosen while the view stands down a page of the laser's A4
// (55 rows a page, taller than the view): on the label printer's small
// labels (6 rows a page, each fitting the view) the preview shows the
// label that holds the first row of the page it showed, at its top, and
// back on the laser the A4 page that holds it.
TEST_F(PreviewScroll, APrinterChangeKeepsThePageWhereTheViewStood) {
    win32::install_office_machine(app);
    rt::String err;
    ASSERT_EQ(dw->Create(printing_test::kList, err).get(), 1) << err.str();
    for (int i = 1; i <= 144; ++i)
        dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String("A" + std::to_string(i))));
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    ASSERT_EQ(page(), "1/3");
    ASSERT_FALSE(pages().one_page);
    user.press(34);
    user.wheel(p, 400, 400, -3);
    user.pump();
    ASSERT_EQ(page(), "2/3");  // rows A56-A110
    user.answer_print_setup(1, win32::kLabelPrinter);
    click(w.cb_printer);
    EXPECT_EQ(page(), "10/24");  // A55-A60 holds A56
    EXPECT_TRUE(pages().one_page);
    EXPECT_EQ(pages().top, 9 * pages().pitch());
    user.wheel(p, 400, 400, -1);  // a label a notch
    user.pump();
    EXPECT_EQ(page(), "11/24");
    user.answer_print_setup(1, win32::kOfficeLaser);
    click(w.cb_printer);
    EXPECT_EQ(page(), "2/3");
    EXPECT_FALSE(pages().one_page);
    EXPECT_GE(top(), pages().pitch());
    EXPECT_LT(top(), 2 * pages().pitch());
}

// A report of 200,000 rows (4,082 pages): the thumb dragged to the middle
// lands on the middle page, the wheel goes on from there, and 末页 and the
// view's end show the last page, 31 rows long.
TEST_F(PreviewScroll, TwoHundredThousandRows) {
    rt::String err;
    ASSERT_EQ(dw->Create(printing_test::kList, err).get(), 1) << err.str();
    dw::DataWindow& d = dw->core();
    for (long i = 1; i <= 200000; ++i) d.SetItem(d.InsertRow(0), "code", dw::Value::string("A" + std::to_string(i)));
    ASSERT_EQ(dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                         "datawindow.print.custompage.length=4000")
                  .str(),
              "");
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    ASSERT_EQ(page(), "1/4082");
    const dw::PreviewLayout l = pages();
    const int x = ui::px_to_lu_x(ui::lu_to_px_x(p.Width()) - 10);
    user.mouse_down(p, x, ui::px_to_lu_y(16 + 3));
    user.move_to(p, x, ui::px_to_lu_y(16 + (l.view_height - 32) / 2));
    user.mouse_up(p.screen_x() + x, p.screen_y() + ui::px_to_lu_y(16 + (l.view_height - 32) / 2));
    user.pump();
    const long middle = pages().shown;
    EXPECT_NEAR(static_cast<double>(top()), l.max_top() / 2.0, l.max_top() * 0.02);
    EXPECT_EQ(middle, top() / l.pitch() + 1);
    EXPECT_EQ(page(), std::to_string(middle) + "/4082");
    EXPECT_EQ(p.core().GetRow(), p.core().print_page(middle).first_row);
    const long long at = top();
    user.wheel(p, 400, 400, -1);
    EXPECT_EQ(top(), at + l.view_height / 10);
    click(w.cb_last);
    EXPECT_EQ(page(), "4082/4082");
    EXPECT_EQ(p.core().print_page(4082).last_row - p.core().print_page(4082).first_row + 1, 200000 - 4081 * 49);
    user.wheel(p, 400, 400, -20);
    EXPECT_EQ(top(), pages().max_top());
    EXPECT_EQ(page(), "4082/4082");
}

// Where a page fits the view (twelve pages of two rows), each move is a
// page: Down and Up as the bar's arrows, Home and End to the first and last
// page.  A click on the page gives it the keys and moves nothing, though the
// grid's rows would lie under the pointer outside the preview.
TEST_F(PreviewScroll, WhereAPageFitsTheViewEachMoveIsAPage) {
    printing_test::twelve_pages(*dw);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    ASSERT_TRUE(pages().one_page);
    ASSERT_EQ(page(), "1/12");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* page;
    } steps[] = {
        {"Down", [&] { user.press(40); }, "2/12"},
        {"Down", [&] { user.press(40); }, "3/12"},
        {"Up", [&] { user.press(38); }, "2/12"},
        {"End", [&] { user.press(35); }, "12/12"},
        {"Home", [&] { user.press(36); }, "1/12"},
        {"Ctrl+End", [&] { user.press(35, rt::kCtrlFlag); }, "12/12"},
        {"a click over the fifth row's place", [&] { user.click(p, 400, 76 * 5 + 30); }, "12/12"},
        {"Down on the last page", [&] { user.press(40); }, "12/12"},
        {"Page Up", [&] { user.press(33); }, "11/12"},
        {"a notch away from the user", [&] { user.wheel(p, 400, 400, 1); }, "10/12"},
        {"Ctrl+Home", [&] { user.press(36, rt::kCtrlFlag); }, "1/12"},
    };
    for (const Step& s : steps) {
        s.act();
        user.pump();
        EXPECT_EQ(page(), s.page) << s.what;
        EXPECT_EQ(top(), (p.core().preview_page() - 1) * pages().pitch()) << s.what;
    }
}

// 当前页 of the print-options dialog is the page at the view's top: down the
// second page, where the third page's top already shows below it, the job
// prints page 2.
TEST_F(PreviewScroll, TheCurrentPageIsThePageAtTheTop) {
    win32::install_office_machine(app);
    tall_pages(150);
    w_dw_print_preview& w = open();
    ui::DataWindowControl& p = *w.dw_print;
    user.press(34);
    while (pages().page_top(3) >= pages().view_height) user.wheel(p, 400, 400, -1);
    user.pump();
    ASSERT_EQ(page(), "2/4");
    user.when_opens("w_dw_print", [&](ui::Window& opened) {
        auto& d = static_cast<printing::w_dw_print&>(opened);
        user.click(*d.rb_current_page);
        user.click(*d.cb_ok);
    });
    click(w.cb_option);
    EXPECT_EQ(p.Describe("datawindow.print.page.range").str(), "2");
    EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{2}));
}

}  // namespace
