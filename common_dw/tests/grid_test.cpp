// The grid behaviours uo_common_dw carries through grid/'s components: the
// header-click sort with its options, the saved layout, the header looks,
// the hot-track wiring and the header text count.
#include <algorithm>

#include "common_dw/tests/fixture.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

// Adds helpers that find header objects through Describe, count the control's timers and build the
// exact Modify text of a sort arrow.
class GridTest : public CommonDwTest {
protected:
    void click_header(uo_common_dw& dw, const char* text) {
        // The position is read before the log is cleared, so this Describe does not show up in the
        // click's requests.
        const int x = at(dw, text, "x");
        // Clearing here makes requests() afterwards show only what this click caused.
        dw.core().clear_log();
        // The point 30 right of the text's left edge and 30 down lies inside the header band,
        // whose height is 76 in d_entry.
        user.click(dw, x + 30, 30);
    }
    static int at(uo_common_dw& dw, const char* object, const char* property) {
        // Describe answers text, so the value goes through LongOf; e.g. at(dw, "p_qty_t", "x")
        // gives the header text's x as an int.
        return static_cast<int>(rt::LongOf(dw.Describe(rt::String(std::string(object) + "." + property))).get());
    }
    std::size_t timers_on(const uo_common_dw& dw) {
        std::size_t n = 0;
        for (const rt::TimerInfo& t : app.timers())
            if (t.handle == dw.handle() && t.id == 0 && t.period_ms == 200) ++n;
        return n;
    }
    static std::string arrow(const char* col, int x) {
        // The text holds the already computed x, then a tab and the expression form of the same
        // position; the bitmap is named p_ plus the column, e.g. arrow("p_qty", n) creates
        // p_p_qty.
        return std::string("create bitmap(band=foreground filename=\"ico/UP.gif\"  x=\"") + std::to_string(x) +
               "\tInteger(describe('" + col + ".X')) + (Integer(describe('" + col + ".Width')) - 70)\" y=\"24\"  "
               "height=\"33\" width=\"51\" border=\"0\" name=p_" + col + " visible=\"1\")";
    }
};

TEST_F(GridTest, ThreeClicksAndAnotherHeaderSendTheRequestTexts) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    // The header texts have their columns' widths (UserUi set them).
    const int qty_arrow = at(*dw, "p_qty_t", "x") + at(*dw, "p_qty_t", "width") - 70;
    const int name_arrow = at(*dw, "p_name_t", "x") + at(*dw, "p_name_t", "width") - 70;
    click_header(*dw, "p_qty_t");
    // The first click has no earlier arrow, so it destroys the bare prefix "p_", creates the up
    // arrow from the text's X and Width and sorts ascending.
    EXPECT_EQ(requests(*dw), (Lines{"Describe|p_qty_t.Text", "Describe|p_qty_t.Band", "Modify|DESTROY p_",
                                    "Describe|p_qty_t.X", "Describe|p_qty_t.Width", "Modify|" + arrow("p_qty", qty_arrow),
                                    "SetSort|p_qty A"}));
    EXPECT_EQ(dw->is_ordercol.str(), "p_qty");
    // Later clicks on the same header only swap the arrow's file, so no X or Width is asked for.
    for (const char* file : {"ico/down.gif", "ico/UP.gif"}) {
        click_header(*dw, "p_qty_t");
        EXPECT_EQ(requests(*dw), (Lines{"Describe|p_qty_t.Text", "Describe|p_qty_t.Band",
                                        std::string("Modify|p_p_qty.filename = \"") + file + "\"",
                                        std::string("SetSort|p_qty ") + (file[4] == 'd' ? "D" : "A")}));
    }
    click_header(*dw, "p_name_t");
    Lines mods = only(requests(*dw), "Modify");
    // Moving to another header destroys the old arrow p_p_qty before creating the one for p_name,
    // and the new column starts ascending.
    EXPECT_EQ(mods, (Lines{"DESTROY p_p_qty", arrow("p_name", name_arrow)}));
    EXPECT_EQ(only(requests(*dw), "SetSort"), Lines{"p_name A"});
    // The click sets no value of its own (a grid class answers 1).
    EXPECT_FALSE(dw->raise("clicked", {rt::Arg(30), rt::Arg(30), rt::Arg(0),
                                        rt::Arg(static_cast<rt::PowerObject*>(dw->dwobject("p_name_t")))})
                     .has_value());
}

