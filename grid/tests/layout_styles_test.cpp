// A saved layout on objects that are no grid: a tabular object whose
// columns the operator reorders, and a free-form one saved without a
// change.  The fields stay under or beside their own labels, so what the
// user types under a label goes into that label's column.
#include <gtest/gtest.h>

#include "grid/tests/settings_fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/paint.h"

namespace gridtest {
namespace {

// Labels in the header band over their fields.
const char* const kTabular = R"SYN(release 9;
datawindow(style=tabular units=0 color=16777215 )
header(height=76 )
detail(height=84 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty )
 column=(type=number name=price ) )
text(band=header text="品名" x="9" y="8" height="60" width="400" name=name_t )
text(band=header text="数量" x="418" y="8" height="60" width="300" name=qty_t )
text(band=header text="单价" x="727" y="8" height="60" width="300" name=price_t )
column(band=detail id=1 x="9" y="8" height="68" width="400" name=name tabsequence=10 )
column(band=detail id=2 x="418" y="8" height="68" width="300" name=qty tabsequence=20 )
column(band=detail id=3 x="727" y="8" height="68" width="300" name=price tabsequence=30 )
)SYN";

// Labels beside their fields, one field a line.
const char* const kFreeForm = R"SYN(release 9;
datawindow(style=freeform units=0 color=16777215 )
header(height=0 )
detail(height=260 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty ) )
text(band=detail text="品名:" x="9" y="8" height="60" width="200" name=name_t )
text(band=detail text="数量:" x="9" y="96" height="60" width="200" name=qty_t )
column(band=detail id=1 x="220" y="8" height="68" width="500" name=name tabsequence=10 )
column(band=detail id=2 x="220" y="96" height="68" width="300" name=qty tabsequence=20 )
)SYN";

class LayoutStylesTest : public SettingsTest {
protected:
    LayoutStylesTest() {
        EXPECT_EQ(dw::registry().add("d_tab", kTabular), "");
        EXPECT_EQ(dw::registry().add("d_ff", kFreeForm), "");
    }
    // The settings window through the control's menu; `act` plays the operator.
    void settings(grid::DataWindowControl& g, const std::function<void(grid::w_dw_set&)>& act) {
        bool ran = false;
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            ran = true;
            act(as_set(win));
        });
        user.choose_menu_item("表格设置");
        user.right_click(g, 100, 30);
        EXPECT_TRUE(ran);
    }
    static std::string at(grid::DataWindowControl& g, const char* object) {
        const rt::String o(object);
        return g.Describe(o + ".x").str() + "," + g.Describe(o + ".y").str() + "," + g.Describe(o + ".width").str();
    }
};

TEST_F(LayoutStylesTest, ATabularObjectKeepsEachFieldUnderItsLabel) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort>("d_tab", &w);
    settings(*g, [&](grid::w_dw_set& s) {
        ASSERT_EQ(rows(s), (Lines{"name:品名:9:400:1", "qty:数量:418:300:1", "price:单价:727:300:1"}));
        click_list_row(s, 3);
        press(*s.cb_3);  // 上移: 单价 above 数量
        ASSERT_EQ(rows(s)[1], "price:单价:727:300:1");
        s.dw_1->SetItem(1, "coltext", "货品");
        press(*s.cb_6);  // save
    });
    // The order and the labels are stored; the fields keep their places.
    EXPECT_EQ(stored("zhangsan", "d_tab"),
              (Lines{"1:name:货品:9:400:1", "2:price:单价:727:300:1", "3:qty:数量:418:300:1"}));

    ui::Close(w.get());
    g = open_grid<grid::uo_dwtitlesort>("d_tab", &w);
    EXPECT_EQ(rt::Trim(g->Describe("name_t.text")).str(), "货品");
    for (const char* o : {"qty", "qty_t"}) EXPECT_EQ(at(*g, o).substr(0, 3), "418") << o;
    for (const char* o : {"price", "price_t"}) EXPECT_EQ(at(*g, o).substr(0, 3), "727") << o;
    const long row = g->InsertRow(0).get();
    g->SetItem(row, "name", rt::String("螺栓"));
    g->SetItem(row, "qty", rt::Long(7));
    g->SetItem(row, "price", rt::Double(1.5));
    // Under 单价, in the row: 3, then Tab.
    user.click(*g, 727 + 150, 76 + 40);
    EXPECT_EQ(g->GetColumnName().str(), "price");
    g->SelectText(1, 100);
    user.type("3");
    user.click(*g, 9 + 200, 76 + 40);  // on to 品名: the price is accepted
    EXPECT_EQ(g->GetItemNumber(row, "price").get(), 3.0);
    EXPECT_EQ(g->GetItemNumber(row, "qty").get(), 7.0);
    const gfx::Surface pic = ui::render_window(*w, false);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "layout_tabular.png")));
}

// (uo_dwtitlesort1: the layout without the header look.)
TEST_F(LayoutStylesTest, AFreeFormSaveWithoutAChangeMovesNothing) {
    rt::Ref<w_host> w;
    auto* g = open_grid<grid::uo_dwtitlesort1>("d_ff", &w);
    const std::string name = at(*g, "name"), qty = at(*g, "qty");
    const std::string name_t = at(*g, "name_t"), qty_t = at(*g, "qty_t");
    settings(*g, [&](grid::w_dw_set& s) { press(*s.cb_6); });
    EXPECT_EQ(stored("zhangsan", "d_ff"), (Lines{"1:name:品名::220:500:1", "2:qty:数量::220:300:1"}));
    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen ? "reopened" : "after the save");
        EXPECT_EQ(at(*g, "name"), name);
        EXPECT_EQ(at(*g, "qty"), qty);
        EXPECT_EQ(at(*g, "name_t"), name_t);
        EXPECT_EQ(at(*g, "qty_t"), qty_t);
        ui::Close(w.get());
        g = open_grid<grid::uo_dwtitlesort1>("d_ff", &w);
    }
    // Typing beside 数量: goes into the quantity.
    const long row = g->InsertRow(0).get();
    // The control's header band (the look may give it a height) above row 1.
    const int header = static_cast<int>(rt::LongOf(g->Describe("datawindow.header.height")).get());
    user.click(*g, 220 + 100, header + 96 + 30);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    user.type("5");
    user.click(*g, 220 + 100, header + 8 + 30);  // on to 品名
    EXPECT_EQ(g->GetItemNumber(row, "qty").get(), 5.0);
    EXPECT_TRUE(g->GetItemString(row, "name").is_null());
    const gfx::Surface pic = ui::render_window(*w, false);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "layout_freeform.png")));
}

}  // namespace
}  // namespace gridtest
