// A grid wider than its control: the horizontal scroll bar, the move to a
// column out of view, and the header sort after scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/ui/paint.h"

namespace gridtest {
namespace {

constexpr int kColumns = 40;
constexpr int kPitch = 300;  // layout units from one column's left edge to the next

// c1 ... c40, each 291 units wide under its header text c<n>_t.
std::string wide_grid() {
    std::string s = "release 9;\ndatawindow(style=grid units=0 color=16777215 )\nheader(height=76 color=\"15780518\" )\n"
                    "detail(height=76 )\nsummary(height=0 )\nfooter(height=0 )\ntable(";
    for (int i = 1; i <= kColumns; ++i) s += "column=(type=char(10) name=c" + std::to_string(i) + " )\n";
    s += ")\n";
    for (int i = 1; i <= kColumns; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(9 + (i - 1) * kPitch);
        s += "text(band=header alignment=\"2\" text=\"列" + n + "\" border=\"0\" color=\"33554432\" x=\"" + x +
             "\" y=\"8\" height=\"60\" width=\"291\" name=c" + n + "_t background.mode=\"1\" background.color=\"536870912\" )\n";
        s += "column(band=detail id=" + n + " alignment=\"0\" tabsequence=" + std::to_string(i * 10) +
             " border=\"0\" color=\"33554432\" x=\"" + x + "\" y=\"4\" height=\"68\" width=\"291\" name=c" + n +
             " edit.limit=10 )\n";
    }
    return s;
}

class HScrollTest : public GridTest {
protected:
    HScrollTest() { EXPECT_EQ(dw::registry().add("d_wide", wide_grid().c_str()), ""); }