TEST_F(GridTest, AClickAfterTheTextArrowSortGoesOnFromItsDirection) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    // After the click, the text sort runs twice on the same header and leaves the column
    // descending, so the next click is expected to carry on from D to A.
    click_header(*dw, "p_qty_t");  // A
    dw->uf_sortdw("p_qty_t");      // A (a new column for the text sort)
    dw->uf_sortdw("p_qty_t");      // D
    dw->core().clear_log();
    click_header(*dw, "p_qty_t");
    EXPECT_EQ(only(requests(*dw), "SetSort"), Lines{"p_qty A"});
}

TEST_F(GridTest, AColumnNamedLikeTheArrowSurvivesTheClicks) {
    uo_common_dw* dw = open("d_mixed");
    // Rows get qty 9, 8, 7 and price 1, 2, 3, so each sort visibly changes or keeps the order.
    for (long r = 1; r <= 3; ++r) {
        dw->InsertRow(0);
        dw->SetItem(r, "qty", rt::Long(10 - static_cast<int>(r)));
        dw->SetItem(r, "price", rt::Double(static_cast<double>(r)));
    }
    Lines log;
    for (const char* text : {"qty_t", "qty_t", "price_t"}) {
        click_header(*dw, text);
        for (const std::string& l : requests(*dw)) log.push_back(l);
    }
    for (const std::string& m : only(log, "Modify")) EXPECT_EQ(m.find("p_qty"), std::string::npos) << m;
    // qty is sorted A, then D, then price A; none of these Modifies may touch p_qty, because that
    // is a real column and not an arrow.
    EXPECT_EQ(only(log, "SetSort"), (Lines{"qty A", "qty D", "price A"}));
    EXPECT_EQ(dw->Describe("p_qty.type").str(), "column");
    EXPECT_EQ(dw->Describe("p_price.filename").str(), "ico/UP.gif");  // its own arrow is made
    EXPECT_EQ(column(*dw, "price"), "1 2 3");
    // The next header click destroys only the arrow p_price; sorting qty ascending gives 7 8 9.
    click_header(*dw, "qty_t");  // the arrow it made goes, the column stays
    EXPECT_EQ(only(requests(*dw), "Modify"), Lines{"DESTROY p_price"});
    EXPECT_EQ(column(*dw, "qty"), "7 8 9");
    EXPECT_EQ(dw->Describe("p_qty.type").str(), "column");
}

TEST_F(GridTest, TheSavedLayoutGoesOutInTwoBatches) {
    exec("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, userid, colvisible) VALUES "
         "('1', 'd_mixed', 'price', '单价', '20', '300', 'zhangsan', '1'), "
         "('2', 'd_mixed', 'qty', '数', '320', '200', 'zhangsan', '0')");
    uo_common_dw* dw = open("d_mixed");
    const Lines mods = only(requests(*dw), "Modify");
    // The columns the layout names are hidden first; p_id and p_qty, which it
    // does not name, keep what they have and follow the saved columns.
    const std::string hide = "qty.visible='0' qty_t.visible='0' price.visible='0' price_t.visible='0' ";
    const std::string show =
        "price.Visible='1' price_t.visible='1' price_t.text='单价' price.x='20' price.Width='300' p_id.x='21' p_qty.x='22' ";
    // The layout's first Modify hides every named column and its text; the one right after must
    // show and place the saved columns, so the iterator is checked before it is dereferenced.
    auto h = std::find(mods.begin(), mods.end(), hide);
    ASSERT_NE(h, mods.end());
    ASSERT_NE(h + 1, mods.end());
    EXPECT_EQ(*(h + 1), show);
    EXPECT_EQ(dw->Describe("price_t.text").str(), "单价");
    EXPECT_EQ(dw->Describe("qty.visible").str(), "0");
    EXPECT_EQ(dw->Describe("p_id.visible").str(), "1");
    EXPECT_EQ(dw->Describe("p_qty.visible").str(), "1");
}

