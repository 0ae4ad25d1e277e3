// Header text list, XP and classic looks, separator upkeep.
#include <gtest/gtest.h>

#include "grid/tests/fixture.h"

namespace gridtest {
namespace {

using Lines = std::vector<std::string>;

class StyleTest : public GridTest {};

// The cases show that of_parsetoarray splits on the delimiter ignoring case, keeps a token only if
// it ends in a lowercase "_t" (unless there is a single token), and returns the count kept. Blank
// input gives 0. A null source or delimiter gives null. An empty delimiter keeps the whole string
// as one element.
TEST_F(StyleTest, ParseToArray) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    struct Case {
        rt::String source, delimiter;
        rt::Integer result;
        Lines array;  // elements after the call, starting from {"x1".."x5"}
    } cases[] = {
        {"a_t\tb\tc_t", "\t", 2, {"a_t", "c_t", "x3", "x4", "x5"}},
        {"\ta_t\t\tb_t\t", "\t", 2, {"a_t", "b_t", "x3", "x4", "x5"}},
        {"\t\t", "\t", 0, {"x1", "x2", "x3", "x4", "x5"}},
        {"plain", "\t", 1, {"plain", "x2", "x3", "x4", "x5"}},
        {"a_TxB_tx_t", "X", 2, {"B_t", "_t", "x3", "x4", "x5"}},
        {"", "\t", 0, {"x1", "x2", "x3", "x4", "x5"}},
        {"   ", "\t", 0, {"x1", "x2", "x3", "x4", "x5"}},
        {rt::String::null(), "\t", rt::Integer::null(), {"x1", "x2", "x3", "x4", "x5"}},
        {"a_t", rt::String::null(), rt::Integer::null(), {"x1", "x2", "x3", "x4", "x5"}},
        {"a_t\tb_t", "", 1, {"a_t\tb_t", "x2", "x3", "x4", "x5"}},
        {"名_t\t价\t格_t", "\t", 2, {"名_t", "格_t", "x3", "x4", "x5"}},
    };
    // Each case starts from a new five-element array, so the untouched tail shows that results
    // overwrite from element 1 and the array is never shrunk.
    for (const Case& c : cases) {
        rt::Array<rt::String> a{"x1", "x2", "x3", "x4", "x5"};
        rt::Integer r = g->of_parsetoarray(c.source, c.delimiter, a);
        // Null results carry no value, so nullness is compared first and values only when both are
        // set.
        EXPECT_EQ(r.is_null(), c.result.is_null()) << c.source.str();
        if (!r.is_null() && !c.result.is_null()) {
            EXPECT_EQ(r.get(), c.result.get()) << c.source.str();
        }
        Lines got;
        for (const rt::String& s : a) got.push_back(s.str());
        EXPECT_EQ(got, c.array) << c.source.str();
    }
}

// Opening a uo_dwtitlesort already applies the XP look, and it lists only the three header texts.
TEST_F(StyleTest, ConstructorDrawsTheXpLook) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    EXPECT_EQ(g->is_style.str(), "XP");
    Lines names;
    for (const rt::String& s : g->is_objectarray) names.push_back(s.str());
    EXPECT_EQ(names, (Lines{"name_t", "qty_t", "price_t"}));
    Lines mods = only(requests(*g), "Modify");
    auto has = [&](const std::string& m) { return std::find(mods.begin(), mods.end(), m) != mods.end(); };
    // Each header gets two separator lines at its right edge (409) and 3 units further (412), in
    // two colours.
    EXPECT_TRUE(has("Create line(band=foreground x1=\"409\" y1=\"12\" x2=\"409\" y2=\"68\" name=name_t_line1 "
                    "visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"11716039\"  background.mode=\"2\" "
                    "background.color=\"11716039\" )"));
    EXPECT_TRUE(has("Create line(band=foreground x1=\"412\" y1=\"12\" x2=\"412\" y2=\"68\" name=name_t_line2 "
                    "visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"16777215\"  background.mode=\"2\" "
                    "background.color=\"16777215\" )"));
    for (const char* m : {"name_t.y=\"8\"", "name_t.height=\"68\"", "name_t.border=\"0\"", "name_t.color=\"33554432\"",
                          "name_t.background.color=\"67108864\"", "name_t.font.face=\"Tahoma\"",
                          "name_t.font.height=\"-8\"", "name_t.Text=\"  Name\"", "DataWindow.Header.Height='84'",
                          "DataWindow.Header.Color= '16312015'", "Destroy headerline3"})
        EXPECT_TRUE(has(m)) << m;
    // The pen colour text holds a number, a tab and an RGB expression, and must match exactly.
    EXPECT_TRUE(has("Create line(band=header x1=\"0\" y1=\"72\" x2=\"927\" y2=\"72\"  name=headerline1 visible=\"1\" "
                    "pen.style=\"0\" pen.width=\"5\" pen.color=\"10789024\tRGB(226,222,205)\"  background.mode=\"2\" "
                    "background.color=\"16777215\" )"));
    EXPECT_TRUE(has("create rectangle(band=header  band=foreground x=\"418\" y=\"66\" height=\"10\" width=\"200\" "
                    "name=qty_t_rect visible=\"0\" brush.color=\"1683961\" pen.style=\"0\" pen.width=\"5\" "
                    "pen.color=\"1683961\"  background.mode=\"2\" background.color=\"1683961\" )"));
    // The grid width, 927, is also the right end of the header lines.
    EXPECT_EQ(g->Describe("headerline2.x2").str(), "927");
    EXPECT_EQ(g->Describe("DataWindow.Header.Height").str(), "84");
    EXPECT_EQ(g->Describe("qty_t_rect.visible").str(), "0");
    EXPECT_EQ(g->of_getgridwidth().get(), 927);
}