    // A uo_dwtitlesort 2,400 units wide (the holder's size) over three rows;
    // row r's column c holds "r-c" (the sort of column c gives 3, 2, 1 for D).
    grid::uo_dwtitlesort* open_wide() {
        auto* g = open_grid<grid::uo_dwtitlesort>("d_wide");
        for (int r = 1; r <= 3; ++r) {
            long n = g->InsertRow(0).get();
            for (int c = 1; c <= kColumns; ++c)
                g->core().SetItem(n, "c" + std::to_string(c), dw::Value::string(std::to_string(4 - r) + "-" + std::to_string(c)));
        }
        return g;
    }
    static int position(grid::DataWindowControl& g) {
        return std::stoi(g.Describe("DataWindow.HorizontalScrollPosition").str());
    }
    // Where a row's field of column c lies now, in layout units of the control.
    static std::pair<int, int> field_span(grid::DataWindowControl& g, int c, long row = 1) {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(g.core().object_box("c" + std::to_string(c), row, x, y, w, h));
        return {x, x + w};
    }
    void picture(grid::DataWindowControl& g, const std::string& name) {
        EXPECT_TRUE(ui::write_png(ui::render_control(g), rt::String(::testing::TempDir() + name)));
    }
    // The bar lies along the bottom, 16 pixels high inside the 2-pixel
    // border: its middle is 10 pixels (40 units) above the bottom edge.
    static constexpr int kBarY = 800 - 40;
    static int px_to_x(int px) { return (px * 35 + 7) / 8; }  // the first unit in the pixel
    // The highest position: the content's right edge (the last column's and
    // the header's separator line beside it) at the control's.
    static int range(grid::DataWindowControl& g) {
        EXPECT_GE(g.core().content_width(), kColumns * kPitch);
        EXPECT_LE(g.core().content_width(), kColumns * kPitch + 10);
        return g.core().content_width() - g.Width();
    }
};

// The operator tabs from the first column to column 31 and types: the grid
// scrolls so that the field shows whole, the text lands in it, and a click
// where the field shows hits it.  The view shows column 31's header over it.
TEST_F(HScrollTest, TabToAColumnOutOfViewScrollsItIntoViewAndTheTypedTextLandsThere) {
    auto* g = open_wide();
    EXPECT_EQ(position(*g), 0);
    user.click(*g, 100, 76 + 30);  // row 1, column 1
    ASSERT_EQ(g->GetColumnName().str(), "c1");
    for (int i = 0; i < 30; ++i) user.press(9);
    ASSERT_EQ(g->GetColumnName().str(), "c31");
    auto [left, right] = field_span(*g, 31);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 2400);
    EXPECT_EQ(position(*g), 9009 + 291 - g->Width());  // the fewest units that show it: at the right edge
    user.type("abc");
    picture(*g, "hscroll_tab_to_c31.png");
    user.press(9);  // on to c32: the text is accepted
    EXPECT_EQ(g->GetItemString(1, "c31").str(), "3-31abc");
    EXPECT_EQ(g->GetColumnName().str(), "c32");
    // The header over the field is the field's own.
    auto [l32, r32] = field_span(*g, 32);
    user.click(*g, l32 + 50, 76 + 76 + 30);  // row 2 at column 32 as drawn
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(g->GetColumnName().str(), "c32");
    (void)r32;
    // Back with Shift+Tab all the way: the first column shows again.
    for (int i = 0; i < 31; ++i) user.press(9, rt::kShiftFlag);
    EXPECT_EQ(g->GetColumnName().str(), "c1");
    EXPECT_EQ(position(*g), 9);
}

// A script's SetColumn and the move to another row (Down) scroll the item
// into view too, after the bar took the view away from it.
TEST_F(HScrollTest, SetColumnAndARowMoveScrollTheCurrentItemIntoView) {
    auto* g = open_wide();
    user.click(*g, 100, 76 + 30);
    EXPECT_EQ(g->SetColumn(rt::String("c40")).get(), 1);
    const int c40_at_right_edge = kColumns * kPitch - g->Width();
    EXPECT_EQ(position(*g), c40_at_right_edge);
    EXPECT_EQ(g->Modify("DataWindow.HorizontalScrollPosition=0").str(), "");
    user.press(40);  // Down
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(position(*g), c40_at_right_edge);
    EXPECT_EQ(g->SetColumn(rt::String("c2")).get(), 1);
    EXPECT_EQ(position(*g), 309);  // its left edge at the control's
}

// The bar: an arrow scrolls a line, the track a page, the thumb follows a
// drag to the end of the content and back; Describe tells the bar's position
// and Modify moves the bar.  The bar takes no click of the DataWindow.
TEST_F(HScrollTest, TheBarTakesClicksAndDragsAndItsPositionIsHorizontalScrollPosition) {
    auto* g = open_wide();
    user.click(*g, 100, 76 + 30);
    picture(*g, "hscroll_bar_at_0.png");
    const std::string clicked_before = g->GetColumnName().str();
    const int width_px = ui::lu_to_px_x(g->Width());  // the bar from pixel 2 to 2 before it
    struct Case {
        const char* what;
        int px;          // where on the bar
        int expect;      // the position after it
    } cases[] = {
        {"right arrow", width_px - 10, 100},
        {"right arrow again", width_px - 10, 200},
        {"left arrow", 10, 100},
        {"track right of the thumb", width_px - 40, 2500},
        {"track left of the thumb", 19, 100},
        {"left arrow at 0", 10, 0},
        {"left arrow stays at 0", 10, 0},
    };
    for (const Case& c : cases) {
        user.click(*g, px_to_x(c.px), kBarY);
        EXPECT_EQ(position(*g), c.expect) << c.what;
    }
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_EQ(g->GetColumnName().str(), clicked_before);

    // The thumb (about 100 pixels of the 510 between the arrows) dragged to
    // the right end shows the last column at the right edge.
    user.mouse_down(*g, px_to_x(18 + 50), kBarY);
    user.move_to(*g, px_to_x(18 + 50 + 205), kBarY);
    EXPECT_NEAR(position(*g), range(*g) / 2, range(*g) / 400);  // half the way: half the range (to a pixel)
    user.move_to(*g, px_to_x(width_px + 200), kBarY + 400);  // far past the end, below the control
    EXPECT_EQ(position(*g), range(*g));
    user.mouse_up(g->screen_x() + px_to_x(width_px + 200), g->screen_y() + kBarY + 400);
    auto [left, right] = field_span(*g, 40);
    EXPECT_EQ(right, g->Width() - (g->core().content_width() - kColumns * kPitch));
    picture(*g, "hscroll_bar_at_end.png");
    // After the release a move is a move again.
    user.move_to(*g, px_to_x(100), kBarY);
    EXPECT_EQ(position(*g), range(*g));
    (void)left;

    EXPECT_EQ(g->Modify("DataWindow.HorizontalScrollPosition=3000").str(), "");
    user.click(*g, px_to_x(width_px - 10), kBarY);
    EXPECT_EQ(g->Describe("DataWindow.HorizontalScrollPosition").str(), "3100");
}

// After scrolling, a header click sorts the column drawn under the pointer,
// and its arrow stands at that column's header.
TEST_F(HScrollTest, AHeaderClickAfterScrollingSortsTheColumnDrawnUnderThePointer) {
    auto* g = open_wide();
    const int width_px = ui::lu_to_px_x(g->Width());
    for (int page = 0; page < 4; ++page) user.click(*g, px_to_x(width_px - 30), kBarY);  // the track: a page each
    ASSERT_EQ(position(*g), 4 * g->Width());
    ASSERT_EQ(position(*g), 9600);
    // Column 35's header: x 10209 in the content, 609 in the control.
    user.click(*g, 10209 - 9600 + 100, 30);
    EXPECT_EQ(g->is_ordercol.str(), "c35");
    EXPECT_EQ(g->GetItemString(1, "c35").str(), "1-35");  // sorted ascending
    EXPECT_EQ(g->Describe("p_c35.filename").str(), "ico/UP.gif");
    picture(*g, "hscroll_header_sort.png");
    user.click(*g, 10209 - 9600 + 100, 30);
    EXPECT_EQ(g->GetItemString(1, "c35").str(), "3-35");
}

// Scrolled to the right end, the grid loses range: columns hidden (as the
// settings window and a saved layout hide them, by Modify), made narrower,
// or the control made wider (a resize, a splitter).  The position follows
// the end of the range at once, never beyond it, so the first columns are
// drawn where they lie and a later change does not bring the old position
// back.
TEST_F(HScrollTest, ThePositionStaysWithinTheRangeWhenColumnsOrTheWidthChange) {
    // The DataWindow control alone, without the grid's header look.
    auto open_plain = [this] {
        auto* g = open_grid<grid::DataWindowControl>("d_wide");
        g->HScrollBar = true;
        g->BorderStyle = 5;
        for (int r = 1; r <= 3; ++r) g->InsertRow(0);
        return g;
    };
    // A column hidden with its header text.
    auto hide_from = [](int from) {
        std::string m;
        for (int c = from; c <= kColumns; ++c) m += "c" + std::to_string(c) + ".visible=0 c" + std::to_string(c) + "_t.visible=0 ";
        return m;
    };
    struct Case {
        const char* what;
        std::function<void(grid::DataWindowControl&)> change;
    } cases[] = {
        {"columns 11 to 40 hidden", [&](grid::DataWindowControl& g) { EXPECT_EQ(g.Modify(hide_from(11)).str(), ""); }},
        {"columns 5 to 40 hidden: all fit", [&](grid::DataWindowControl& g) { EXPECT_EQ(g.Modify(hide_from(5)).str(), ""); }},
        {"the last column narrower", [](grid::DataWindowControl& g) { EXPECT_EQ(g.Modify("c40.width=10").str(), ""); }},
        {"the control wider", [](grid::DataWindowControl& g) { g.Resize(3000, 800); }},
        {"the control as wide as the content", [](grid::DataWindowControl& g) { g.Resize(kColumns * kPitch + 100, 800); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* g = open_plain();
        EXPECT_EQ(g->Modify("DataWindow.HorizontalScrollPosition=99999").str(), "");
        EXPECT_EQ(position(*g), range(*g));  // a setting beyond the end stops there
        c.change(*g);
        const int end = std::max(0, g->core().content_width() - g->Width());
        EXPECT_EQ(position(*g), end);
        EXPECT_EQ(g->core().hscroll(), end);
        // Column 1 is drawn where it lies after the position.
        EXPECT_EQ(field_span(*g, 1).first, 9 - end);
        ui::Close(g->window());
    }
    // Hidden and shown again: the view stays where the hiding put it.
    auto* g = open_plain();
    EXPECT_EQ(g->Modify("DataWindow.HorizontalScrollPosition=99999").str(), "");
    EXPECT_EQ(g->Modify(hide_from(5)).str(), "");
    EXPECT_EQ(position(*g), 0);
    std::string show;
    for (int c = 5; c <= kColumns; ++c) show += "c" + std::to_string(c) + ".visible=1 c" + std::to_string(c) + "_t.visible=1 ";
    EXPECT_EQ(g->Modify(show).str(), "");
    EXPECT_EQ(position(*g), 0);
    picture(*g, "hscroll_after_hide_and_show.png");
}

// A grid as wide as its control, or a control without HScrollBar, shows no
// bar.
TEST_F(HScrollTest, NoBarWhereTheContentFitsOrHScrollBarIsOff) {
    auto* g = open_wide();
    EXPECT_TRUE(g->core().hscroll_bar_shown());
    g->HScrollBar = false;
    EXPECT_FALSE(g->core().hscroll_bar_shown());
    g->HScrollBar = true;
    g->Resize(kColumns * kPitch + 100, 800);
    EXPECT_FALSE(g->core().hscroll_bar_shown());
}

}  // namespace
}  // namespace gridtest