// A stored width the DataWindow refuses leaves only that width as it was,
// and the columns the layout does not name follow the saved ones.
TEST_F(GridTest, ARefusedWidthAndColumnsTheLayoutDoesNotName) {
    exec("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, userid, colvisible) VALUES "
         "('1', 'd_mixed', 'price', '单价', '20', 'abc', 'zhangsan', '1'), "
         "('2', 'd_mixed', 'qty', '数', '320', '200', 'zhangsan', '1')");
    uo_common_dw* dw = open("d_mixed");
    EXPECT_EQ(dw->Describe("price_t.text").str(), "单价");
    EXPECT_EQ(dw->Describe("price.width").str(), "300");
    EXPECT_EQ(dw->Describe("qty_t.text").str(), "数");
    EXPECT_EQ(dw->Describe("qty.width").str(), "200");
    std::string order;
    for (const char* c : {"price", "qty", "p_id", "p_qty"}) {
        EXPECT_EQ(dw->Describe(rt::String(std::string(c) + ".visible")).str(), "1") << c;
        order += std::string(c) + "@" + dw->Describe(rt::String(std::string(c) + ".x")).str() + " ";
    }
    // Each unnamed column follows the saved ones: qty at 320 with width 200 ends at 520, where
    // p_id starts; p_id's 300 puts p_qty at 820.
    EXPECT_EQ(order, "price@20 qty@320 p_id@520 p_qty@820 ");
}

TEST_F(GridTest, TheSettingsCycleAppliesTheLayoutAgain) {
    uo_common_dw* dw = open("d_entry");
    // ue_qx events from opening are dropped, so only the settings cycle is counted.
    window->events.clear();
    // The settings window is answered "no" as soon as it opens; drain then delivers what was
    // posted, which must be exactly one ue_qx.
    user.when_opens("w_dw_set", [&](ui::Window& w) {
        ui::CloseWithReturn(&w, ui::Parm("no"));
    });
    dw->TriggerEvent("ue_dwset");
    app.drain();
    EXPECT_EQ(window->events, Lines{"ue_qx"});
}

TEST_F(GridTest, HeaderLooksWithAnEmptyListAndWithOneTheHostGives) {
    uo_common_dw* dw = open("d_entry");
    dw->core().clear_log();
    // With an empty object list the XP look builds no line objects for p_qty_t, which Describe
    // answers with "!".
    EXPECT_EQ(dw->of_setstylexp().get(), 1);
    EXPECT_EQ(dw->Describe("DataWindow.Header.Height").str(), "84");
    EXPECT_EQ(dw->Describe("DataWindow.Header.Color").str(), "16312015");
    EXPECT_EQ(dw->Describe("headerline1.x2").str(), "0");
    EXPECT_EQ(dw->Describe("p_qty_t_line1.x1").str(), "!");
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "数量");
    EXPECT_EQ(dw->of_setstyleclassic().get(), 1);
    EXPECT_EQ(dw->Describe("DataWindow.Header.Color").str(), "14606275");
    EXPECT_EQ(dw->Describe("headerline1.x2").str(), "!");
    EXPECT_EQ(dw->is_style.str(), "CLASSIC");

    // Naming p_qty_t with x 400 and width 300 puts its first line at 400 + 300 = 700 and its
    // second at 703, pads the text with two spaces and sets the grid width to 700.
    dw->is_objectarray = rt::Array<rt::String>{"p_qty_t"};
    dw->Modify("p_qty_t.x='400' p_qty_t.width='300'");
    dw->of_setstylexp();
    EXPECT_EQ(dw->Describe("p_qty_t_line1.x1").str(), "700");
    EXPECT_EQ(dw->Describe("p_qty_t_line2.x1").str(), "703");
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "  数量");
    EXPECT_EQ(dw->Describe("headerline1.x2").str(), "700");
    EXPECT_EQ(dw->of_getgridwidth().get(), 700);
    dw->Modify("p_qty_t.width='350'");
    // After widening to 350, a mouse move repositions the lines to 750 and 753.
    user.move_to(*dw, 100, 200);  // a move adjusts the lines
    EXPECT_EQ(dw->Describe("p_qty_t_line1.x1").str(), "750");
    EXPECT_EQ(dw->Describe("p_qty_t_line2.x1").str(), "753");
    EXPECT_EQ(dw->Describe("headerline3.x2").str(), "750");
}

