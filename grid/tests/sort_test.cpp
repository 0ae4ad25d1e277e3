// Header-click sort: the request texts, the sort state, the arrow picture.
#include <gtest/gtest.h>

#include "grid/tests/fixture.h"

namespace gridtest {
namespace {

using Lines = std::vector<std::string>;

class SortTest : public GridTest {
protected:
    // Clicks the middle of a header text / a detail row of column `x`.
    void click_header(grid::DataWindowControl& g, int x) { user.click(g, x, 30); }
    // With the header clicked at y=30, row 1 is hit at y=106 and row 2 at y=182, each row being 76
    // units below the one before.
    void click_row(grid::DataWindowControl& g, int x, int row) { user.click(g, x, 76 + (row - 1) * 76 + 30); }
    // Joins the name column of rows 1..RowCount, each followed by one blank, so the result shows
    // the current row order; an empty grid gives "".
    static std::string names(grid::DataWindowControl& g) {
        std::string s;
        for (long r = 1; r <= g.RowCount().get(); ++r) s += g.GetItemString(r, "name").str() + " ";
        return s;
    }
    // Expected x text of the arrow bitmap: the current value, a tab, then an expression placing
    // the arrow 70 units left of the column's right edge (X + Width).
    std::string arrow_x(int x, const char* col) {
        return std::to_string(x) + "\tInteger(describe('" + col + ".X')) + (Integer(describe('" + col +
               ".Width')) - 70)";
    }
};

TEST_F(SortTest, FirstSecondAndThirdClickOnOneHeaderSendTheTextsAndFlipTheArrow) {
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    fill(*g);
    g->core().clear_log();

    // Only the first click on a header has to create the arrow, so only this click asks for X and
    // Width.
    click_header(*g, 100);
    EXPECT_EQ(requests(*g),
              (Lines{"Describe|name_t.Text", "Describe|name_t.Band", "Modify|DESTROY p_", "Describe|name_t.X",
                     "Describe|name_t.Width",
                     "Modify|create bitmap(band=foreground filename=\"ico/UP.gif\"  x=\"" + arrow_x(339, "name") +
                         "\" y=\"24\"  height=\"33\" width=\"51\" border=\"0\" name=p_name visible=\"1\")",
                     "SetSort|name A"}));
    EXPECT_EQ(g->is_ordercol.str(), "name");
    EXPECT_EQ(g->is_sorttype.str(), "A");
    EXPECT_EQ(names(*g), "apple fig pear ");
    EXPECT_EQ(g->Describe("p_name.filename").str(), "ico/UP.gif");
    EXPECT_EQ(g->Describe("p_name.band").str(), "foreground");
    // The arrow follows its column's right edge.
    EXPECT_EQ(g->core().property_for_row("p_name", "x", 1), "339");
    // With width 400 the arrow sits at 339; widening the column by 100 moves it by 100 to 439,
    // because x is worked out again from Width. The next line restores 400.
    g->Modify("name.width='500'");
    EXPECT_EQ(g->core().property_for_row("p_name", "x", 1), "439");
    g->Modify("name.width='400'");

    g->core().clear_log();
    // The arrow exists now, so the second click only swaps its file and sorts descending.
    click_header(*g, 100);
    EXPECT_EQ(requests(*g), (Lines{"Describe|name_t.Text", "Describe|name_t.Band",
                                   "Modify|p_name.filename = \"ico/down.gif\"", "SetSort|name D"}));
    EXPECT_EQ(names(*g), "pear fig apple ");
    EXPECT_EQ(g->Describe("p_name.filename").str(), "ico/down.gif");

    g->core().clear_log();
    // A third click turns back to ascending with the UP file.
    click_header(*g, 100);
    EXPECT_EQ(only(requests(*g), "Modify"), (Lines{"p_name.filename = \"ico/UP.gif\""}));
    EXPECT_EQ(g->is_sorttype.str(), "A");
    EXPECT_EQ(names(*g), "apple fig pear ");
}

TEST_F(SortTest, AnotherHeaderMovesTheArrowAndSortsAscending) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    fill(*g);
    click_header(*g, 100);
    // After these two clicks the name column is sorted descending.
    click_header(*g, 100);  // name descending
    g->core().clear_log();
    click_header(*g, 500);  // qty
    Lines mods = only(requests(*g), "Modify");
    ASSERT_GE(mods.size(), 2u);
    EXPECT_EQ(mods[0], "DESTROY p_name");
    // Only the text up to x=" is compared, because the x value depends on the qty column's
    // position.
    EXPECT_EQ(mods[1].substr(0, 56), "create bitmap(band=foreground filename=\"ico/UP.gif\"  x=\"");
    // Describe answers "!" for an object that no longer exists.
    EXPECT_EQ(g->Describe("p_name.filename").str(), "!");
    EXPECT_EQ(g->Describe("p_qty.filename").str(), "ico/UP.gif");
    EXPECT_EQ(g->is_ordercol.str(), "qty");
    EXPECT_EQ(g->is_sorttype.str(), "A");
    EXPECT_EQ(only(requests(*g), "SetSort"), Lines{"qty A"});
    EXPECT_EQ(names(*g), "fig pear apple ");
}

TEST_F(SortTest, UdwUsesItsOwnAscendingFile) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    fill(*g);
    click_header(*g, 100);
    // u_dw's ascending file is the lowercase name, and it is used again on the third click.
    EXPECT_EQ(g->Describe("p_name.filename").str(), "ico/up.gif");
    click_header(*g, 100);
    click_header(*g, 100);
    EXPECT_EQ(g->Describe("p_name.filename").str(), "ico/up.gif");
}

TEST_F(SortTest, ClicksOutsideTheHeaderTextsDoNothing) {
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    fill(*g);
    // A "_t" text in the detail band, used to show that only header texts react.
    g->Modify("create text(band=detail text=\"note\" x=\"1200\" y=\"4\" height=\"60\" width=\"200\" name=note_t)");
    g->core().clear_log();
    click_row(*g, 100, 2);   // a data row
    click_row(*g, 1250, 1);  // a text outside the header band
    click_header(*g, 2000);  // no object
    for (const std::string& l : requests(*g)) {
        // rfind with position 0 tests whether the line starts with the prefix.
        EXPECT_NE(l.rfind("Modify", 0), 0u) << l;
        EXPECT_NE(l.rfind("SetSort", 0), 0u) << l;
    }
    // Nothing was sorted, so the state is still the one at open: no column, type "D", and the rows
    // in their loaded order.
    EXPECT_EQ(g->is_ordercol.str(), "");
    EXPECT_EQ(g->is_sorttype.str(), "D");
    EXPECT_EQ(names(*g), "pear apple fig ");
    // The header test asks both properties on every click.
    EXPECT_EQ(only(requests(*g), "Describe")[0], "name.Text");
}

TEST_F(SortTest, TheArrowPicturesExist) {
    for (const char* f : {"ico/UP.gif", "ico/up.gif", "ico/down.gif"})
        EXPECT_FALSE(controls::find_file(f).empty()) << f;
}

}  // namespace
}  // namespace gridtest
