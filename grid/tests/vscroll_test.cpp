// A grid with more rows than it shows: the vertical scroll bar, Page Up and
// Page Down, and the mouse wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/fixture.h"
#include "platform/ui/paint.h"

namespace gridtest {
namespace {

constexpr int kPageUp = 33, kPageDown = 34;

// The grid records the focus events and the first row each scroll reports.
class watched_grid : public grid::uo_dwtitlesort {
public:
    std::vector<std::string> seen;

protected:
    rt::EventResult rowfocuschanged(long row) override {
        seen.push_back("row " + std::to_string(row));
        return grid::uo_dwtitlesort::rowfocuschanged(row);
    }
    rt::EventResult itemfocuschanged(long row, dw::DWObject* dwo) override {
        seen.push_back("item " + std::to_string(row) + " " + (dwo ? dwo->Name().str() : std::string()));
        return grid::uo_dwtitlesort::itemfocuschanged(row, dwo);
    }
    rt::EventResult clicked(int xpos, int ypos, long row, dw::DWObject* dwo) override {
        seen.push_back("clicked " + std::to_string(row));
        return grid::uo_dwtitlesort::clicked(xpos, ypos, row, dwo);
    }
};

class VScrollTest : public GridTest {
protected:
    // d_fix (header and rows 76 units high) at 2,400 x 800 units over 100
    // rows: nine rows show whole, the last page starts at row 92.  Row r's
    // name is "n<r>".
    watched_grid* open_long(int rows = 100) {
        auto* g = open_grid<watched_grid>("d_fix");
        for (int r = 1; r <= rows; ++r) {
            long n = g->InsertRow(0).get();
            g->core().SetItem(n, "name", dw::Value::string("n" + std::to_string(r)));
            g->core().SetItem(n, "qty", dw::Value::number(r));
        }
        return g;
    }
    static long first(grid::DataWindowControl& g) { return std::stol(g.Describe("DataWindow.FirstRowOnPage").str()); }
    void picture(grid::DataWindowControl& g, const std::string& name) {
        EXPECT_TRUE(ui::write_png(ui::render_control(g), rt::String(::testing::TempDir() + name)));
    }
    // The bar, in pixels of the control (2,400 x 800 units: 548 x 200
    // pixels): 16 wide inside the 2-pixel border, its arrows 16 high.
    static int x_of(int px) { return (px * 35 + 7) / 8; }  // the first unit in the pixel
    static int y_of(int py) { return py * 4; }
    int bar_px(grid::DataWindowControl& g) const { return ui::lu_to_px_x(g.Width()) - 2 - 8; }  // the bar's middle
};

// Arrows scroll a row, the track a page (the rows wholly shown) and the
// thumb drags, live; the current row, the column and the focus stay, and no
// click reaches the DataWindow.  A press at the right edge of a grid whose
// rows all fit lands on the grid.
TEST_F(VScrollTest, TheBarScrollsTheViewAndNotTheCurrentRow) {
    auto* g = open_long();
    const int kBarPx = bar_px(*g);
    ASSERT_EQ(ui::lu_to_px_y(g->Height()), 200);
    user.click(*g, 100, 76 + 30);  // row 1, name
    ASSERT_EQ(g->GetRow().get(), 1);
    ASSERT_TRUE(g->core().vscroll_bar_shown());
    EXPECT_EQ(g->core().rows_per_page(), 9);
    g->seen.clear();
    struct Case {
        const char* what;
        int py;
        long first_after;
    } cases[] = {
        {"down arrow", 190, 2},
        {"down arrow again", 190, 3},
        {"up arrow", 10, 2},
        {"track below the thumb", 150, 11},
        {"track above the thumb", 20, 2},
        {"up arrow at the top", 10, 1},
        {"up arrow stays at the top", 10, 1},
    };
    for (const Case& c : cases) {
        user.click(*g, x_of(kBarPx), y_of(c.py));
        EXPECT_EQ(first(*g), c.first_after) << c.what;
    }
    picture(*g, "vscroll_at_top.png");
    // The thumb (14 pixels of the 164 between the arrows) dragged: half the
    // way is half the rows, and past the end the last page.
    user.mouse_down(*g, x_of(kBarPx), y_of(18 + 7));
    user.move_to(*g, x_of(kBarPx), y_of(18 + 7 + 75));
    EXPECT_NEAR(first(*g), 1 + 91 / 2, 1);
    user.move_to(*g, x_of(kBarPx + 300), y_of(400));  // far below and beside the control
    EXPECT_EQ(first(*g), 92);
    user.mouse_up(g->screen_x() + x_of(kBarPx + 300), g->screen_y() + y_of(400));
    picture(*g, "vscroll_at_end.png");
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_EQ(g->GetColumnName().str(), "name");
    EXPECT_TRUE(g->seen.empty()) << g->seen.front();
    // After the release a move is a move again.
    user.move_to(*g, x_of(kBarPx), y_of(20));
    EXPECT_EQ(first(*g), 92);

    // Where the rows fit there is no bar: the right edge is the grid's.
    while (g->RowCount().get() > 3) g->DeleteRow(4);
    ASSERT_EQ(g->RowCount().get(), 3);
    EXPECT_FALSE(g->core().vscroll_bar_shown());
    g->seen.clear();
    user.click(*g, x_of(kBarPx), 76 + 76 + 30);  // at the right edge
    ASSERT_FALSE(g->seen.empty());
    EXPECT_EQ(g->seen.front().rfind("clicked", 0), 0u);
}

// Page Down and Page Up move the view by the rows wholly shown, never past
// the last page, and the current row by as many, clamped to the rows, in the
// same column; the text typed is accepted first, and the focus events run.
TEST_F(VScrollTest, PageKeysMoveTheViewAndTheCurrentRowByAPage) {
    auto* g = open_long();
    user.click(*g, 418 + 50, 76 + 76 + 30);  // row 2, qty
    ASSERT_EQ(g->GetColumnName().str(), "qty");
    user.press(35);  // End: the caret after the text
    user.type("7");
    g->seen.clear();
    user.press(kPageDown);
    EXPECT_EQ(g->GetItemNumber(2, "qty").get(), 27);  // "2" with the 7 typed after it
    EXPECT_EQ(g->GetRow().get(), 11);
    EXPECT_EQ(first(*g), 10);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    EXPECT_EQ(g->seen, (std::vector<std::string>{"row 11", "item 11 qty"}));
    struct Case {
        int key;
        long row, first;
    } cases[] = {
        {kPageDown, 20, 19}, {kPageDown, 29, 28}, {kPageUp, 20, 19}, {kPageUp, 11, 10}, {kPageUp, 2, 1},
        {kPageUp, 1, 1},     {kPageUp, 1, 1},
    };
    for (const Case& c : cases) {
        user.press(c.key);
        EXPECT_EQ(g->GetRow().get(), c.row);
        EXPECT_EQ(first(*g), c.first);
    }
    // Towards the end: the view stops at the last page, the row at the last row.
    g->ScrollToRow(88);
    user.press(kPageDown);
    EXPECT_EQ(g->GetRow().get(), 97);
    EXPECT_EQ(first(*g), 89);
    user.press(kPageDown);
    EXPECT_EQ(g->GetRow().get(), 100);
    EXPECT_EQ(first(*g), 92);
    picture(*g, "vscroll_page_down_at_end.png");
}

// The wheel scrolls the grid under the pointer three rows a notch (up for
// notches above 0), within the rows, and the current row stays.
TEST_F(VScrollTest, TheWheelScrollsThreeRowsANotchAndLeavesTheCurrentRow) {
    auto* g = open_long();
    user.click(*g, 100, 76 + 30);
    g->seen.clear();
    struct Case {
        int notches;
        long first;
    } cases[] = {{-1, 4}, {-2, 10}, {1, 7}, {5, 1}, {-40, 92}, {-1, 92}, {1000, 1}};
    for (const Case& c : cases) {
        user.wheel(*g, 600, 400, c.notches);
        EXPECT_EQ(first(*g), c.first) << c.notches;
    }
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_TRUE(g->seen.empty());
}

}  // namespace
}  // namespace gridtest