TEST_F(StyleTest, XpAgainKeepsOneSetOfLinesAndAddsTwoBlanks) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    // Modify turns "~~" into one "~", so after XP the text is that value with two leading blanks.
    g->Modify("qty_t.text='Q\"ty~~'");
    EXPECT_EQ(g->of_setstylexp().get(), 1);
    EXPECT_EQ(g->Describe("qty_t.text").str(), "  Q\"ty~");
    g->of_setstylexp();
    // Every XP call adds two more blanks: two at open and two per call here gives six.
    EXPECT_EQ(g->Describe("name_t.text").str(), "      Name");
    std::string objects = g->Describe("DataWindow.Objects").str();
    auto count = [&](const std::string& n) {
        std::size_t k = 0, p = 0;
        while ((p = objects.find(n, p)) != std::string::npos) ++k, ++p;
        return k;
    };
    // Repeated XP calls leave one line of each name, so the old lines are removed before new ones
    // are drawn.
    EXPECT_EQ(count("headerline1"), 1u);
    EXPECT_EQ(count("name_t_line1"), 1u);
}

TEST_F(StyleTest, ClassicLookAndBack) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    g->core().clear_log();
    EXPECT_EQ(g->of_setstyleclassic().get(), 1);
    EXPECT_EQ(g->is_style.str(), "CLASSIC");
    Lines mods = only(requests(*g), "Modify");
    // The classic look ends with 17 Modifies: five per header for the three headers, then header
    // height and colour.
    Lines tail(mods.end() - 17, mods.end());
    EXPECT_EQ(tail[0], "name_t.y=8");
    EXPECT_EQ(tail[2], "name_t.border=\"6\"");
    EXPECT_EQ(tail[4], "name_t.background.color=\"14606275\"");
    EXPECT_EQ(tail[15], "DataWindow.Header.Height='84'");
    EXPECT_EQ(tail[16], "DataWindow.Header.Color= '14606275'");
    EXPECT_EQ(g->Describe("headerline1.x2").str(), "!");
    // Classic removes the separator lines but keeps the text blanks, the font and the hidden
    // rectangles.
    EXPECT_EQ(g->Describe("name_t_line1.x1").str(), "!");
    EXPECT_EQ(g->Describe("name_t.text").str(), "  Name");
    EXPECT_EQ(g->Describe("name_t.font.face").str(), "Tahoma");
    EXPECT_EQ(g->Describe("qty_t_rect.visible").str(), "0");  // the rectangles stay
    // With no separator lines left there is nothing to move, and it still returns 1.
    EXPECT_EQ(g->of_adjustseparators().get(), 1);             // nothing to move
    EXPECT_EQ(g->Describe("headerline1.x2").str(), "!");
    // Going back to XP draws the header lines again at the grid width.
    g->of_setstylexp();
    EXPECT_EQ(g->Describe("headerline1.x2").str(), "927");
}

