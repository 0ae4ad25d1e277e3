// The composite sort dialog's list of columns cut by its bottom edge: a
// double click on the row the edge cuts moves that column, whatever the
// first press of the double click scrolled.
#include <gtest/gtest.h>

#include <string>

#include "platform/datawindow/registry.h"
#include "query/tests/fixture.h"
#include "query/w_super_dw_sort.h"

namespace querytest {
namespace {

using query::w_super_dw_sort;

// Ten labelled columns: more than the list shows whole.
std::string ten_columns() {
    std::string table, objects;
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(9 + (i - 1) * 110);
        table += " column=(type=char(10) name=c" + n + " dbname=\"c" + n + "\" )\n";
        objects += "text(band=header text=\"列" + n + "\" x=\"" + x + "\" y=\"8\" height=\"60\" width=\"100\" name=c" + n +
                   "_t )\ncolumn(band=detail id=" + n + " x=\"" + x + "\" y=\"4\" height=\"68\" width=\"100\" name=c" +
                   n + " )\n";
    }
    return "release 9;\ndatawindow(style=grid units=0 )\nheader(height=76 )\ndetail(height=76 )\ntable(\n" + table +
           ")\n" + objects;
}

TEST_F(QueryTest, ADoubleClickOnTheRowTheListCutsMovesThatColumn) {
    ASSERT_EQ(dw::registry().add("d_qcaller_ten", ten_columns()), "");
    caller = ui::OpenNew<w_caller>(nullptr, "d_qcaller_ten");
    ui::DataWindowControl& dw = *caller->dw_1;
    for (int r = 0; r < 3; ++r) {
        long row = dw.InsertRow(0).get();
        for (int c = 1; c <= 10; ++c)
            dw.SetItem(row, rt::String("c" + std::to_string(c)), rt::String(std::string(1, static_cast<char>('a' + (r + c) % 3))));
    }
    bool ran = false;
    user.when_opens("w_super_dw_sort", [&](ui::Window& win) {
        auto& s = static_cast<w_super_dw_sort&>(win);
        ran = true;
        // Eight rows show whole and the edge cuts the ninth.
        ASSERT_EQ(s.dw_1->core().first_visible_row(), 1);
        ASSERT_EQ(s.dw_1->core().rows_per_page(), 8);
        ASSERT_EQ(s.dw_1->GetItemString(9, "field_chinese").str(), "列9");
        user.double_click(*s.dw_1, 400, 8 * 84 + 30);
        EXPECT_EQ(s.dw_2->RowCount().get(), 1);
        EXPECT_EQ(s.dw_2->GetItemString(1, "field_chinese").str(), "列9");
        user.click(*s.cb_sort);
    });
    ui::OpenWithParm(query::w_super_dw_sort_var, ui::Parm(&dw));
    EXPECT_TRUE(ran);
    EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "c9 A");
}

}  // namespace
}  // namespace querytest
