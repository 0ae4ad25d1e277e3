// The saved column layout (of_setdw): the two requests, what they do, the
// post of ue_qx, and the rows that are skipped.
#include <gtest/gtest.h>

#include "grid/tests/fixture.h"

namespace gridtest {
namespace {

using Lines = std::vector<std::string>;

class LayoutTest : public GridTest {
protected:
    static Lines layout_requests(grid::DataWindowControl& g) {
        Lines out;
        bool in = false;
        for (const std::string& l : requests(g)) {
            if (l == "SetRedraw|false") in = true;
            if (in && l.rfind("Modify|", 0) == 0) out.push_back(l.substr(7));
            if (l == "SetRedraw|true") break;
        }
        return out;
    }
    // The show request (the second of the two), or what was sent instead.
    static std::string show_request(grid::DataWindowControl& g) {
        Lines l = layout_requests(g);
        return l.size() == 2 ? l[1] : "<" + std::to_string(l.size()) + " requests>";
    }
};

TEST_F(LayoutTest, SavedRowsHideShowLabelPlaceAndSizeInXhOrder) {
    layout_row("zhangsan", "2", "price", "单价", "20", "150", "1");
    layout_row("zhangsan", "10", "name", "It's ~x", "430", "250", "1");
    layout_row("zhangsan", "9", "qty", "数量", "170", "260", "0");
    layout_row("lisi", "1", "qty", "lisi's", "20", "99", "1");
    layout_row("zhangsan", "1", "qty", "other grid", "20", "99", "1", "d_other");
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);

    EXPECT_EQ(layout_requests(*g),
              (Lines{"name.visible='0' name_t.visible='0' qty.visible='0' qty_t.visible='0' price.visible='0' "
                     "price_t.visible='0' ",
                     "price.Visible='1' price_t.visible='1' price_t.text='单价' price.x='20' price.Width='150' "
                     "name.Visible='1' name_t.visible='1' name_t.text='It~'s ~~x' name.x='430' name.Width='250' "}));
    EXPECT_EQ(g->Describe("qty.visible").str(), "0");
    EXPECT_EQ(g->Describe("qty_t.visible").str(), "0");
    EXPECT_EQ(g->Describe("code.visible").str(), "1");  // no header text: never hidden
    EXPECT_EQ(g->Describe("name_t.text").str(), "It's ~x");
    EXPECT_EQ(g->Describe("price.width").str(), "150");
    EXPECT_EQ(g->core().render_text().substr(0, g->core().render_text().find('\n')), "单价 | It's ~x | code");
    user.pump();
    EXPECT_EQ(w->events, Lines{"ue_qx"});
}

TEST_F(LayoutTest, NoRowsOrAFailedRetrievalChangeNothingAndStillPostUeQx) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);
    EXPECT_EQ(layout_requests(*g), Lines{});
    EXPECT_EQ(g->Describe("qty.visible").str(), "1");
    user.pump();
    EXPECT_EQ(w->events, Lines{"ue_qx"});

    sqlca.Disconnect();
    w->events.clear();
    g->of_setdw();
    EXPECT_EQ(g->Describe("name.visible").str(), "1");
    EXPECT_TRUE(g->core().redraw());
    user.pump();
    EXPECT_EQ(w->events, Lines{"ue_qx"});
}

TEST_F(LayoutTest, StaleRowsAreSkippedAndNullValuesLeaveTheirPropertyAlone) {
    layout_row("zhangsan", "1", "gone", "Gone", "20", "100", "1");             // no such column
    layout_row("zhangsan", "2", "qty x", "Bad", "20", "100", "1");            // not a plain name
    layout_row("zhangsan", "3", "qty.visible='0' name", "Bad", "20", "100", "1");
    layout_row("zhangsan", "4", "price", nullptr, "40", nullptr, nullptr);    // null label, width, visible
    layout_row("zhangsan", "5", "name", "N", "500", "200", "1");
    layout_row("zhangsan", "6", "qty", "Q", "700", "100", "0");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    EXPECT_EQ(show_request(*g), "price.Visible='1' price_t.visible='1' price.x='40' "
                                "name.Visible='1' name_t.visible='1' name_t.text='N' name.x='500' name.Width='200' ");
    EXPECT_EQ(g->Describe("price_t.text").str(), "Price");
    EXPECT_EQ(g->Describe("name.visible").str(), "1");
    EXPECT_EQ(g->Describe("qty.visible").str(), "0");
}