TEST_F(StyleTest, ClassicLookSendsItsWholeRequestListAndSetsTheBand) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    g->Modify("DataWindow.Header.Height='120' DataWindow.Header.Color='255'");
    g->core().clear_log();
    // Classic sends only Modifies and no Describe: six separator destroys, three header-line
    // destroys, five settings per header, then the band settings.
    g->of_setstyleclassic();
    Lines expected;
    for (const char* h : {"name_t", "qty_t", "price_t"})
        for (const char* l : {"_line1", "_line2"}) expected.push_back(std::string("Modify|Destroy ") + h + l);
    for (const char* l : {"headerline1", "headerline2", "headerline3"}) expected.push_back(std::string("Modify|Destroy ") + l);
    for (const std::string h : {"name_t", "qty_t", "price_t"})
        for (const std::string m : {".y=8", ".height=68", ".border=\"6\"", ".color=\"33554432\"",
                                    ".background.color=\"14606275\""})
            expected.push_back("Modify|" + h + m);
    expected.push_back("Modify|DataWindow.Header.Height='84'");
    expected.push_back("Modify|DataWindow.Header.Color= '14606275'");
    EXPECT_EQ(requests(*g), expected);
    // Header height becomes 84 even though it was 120 before.
    EXPECT_EQ(g->Describe("DataWindow.Header.Height").str(), "84");
    EXPECT_EQ(g->Describe("DataWindow.Header.Color").str(), "14606275");
    EXPECT_EQ(g->Describe("qty_t.height").str(), "68");
    EXPECT_EQ(g->Describe("qty_t.border").str(), "6");
}

TEST_F(StyleTest, EachHeaderTextIsAskedForItsWidthThenItsX) {
    auto* g = open_grid<grid::u_dw>("d_fix");
    g->core().clear_log();
    g->of_setstylexp();
    Lines d = only(requests(*g), "Describe");
    ASSERT_GE(d.size(), 15u);
    // XP asks width, x and Text for each header while restyling, then width and x again for each
    // header when placing separators.
    EXPECT_EQ(Lines(d.begin(), d.begin() + 15),
              (Lines{"name_t.width", "name_t.x", "name_t.Text", "qty_t.width", "qty_t.x", "qty_t.Text", "price_t.width",
                     "price_t.x", "price_t.Text", "name_t.width", "name_t.x", "qty_t.width", "qty_t.x", "price_t.width",
                     "price_t.x"}));
    g->core().clear_log();
    // Grid width uses only width and x of each header.
    EXPECT_EQ(g->of_getgridwidth().get(), 927);
    EXPECT_EQ(requests(*g), (Lines{"Describe|name_t.width", "Describe|name_t.x", "Describe|qty_t.width",
                                   "Describe|qty_t.x", "Describe|price_t.width", "Describe|price_t.x"}));
}

TEST_F(StyleTest, SeparatorsFollowTheHeaderTexts) {
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    // Placed by x in the grid: name 100..400, price 400..650, qty 650..900.
    g->Modify("name.x='100' name.width='300' qty.x='800' qty.width='250' price.x='400' price.width='250'");
    g->core().clear_log();
    EXPECT_EQ(g->of_adjustseparators().get(), 1);
    Lines log = requests(*g);
    // For each header come two Describes (width, x) and four Modifies for its two lines, then six
    // requests for the three header lines.
    EXPECT_EQ(log.size(), 6u + 12u + 6u);
    EXPECT_EQ(log[0], "Describe|name_t.width");
    EXPECT_EQ(log[1], "Describe|name_t.x");
    // The first line's x is the header's right edge, 100 + 300 = 400, and the second line sits 3
    // further at 403.
    EXPECT_EQ(log[2], "Modify|name_t_line1.x1=400");
    EXPECT_EQ(log[5], "Modify|name_t_line2.x2=403");
    // The header lines run from 0 to the rightmost header edge, 900.
    EXPECT_EQ(log.back(), "Modify|headerline3.x2=\"900\"");
    EXPECT_EQ(g->Describe("name_t_line2.x1").str(), "403");
    EXPECT_EQ(g->Describe("headerline1.x2").str(), "900");
    EXPECT_EQ(g->Describe("headerline1.x1").str(), "0");
}

TEST_F(StyleTest, EmptyListAndNoHotTrackForAFreeForm) {
    auto* g = open_grid<grid::u_dw>("d_form");
    // A free form gets no hot track object but still takes the XP style.
    EXPECT_EQ(g->hottrack(), nullptr);
    EXPECT_EQ(g->is_style.str(), "XP");
    // A free form's name_t is listed like any other "_t" object.
    EXPECT_EQ(g->is_objectarray.upper_bound(), 1);
    auto* none = open_grid<grid::u_dw>("");
    EXPECT_EQ(none->hottrack(), nullptr);
    // Whatever the engine answers without an object names no header text.
    rt::Array<rt::String> expected;
    none->of_parsetoarray(none->Describe("Datawindow.Objects"), "\t", expected);
    // With no data object, the list is whatever parsing the engine's object list gives. Grid width
    // is then 0, and both separator upkeep and the classic look return 1.
    EXPECT_EQ(none->is_objectarray.upper_bound(), expected.upper_bound());
    EXPECT_EQ(none->of_getgridwidth().get(), 0);
    EXPECT_EQ(none->of_adjustseparators().get(), 1);
    EXPECT_EQ(none->of_setstyleclassic().get(), 1);
}

}  // namespace
}  // namespace gridtest
