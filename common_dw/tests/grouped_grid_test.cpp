// uo_common_dw over a grouped grid with a total: the keys of the data entry
// (Down, Enter, Tab, Page Down, Ctrl+End) keep the current row and its field
// in view and reach the total.
#include <set>
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/system.h"
#include "platform/ui/testing/paint_cycle.h"

namespace cdwtest {
namespace {

constexpr int Tab = 9, Enter = 13, PageUp = 33, PageDown = 34, End = 35, Down = 40;
constexpr int Ctrl = rt::kCtrlFlag;

// Goods by kind: each kind a header (60) and a trailer (40), the
// total in the summary (76); rows of 76 under a header of 76.
const char* const kStock = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
summary(height=76 )
footer(height=0 )
table(column=(type=char(10) name=kind )
 column=(type=char(20) name=p_name )
 column=(type=long name=p_qty ) )
group(level=1 header.height=60 trailer.height=40 by=("kind" ) )
text(band=header text="Kind" x="0" y="4" height="68" width="300" name=kind_t )
text(band=header text="Name" x="300" y="4" height="68" width="500" name=p_name_t )
text(band=header text="Qty" x="800" y="4" height="68" width="300" name=p_qty_t )
compute(band=header.1 expression="'kind ' + kind" x="0" y="4" height="52" width="600" name=c_kind )
column(band=detail id=1 x="0" y="4" height="68" width="300" name=kind )
column(band=detail id=2 tabsequence=10 x="300" y="4" height="68" width="500" name=p_name )
column(band=detail id=3 tabsequence=20 x="800" y="4" height="68" width="300" name=p_qty )
compute(band=trailer.1 expression="'end of ' + kind" x="800" y="4" height="32" width="300" name=c_sub )
compute(band=summary expression="'total of ' + string(rowcount())" x="800" y="4" height="68" width="300" name=c_total )
)SYN";

class GroupedGridTest : public CommonDwTest {
protected:
    // The control over `n` rows in kinds of three, 456 units high (the
    // header and 380 below it), focused on row 1's name.
    uo_common_dw* start(int n) {
        EXPECT_EQ(dw::registry().add("d_stock", kStock), "");
        uo_common_dw* dw = open("d_stock");
        dw->Resize(1400, 456);
        for (int i = 1; i <= n; ++i) {
            const long r = dw->InsertRow(0).get();
            dw->core().SetItem(r, "kind", dw::Value::string("K" + std::to_string((i - 1) / 3)));
            dw->core().SetItem(r, "p_name", dw::Value::string("n" + std::to_string(i)));
            dw->core().SetItem(r, "p_qty", dw::Value::number(i));
        }
        dw->ResetUpdate();
        dw->ScrollToRow(1);
        dw->SetColumn(rt::String("p_name"));
        dw->SetFocus();
        window->paint_pending();
        return dw;
    }
    // Whether a band of a row (0: any) shows whole below the header.
    static bool whole(uo_common_dw& dw, const char* band, long row) {
        for (const auto& s : dw.core().band_spans())
            if (s.band == band && (row == 0 || s.row == row))
                return s.top >= 76 && s.top + s.height <= dw.core().view_height();
        return false;
    }
    static bool field_whole(uo_common_dw& dw) {
        int x = 0, y = 0, w = 0, h = 0;
        return dw.core().object_box(dw.core().GetColumnName(), dw.core().GetRow(), x, y, w, h) && y >= 76 &&
               y + h <= dw.core().view_height();
    }
    static std::vector<long> rows_whole(uo_common_dw& dw) {
        std::vector<long> out;
        for (long r = 1; r <= dw.RowCount().get(); ++r)
            if (whole(dw, "detail", r)) out.push_back(r);
        return out;
    }
};

// Down walks the rows, Enter and Tab the fields of a row: the row and the
// field stay in view all the way down, and the text typed shows there.
TEST_F(GroupedGridTest, TheKeysOfDataEntryKeepTheRowAndFieldInView) {
    uo_common_dw* dw = start(24);
    for (long row = 2; row <= 24; ++row) {
        user.press(Enter);  // to the quantity
        user.pump();
        ASSERT_EQ(dw->GetColumnName().str(), "p_qty") << row;
        user.press(Down);
        user.pump();
        ASSERT_EQ(dw->GetRow().get(), row);
        EXPECT_TRUE(whole(*dw, "detail", row)) << row;
        EXPECT_TRUE(field_whole(*dw)) << row;
        user.press(Tab, rt::kShiftFlag);  // swallowed: the field stays
        dw->SetColumn(rt::String("p_name"));
    }
    ui::checks::expect_cycle_equals_whole(*window, *dw, "common_dw_grouped_walk.png");
    user.type("9");
    ui::checks::expect_cycle_equals_whole(*window, *dw, "common_dw_grouped_typing.png");
    EXPECT_TRUE(field_whole(*dw));
}

// Page Down shows every row on its way; Ctrl+End the last row and the total.
TEST_F(GroupedGridTest, PageDownAndCtrlEndReachTheTotal) {
    uo_common_dw* dw = start(30);
    EXPECT_TRUE(dw->core().vscroll_bar_shown());
    std::set<long> seen;
    for (int i = 0; i < 30 && !whole(*dw, "detail", 30); ++i) {
        for (long r : rows_whole(*dw)) seen.insert(r);
        user.press(PageDown);
        user.pump();
    }
    for (long r : rows_whole(*dw)) seen.insert(r);
    EXPECT_EQ(seen.size(), 30u);
    dw->ScrollToRow(1);
    user.press(End, Ctrl);
    user.pump();
    EXPECT_EQ(dw->GetRow().get(), 30);
    EXPECT_TRUE(whole(*dw, "detail", 30));
    EXPECT_TRUE(whole(*dw, "summary", 0));
    EXPECT_EQ(dw->Describe("DataWindow.LastRowOnPage").str(), "30");
    ui::checks::expect_cycle_equals_whole(*window, *dw, "common_dw_grouped_total.png");
}

// Under a kind's header taller than the control, Page Up from the total
// back to the top shows every row on its way, each page joining the one
// after it, the current row whole on each; ScrollPriorPage does not stop.
TEST_F(GroupedGridTest, PageUpUnderATallGroupHeaderShowsEveryRow) {
    uo_common_dw* dw = start(30);
    ASSERT_EQ(dw->Modify(rt::String("DataWindow.Header.1.Height=500")).str(), "");
    for (bool by_key : {true, false}) {
        user.press(End, Ctrl);
        user.pump();
        std::vector<long> page = rows_whole(*dw);
        ASSERT_FALSE(page.empty());
        std::set<long> seen(page.begin(), page.end());
        for (int i = 0; i < 40 && !whole(*dw, "detail", 1); ++i) {
            if (by_key) user.press(PageUp);
            else dw->ScrollPriorPage();
            user.pump();
            const std::vector<long> now = rows_whole(*dw);
            ASSERT_FALSE(now.empty());
            ASSERT_NE(now, page) << (by_key ? "Page Up" : "ScrollPriorPage") << " stays at row " << now.front();
            EXPECT_GE(now.back(), page.front() - 1) << (by_key ? "Page Up" : "ScrollPriorPage");
            EXPECT_TRUE(whole(*dw, "detail", dw->GetRow().get())) << dw->GetRow().get();
            seen.insert(now.begin(), now.end());
            page = now;
        }
        EXPECT_EQ(seen.size(), 30u) << (by_key ? "Page Up" : "ScrollPriorPage");
    }
}

}  // namespace
}  // namespace cdwtest