// A stored value the DataWindow refuses (an older save, another program)
// leaves only its own property as it was: every other row is shown,
// labelled, placed and sized, the grid opened through the scripted user.
TEST_F(LayoutTest, AValueTheDataWindowRefusesLeavesOnlyItsOwnPropertyAlone) {
    struct Case {
        const char *x, *width;  // of the first row, name
        const char* name_width;  // the name column's width afterwards
    } cases[] = {
        {"20", "abc", "400"},   {"20", "", "400"},     {"20", "12.5", "400"}, {"20", "99999999999", "400"},
        {"20", "-99999", "400"}, {"abc", "350", "350"}, {"", "350", "350"},    {"99999999999", "350", "350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("x '") + c.x + "' width '" + c.width + "'");
        sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid = 'zhangsan'");
        layout_row("zhangsan", "1", "name", "品名", c.x, c.width, "1");
        layout_row("zhangsan", "2", "qty", "数量", "420", "210", "0");
        layout_row("zhangsan", "3", "price", "单价", "630", "310", "1");
        rt::Ref<w_host> w;
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);
        EXPECT_EQ(g->Describe("name_t.text").str(), "品名");
        EXPECT_EQ(g->Describe("name.width").str(), c.name_width);
        EXPECT_EQ(g->Describe("qty.visible").str(), "0");
        EXPECT_EQ(g->Describe("price.visible").str(), "1");
        EXPECT_EQ(g->Describe("price_t.text").str(), "单价");
        EXPECT_EQ(g->Describe("price.width").str(), "310");
        std::string head = g->core().render_text();
        EXPECT_EQ(head.substr(0, head.find('\n')), "品名 | 单价 | code");
        EXPECT_TRUE(g->core().redraw());
        user.pump();
        EXPECT_EQ(w->events, Lines{"ue_qx"});
        ui::Close(w.get());
    }
    // A shown row for a column that has no header text (any more) does not
    // stop the rows after it either.
    sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid = 'zhangsan'");
    layout_row("zhangsan", "1", "code", "编码", "20", "150", "1");
    layout_row("zhangsan", "2", "price", "单价", "170", "310", "1");
    layout_row("zhangsan", "3", "name", "品名", "480", "300", "1");
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
    EXPECT_EQ(g->Describe("code.width").str(), "150");
    EXPECT_EQ(g->Describe("price_t.text").str(), "单价");
    EXPECT_EQ(g->Describe("name.width").str(), "300");
    std::string head = g->core().render_text();
    // qty, which the layout does not name, follows the saved columns.
    EXPECT_EQ(head.substr(0, head.find('\n')), "code | 单价 | 品名 | Qty");
}

