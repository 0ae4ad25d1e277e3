// The DataWindow object d_calendar: names, positions, paint order, the
// today line and which object a press reports where objects overlap.
#include <string>
#include <vector>

#include "datepicker/d_calendar.h"
#include "datepicker/tests/fixture.h"
#include "platform/datawindow/datastore.h"
#include "platform/runtime/builtins.h"

namespace pickertest {
namespace {

// Loads d_calendar into a DataStore sized 1376 by 652 with no window around it, so the object's
// layout can be read directly.
class Grid : public PickerTest {
protected:
    Grid() {
        // The object must be registered before set_DataObject can find it by name; a return of 1
        // means the load succeeded.
        datepicker::register_d_calendar();
        EXPECT_EQ(ds->set_DataObject("d_calendar").get(), 1);
        ds->core().set_size(1376, 652);
    }
    // object_at answers the name of the topmost object at the point, or "" where there is none.
    std::string at(int x, int y) { return ds->core().object_at(x, y).first; }
    // The expression is evaluated on row 1, so a row must be inserted first.
    rt::String today_line() { return ds->Describe("evaluate('compute_today', 1)"); }
    rt::Auto<dw::DataStore> ds;
};

TEST_F(Grid, FortyTwoTwoCharacterCellsInRowsOfSevenSundayFirst) {
    // Column left edges and row tops; each row is 72 units below the one before it.
    const int xs[7] = {41, 229, 416, 603, 791, 969, 1157};
    const int ys[6] = {200, 272, 344, 416, 488, 560};
    EXPECT_EQ(ds->Describe("datawindow.column.count").str(), "42");
    for (int n = 1; n <= 42; ++n) {
        std::string c = "cell" + std::to_string(n);
        int col = (n - 1) % 7, row = (n - 1) / 7;
        SCOPED_TRACE(c);
        EXPECT_EQ(ds->Describe(rt::String(c + ".x")).str(), std::to_string(xs[col]));
        EXPECT_EQ(ds->Describe(rt::String(c + ".y")).str(), std::to_string(ys[row]));
        EXPECT_EQ(ds->Describe(rt::String(c + ".width")).str(), "178");
        EXPECT_EQ(ds->Describe(rt::String(c + ".height")).str(), "60");
        EXPECT_EQ(ds->Describe(rt::String(c + ".id")).str(), std::to_string(n));
        EXPECT_EQ(ds->Describe(rt::String(c + ".coltype")).str(), "char(2)");
        EXPECT_EQ(ds->Describe(rt::String(c + ".tabsequence")).str(), "0");
        // The first and last columns (Sunday and Saturday) have colour 255; the other five have 0.
        EXPECT_EQ(ds->Describe(rt::String(c + ".color")).str(), col == 0 || col == 6 ? "255" : "0");
        EXPECT_EQ(ds->Describe(rt::String(c + ".font.face")).str(), "MS Sans Serif");
    }
    // At x 1367 the frame starts to the right of every cell, so no day is framed at first.
    EXPECT_EQ(ds->Describe("p_sel.x").str(), "1367");
    EXPECT_EQ(ds->Describe("p_sel.width").str(), "192");
    EXPECT_EQ(ds->Describe("p_sel.height").str(), "68");
    EXPECT_EQ(ds->Describe("p_sel.filename").str(), "pic\\selectedate.bmp");
    EXPECT_EQ(ds->Describe("datawindow.detail.height").str(), "628");
    // A cell takes a two-digit day; setting a border of 0 changes nothing.
    ds->InsertRow(0);
    EXPECT_EQ(ds->SetItem(1, 7, rt::String("31")).get(), 1);
    EXPECT_EQ(ds->GetItemString(1, 7).str(), "31");
    EXPECT_EQ(ds->Modify("cell7.border=0").str(), "");
    EXPECT_EQ(ds->Describe("cell7.border").str(), "0");
}

TEST_F(Grid, ObjectsArePaintedInTheirListOrder) {
    // Each row's cells 2 to 6 are painted first, then compute_today and t_8, then the Saturday
    // cells, then t_2 and the Sunday cells. Sunday cells are therefore painted over the today
    // line.
    std::string expect = "r_1 t_1 st_month oval_1 p_sel t_3 t_4 t_5 t_6 t_7 l_1";
    for (int r = 0; r < 6; ++r)
        for (int c = 1; c <= 5; ++c) expect += " cell" + std::to_string(r * 7 + c + 1);
    expect += " compute_today t_8";
    for (int r = 0; r < 6; ++r) expect += " cell" + std::to_string(r * 7 + 7);
    expect += " t_2";
    for (int r = 0; r < 6; ++r) expect += " cell" + std::to_string(r * 7 + 1);
    std::string got = ds->Describe("datawindow.objects").str();
    // Describe separates the object names with tabs.
    for (char& ch : got)
        if (ch == '\t') ch = ' ';
    EXPECT_EQ(got, expect);
    EXPECT_EQ(ds->Describe("t_2.text").str(), "星期日");
    EXPECT_EQ(ds->Describe("t_8.color").str(), "255");
    EXPECT_EQ(ds->Describe("t_3.color").str(), "8388608");
    EXPECT_EQ(ds->Describe("r_1.brush.color").str(), "134217741");
}

TEST_F(Grid, TheTodayLineReadsTheApplicationsClock) {
    ds->InsertRow(0);
    EXPECT_EQ(today_line().str(), "今天：2024年5月7日");
    set_now(rt::DateTime(rt::Date(2025, 12, 31), rt::Time(23, 59, 59)));
    EXPECT_EQ(today_line().str(), "今天：2025年12月31日");
}

TEST_F(Grid, APressReportsTheTopmostObject) {
    // Without its row the grid shows nothing to press.
    EXPECT_EQ(at(100, 600), "");
    // With no row, even r_1 is not reported; it is found at 500, 50 only after InsertRow.
    EXPECT_EQ(at(100, 50), "");
    ds->InsertRow(0);
    struct Case {
        int x, y;
        const char* object;
    } cases[] = {
        {100, 600, "cell36"},         // Sunday cells lie over the today line
        {300, 600, "compute_today"},  // the today line lies over cells 37 to 39
        {650, 600, "compute_today"},
        {700, 600, "cell39"},         // right of the today line
        {100, 230, "cell1"},
        {1200, 590, "cell42"},
        {1400, 260, "p_sel"},         // the frame at its first place
        {100, 150, "t_2"},
        {500, 50, "r_1"},
        {1700, 430, "oval_1"},
    };
    // For example, (100, 600) lies in column 0 (41 to 219) and row 5 (560 to 620), which is cell
    // 5*7+1 = 36.
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.object) << c.x << "," << c.y;
    // The frame over a cell: the cell's number is painted over the frame.
    ASSERT_EQ(ds->Modify("p_sel.x=36 p_sel.y=195").str(), "");
    EXPECT_EQ(at(100, 230), "cell1");
    // The point 38, 197 is left of and above cell1, so only the frame covers it.
    EXPECT_EQ(at(38, 197), "p_sel");
}

}  // namespace
}  // namespace pickertest