TEST_F(GridTest, MovesAndTicksReachTheHotTrackObjectAndItsTimerEndsWithTheControl) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_NE(dw->hottrack(), nullptr);
    // Inside p_qty_t, wherever the widths of table UserUi have put it.
    const int qx = static_cast<int>(rt::LongOf(dw->Describe("p_qty_t.x")).get()) + 50;
    // Hovering the header text starts one 200 ms timer and shows its rectangle; moving into the
    // detail band clears the hot text and stops the timer.
    user.move_to(*dw, qx, 30);  // over p_qty_t
    EXPECT_EQ(dw->hottrack()->hot_text_name(), "p_qty_t");
    EXPECT_EQ(timers_on(*dw), 1u);
    EXPECT_EQ(dw->Describe("p_qty_t_rect.visible").str(), "1");
    user.move_to(*dw, qx, 200);  // the detail band
    EXPECT_FALSE(dw->hottrack()->has_hot_text());
    EXPECT_EQ(timers_on(*dw), 0u);

    user.move_to(*dw, qx, 30);
    // In the classic look only the timer tick notices that the pointer has left, so the pointer is
    // set without a move and time is advanced one period.
    dw->of_setstyleclassic();  // moves are no longer relayed, ticks are
    user.set_pointer(*dw, qx, 200);
    user.advance(200);
    EXPECT_FALSE(dw->hottrack()->has_hot_text());

    dw->of_setstylexp();
    user.move_to(*dw, qx, 30);
    EXPECT_EQ(timers_on(*dw), 1u);
    // The handle is taken before closing, since the control goes away with its window; afterwards
    // no timer may remain on it.
    const std::int32_t handle = dw->handle();
    ui::Close(window.get());
    std::size_t left = 0;
    for (const rt::TimerInfo& t : app.timers())
        if (t.handle == handle) ++left;
    EXPECT_EQ(left, 0u);
}

TEST_F(GridTest, HeaderTextsAreCountedIntoACopy) {
    uo_common_dw* dw = open("d_entry");
    // The passed array must come back unchanged after every case, so counting works on a copy.
    rt::Array<rt::String> mine{"keep"};
    struct Case {
        rt::String source, delimiter;
        rt::Integer count;
    } cases[] = {
        {"a_t\tb\tc_t", "\t", 2}, {"b", "\t", 1},       {"a_t\t", "\t", 1},   {"a_T\tb", "\t", 0},
        {"", "\t", 0},           {"   ", "\t", 0},     {"a_tXb_txc_t", "X", 3}, {"a_t\tb_t", "", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dw->of_parsetoarray(c.source, c.delimiter, mine).get(), c.count.get()) << c.source;
        EXPECT_EQ(mine, rt::Array<rt::String>{"keep"});
    }
    // A null delimiter gives a null count rather than a number.
    EXPECT_TRUE(dw->of_parsetoarray("a_t", rt::String::null(), mine).is_null());
}

}  // namespace
}  // namespace cdwtest

namespace cdwtest {
namespace {

// The widths of table UserUi and a header click: every column starts where
// the one left of it ends, so no grid line falls inside the next one.
TEST_F(GridTest, ColumnsWidenedByUserUiStaySideBySideThroughASort) {
    uo_common_dw* dw = open("d_entry");
    // Three settled rows give the sort something to reorder.
    rows(*dw, 3);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        long right = -1;
        for (const char* c : {"p_id", "p_name", "p_qty", "p_price", "indate", "updated"}) {
            const std::string col = c;
            auto num = [&](const std::string& path) { return rt::LongOf(dw->Describe(rt::String(path))).get(); };
            // From the second column on, each column must start exactly where the previous one
            // ends, and each header text must share its column's x.
            if (right >= 0) {
                EXPECT_EQ(num(col + ".x"), right) << col;
            }
            right = num(col + ".x") + num(col + ".width");
            EXPECT_EQ(num(col + "_t.x"), num(col + ".x")) << col;
        }
    };
    // UserUi made 品名 wider than designed and set the other widths.
    EXPECT_NE(dw->Describe("p_name.width").str(), "500");
    check("constructed");
    const int qx = static_cast<int>(rt::LongOf(dw->Describe("p_qty_t.x")).get()) + 50;
    // A click inside p_qty_t sorts by p_qty; the layout must still be contiguous afterwards.
    user.click(*dw, qx, 30);
    EXPECT_EQ(dw->is_ordercol.str(), "p_qty");
    check("sorted");
}

}  // namespace
}  // namespace cdwtest