TEST_F(LayoutTest, TheShowRequestWritesStoredValuesAsLiteralsAndLabelsWithoutLeadingBlanks) {
    struct Row {
        const char *col, *text, *x, *width;
    };
    struct Case {
        std::vector<Row> rows;
        std::string request;
    } cases[] = {
        // x and width keep their escaping, as the label does.
        {{{"name", "N", "5'0~", "2'~0"}, {"qty", "Q", "500", "200"}},
         "name.Visible='1' name_t.visible='1' name_t.text='N' name.x='5~'0~~' name.Width='2~'~~0' "
         "qty.Visible='1' qty_t.visible='1' qty_t.text='Q' qty.x='500' qty.Width='200' "},
        // A label stored with leading blanks is shown without them.
        {{{"name", "    品名", "20", "400"}, {"qty", "数量 ", "420", "200"}},
         "name.Visible='1' name_t.visible='1' name_t.text='品名' name.x='20' name.Width='400' "
         "qty.Visible='1' qty_t.visible='1' qty_t.text='数量 ' qty.x='420' qty.Width='200' "},
    };
    for (const Case& c : cases) {
        sqlca.ExecuteSQL("DELETE FROM dwset WHERE userid = 'zhangsan'");
        int xh = 0;
        for (const Row& r : c.rows) layout_row("zhangsan", std::to_string(++xh).c_str(), r.col, r.text, r.x, r.width, "1");
        layout_row("zhangsan", std::to_string(++xh).c_str(), "price", "P", "0", "0", "0");
        std::string request = c.request;
        // A server pads char(n) values and gives them back without trailing
        // blanks, so a label stored with one comes back without it.
        if (db::testdb::on_server())
            for (std::size_t at; (at = request.find(" '")) != std::string::npos;) request.erase(at, 1);
        // The first show request; the DataWindow refuses the x "5'0~", so its
        // clauses then go again one by one.
        Lines l = layout_requests(*open_grid<grid::uo_dwtitlesort1>("d_fix"));
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[1], request);
    }
}

TEST_F(LayoutTest, TheXpLookPutsItsBlanksInFrontOfSavedLabels) {
    layout_row("zhangsan", "1", "name", "    品名", "20", "400", "1");
    auto* labels = open_grid<grid::uo_dwset>("d_fix");
    EXPECT_EQ(labels->Describe("name_t.text").str(), "品名");
    // The XP look puts its two blanks in front when the grid is built, and
    // a layout applied later (after the settings window) keeps them.
    auto* xp = open_grid<grid::uo_dwtitlesort>("d_fix");
    EXPECT_EQ(xp->Describe("name_t.text").str(), "  品名");
    xp->of_setdw();
    EXPECT_EQ(xp->Describe("name_t.text").str(), "  品名");
    xp->of_setstyleclassic();  // the classic look keeps the blanks too
    xp->of_setdw();
    EXPECT_EQ(xp->Describe("name_t.text").str(), "  品名");
}

TEST_F(LayoutTest, LabelOnlyVariantOfUoDwset) {
    layout_row("zhangsan", "1", "name", "品名", "900", "55", "1");
    layout_row("zhangsan", "2", "qty", "数量", "20", "300", "1");
    auto* g = open_grid<grid::uo_dwset>("d_fix");
    EXPECT_EQ(show_request(*g), "name.Visible='1' name_t.visible='1' name_t.text='品名' qty.Visible='1' "
                                "qty_t.visible='1' qty_t.text='数量' ");
    EXPECT_EQ(g->Describe("name.width").str(), "400");
    EXPECT_EQ(g->Describe("price.visible").str(), "1");  // not named: as the object has it
}

TEST_F(LayoutTest, ConstructorsBindAndApplyInOrder) {
    layout_row("zhangsan", "1", "name", "品名", "20", "300", "1");
    // uo_dwtitlesort applies the layout before it lists its header texts and
    // draws the XP look, which then works on the saved label.
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    EXPECT_EQ(g->Describe("name_t.text").str(), "  品名");
    EXPECT_EQ(g->is_objectarray.upper_bound(), 3);
    EXPECT_NE(g->core().transaction(), nullptr);
    // u_dw is neither bound nor given a layout.
    auto* u = open_grid<grid::u_dw>("d_fix");
    EXPECT_EQ(u->core().transaction(), nullptr);
    EXPECT_EQ(u->Describe("qty.visible").str(), "1");
    EXPECT_EQ(u->Describe("name_t.text").str(), "  Name");
}

TEST_F(LayoutTest, AddRowAndAcceptOnLosingFocus) {
    auto* s = open_grid<grid::uo_dwset>("d_fix");
    EXPECT_EQ(s->TriggerEvent("ue_addrow"), 1);
    EXPECT_EQ(s->ue_addrow().get(), 2);
    EXPECT_EQ(s->core().GetRow(), 2);
    EXPECT_EQ(s->core().GetColumn(), 1);
    EXPECT_TRUE(s->has_focus());

    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix", &w);
    fill(*g);
    g->core().SetRow(1);
    g->core().SetColumn(1);
    g->core().SetText("plum");
    g->TriggerEvent("losefocus");
    EXPECT_EQ(g->GetItemString(1, "name").str(), "plum");
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

// A saved layout that hides a column: the grid closes the gap, each header
// text stays over its column, and the XP separators follow the new edges
// when the layout is applied again, without waiting for a mouse move.
TEST_F(LayoutTest, AHiddenColumnLeavesNoGapAndTheSeparatorsFollow) {
    layout_row("zhangsan", "1", "name", "品名", "20", "400", "1");
    layout_row("zhangsan", "2", "qty", "数量", "420", "200", "0");
    layout_row("zhangsan", "3", "price", "单价", "620", "300", "1");
    auto* g = open_grid<grid::uo_dwtitlesort>("d_fix");
    auto edges = [&](grid::uo_dwtitlesort& grid) {
        std::string out;
        for (const char* c : {"name", "price", "code"}) {
            const std::string col = c;
            out += col + " " + grid.Describe(rt::String(col + ".x")).str() + "+" + grid.Describe(rt::String(col + ".width")).str();
            if (col != "code")
                out += " header " + grid.Describe(rt::String(col + "_t.x")).str() + "+" + grid.Describe(rt::String(col + "_t.width")).str() +
                       " line " + grid.Describe(rt::String(col + "_t_line1.x1")).str();
            out += "; ";
        }
        return out;
    };
    EXPECT_EQ(edges(*g), "name 20+400 header 20+400 line 420; price 420+300 header 420+300 line 720; code 720+200; ");
    // The hidden column's separators lie on the edge where it would be.
    EXPECT_EQ(g->Describe("qty.visible").str(), "0");
    EXPECT_EQ(g->Describe("qty_t_line1.x1").str(), "420");
    EXPECT_EQ(g->Describe("headerline1.x2").str(), "720");

    // The settings window saved a wider name; the layout is applied again.
    sqlca.ExecuteSQL("UPDATE dwset SET colwidth = '500' WHERE colname = 'name' AND userid = 'zhangsan'");
    sqlca.Commit();
    g->of_setdw();
    EXPECT_EQ(edges(*g), "name 20+500 header 20+500 line 520; price 520+300 header 520+300 line 820; code 820+200; ");
    EXPECT_EQ(g->Describe("headerline3.x2").str(), "820");
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {


// A column the saved layout does not name keeps what the DataWindow object
// gives it (shown or hidden, label, width) and stands after the saved
// columns; what the saved rows say is applied as before.
TEST_F(LayoutTest, AColumnAddedAfterTheLayoutWasSavedKeepsWhatTheObjectGivesIt) {
    layout_row("zhangsan", "1", "name", "品名", "20", "400", "1", "d_fix_new");
    layout_row("zhangsan", "2", "qty", "数量", "420", "200", "0", "d_fix_new");
    layout_row("zhangsan", "3", "price", "单价", "420", "300", "1", "d_fix_new");
    auto head = [](grid::DataWindowControl& g) {
        std::string t = g.core().render_text();
        return t.substr(0, t.find('\n'));
    };
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix_new");
    EXPECT_EQ(head(*g), "品名 | 单价 | Memo | code");
    EXPECT_EQ(g->Describe("memo.visible").str(), "1");
    EXPECT_EQ(g->Describe("memo.width").str(), "250");
    EXPECT_EQ(g->Describe("extra.visible").str(), "0");
    EXPECT_EQ(g->Describe("extra_t.visible").str(), "0");
    EXPECT_EQ(g->Describe("qty.visible").str(), "0");
    g->of_setdw();  // again, as after the settings window
    EXPECT_EQ(head(*g), "品名 | 单价 | Memo | code");

    // The labels-only grid leaves every place alone.
    auto* labels = open_grid<grid::uo_dwset>("d_fix_new");
    EXPECT_EQ(head(*labels), "品名 | Memo | 单价 | code");
}

}  // namespace
}  // namespace gridtest
