// A grid's header texts belong to the column beneath them, whatever their
// names: each is paired, as the object is made, with the column its x range
// overlaps the most, a column may have several, and they move and size with
// it (a script's Modify, the user's drag of a border or a header) on the
// screen, in the preview and on the printed page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

// Two header texts over name (its own name_t and t_spec below it), a
// renamed label over qty, t_1 over the computed amount (reaching a little
// to the left of it), qty_t lying over price, and t_note over no column.
const char* const kHeaders = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=120 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=long name=qty )
 column=(type=long name=price ) )
text(band=header alignment="2" text="名称" x="9" y="4" height="56" width="500" name=name_t )
text(band=header alignment="2" text="规格" x="9" y="60" height="56" width="500" name=t_spec )
text(band=header alignment="2" text="数量" x="509" y="4" height="112" width="200" name=lbl_count )
text(band=header alignment="2" text="金额" x="689" y="4" height="112" width="320" name=t_1 )
text(band=header alignment="2" text="单价" x="1009" y="4" height="112" width="300" name=qty_t )
text(band=header alignment="2" text="备注" x="1650" y="4" height="112" width="150" name=t_note )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="500" name=name )
column(band=detail id=2 tabsequence=20 x="509" y="4" height="68" width="200" name=qty )
compute(band=detail alignment="1" expression="qty * price" x="709" y="4" height="68" width="300" name=c_amount )
column(band=detail id=3 tabsequence=30 x="1009" y="4" height="68" width="300" name=price )
)SYN";

const char* const kTexts[] = {"name_t", "t_spec", "lbl_count", "t_1", "qty_t", "t_note"};

// "x width" of each header text, in the order of kTexts.
std::string header_places(dw::DataWindow& d) {
    std::string out;
    for (const char* t : kTexts)
        out += std::string(out.empty() ? "" : ", ") + t + " " + d.describe(std::string(t) + ".x") + " " +
               d.describe(std::string(t) + ".width");
    return out;
}

class HeaderTexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(dw::registry().add("d_header_texts", kHeaders), ""); }
    rt::Application app;
};

// A script's Modify of the columns: every header text over a column takes
// its x and width, whatever its name; one over no column stays.
TEST_F(HeaderTexts, TheyFollowTheirColumnWhateverTheirNames) {
    struct Case {
        const char* request;
        const char* after;
    } cases[] = {
        {"qty.width=300",
         "name_t 9 500, t_spec 9 500, lbl_count 509 300, t_1 809 300, qty_t 1109 300, t_note 1650 150"},
        {"c_amount.x=0",
         "name_t 300 500, t_spec 300 500, lbl_count 800 200, t_1 0 300, qty_t 1000 300, t_note 1650 150"},
        {"name.visible=0",
         "name_t 9 500, t_spec 9 500, lbl_count 9 200, t_1 209 300, qty_t 509 300, t_note 1650 150"},
        {"price.x=0 name.width=100",
         "name_t 300 100, t_spec 300 100, lbl_count 400 200, t_1 600 300, qty_t 0 300, t_note 1650 150"},
    };
    dw::DataWindow d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_TRUE(d.set_dataobject("d_header_texts"));
        ASSERT_EQ(d.modify(c.request), "");
        EXPECT_EQ(header_places(d), c.after);
    }
    // The text picture and the printed page head each column with its text.
    ASSERT_TRUE(d.set_dataobject("d_header_texts"));
    ASSERT_EQ(d.modify("c_amount.x=0"), "");
    const std::string t = d.render_text();
    EXPECT_EQ(t.substr(0, t.find('\n')), "金额 | 名称 | 数量 | 单价");
    d.InsertRow(0);
    const std::string page = d.print_job().pages.at(0);
    EXPECT_EQ(page.substr(0, page.find('\n')), "金额 | 名称 | 数量 | 单价");
}

// Texts a script makes, moves or destroys after the object was made: a
// text made in the header belongs to the column it is made over, one moved
// over another column belongs to that one from then on, one whose column is
// destroyed stays where it is.
TEST_F(HeaderTexts, TextsMadeMovedOrDestroyedLaterBelongWhereTheyLie) {
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_header_texts"));
    ASSERT_EQ(d.modify("create text(band=header text=\"元\" x=\"1100\" y=\"60\" height=\"56\" width=\"100\" name=t_yuan )"),
              "");
    ASSERT_EQ(d.modify("price.width=400"), "");
    EXPECT_EQ(d.describe("t_yuan.x") + " " + d.describe("t_yuan.width"), "1009 400");
    // t_spec moved over price stays where the script put it, and goes with
    // price from then on, not with name.
    ASSERT_EQ(d.modify("t_spec.x=1050"), "");
    EXPECT_EQ(d.describe("t_spec.x") + " " + d.describe("t_spec.width"), "1050 500");
    ASSERT_EQ(d.modify("name.width=200"), "");
    EXPECT_EQ(d.describe("t_spec.x") + " " + d.describe("t_spec.width"), "709 400");
    EXPECT_EQ(d.describe("name_t.x") + " " + d.describe("name_t.width"), "9 200");
    // A text moved out of the header band belongs to no column; back in,
    // to the one it lies over.
    ASSERT_EQ(d.modify("t_yuan.band=detail"), "");
    ASSERT_EQ(d.modify("price.width=300"), "");
    EXPECT_EQ(d.describe("t_yuan.width"), "400");
    ASSERT_EQ(d.modify("t_yuan.band=header"), "");
    ASSERT_EQ(d.modify("price.width=350"), "");
    EXPECT_EQ(d.describe("t_yuan.x") + " " + d.describe("t_yuan.width"), "709 350");
    // The computed column destroyed: its text stays, the columns close up.
    const std::string t1 = d.describe("t_1.x") + " " + d.describe("t_1.width");
    ASSERT_EQ(d.modify("destroy c_amount"), "");
    EXPECT_EQ(d.describe("price.x"), "409");
    EXPECT_EQ(d.describe("t_1.x") + " " + d.describe("t_1.width"), t1);
    // A column made under a text that belongs to none takes it.
    ASSERT_EQ(d.modify("create compute(band=detail expression=\"1\" x=\"1650\" y=\"4\" height=\"68\" width=\"150\" name=c_note )"),
              "");
    EXPECT_EQ(d.describe("t_note.x") + " " + d.describe("t_note.width"), d.describe("c_note.x") + " 150");
    // Another presentation keeps its texts where they are.
    ASSERT_EQ(dw::registry().add("d_header_form", R"SYN(release 9;
datawindow(style=form units=0 )
header(height=80 )
detail(height=100 )
table(column=(type=char(20) name=name ) )
text(band=header text="名称" x="9" y="4" height="56" width="500" name=t_name )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="500" name=name )
)SYN"),
              "");
    ASSERT_TRUE(d.set_dataobject("d_header_form"));
    ASSERT_EQ(d.modify("name.x=300 name.width=100"), "");
    EXPECT_EQ(d.describe("t_name.x") + " " + d.describe("t_name.width"), "9 500");
}

class w_headers : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    w_headers() {
        set_size(2000, 1000);
        dw_1->set_DataObject("d_header_texts");
        dw_1->Move(0, 0);
        dw_1->Resize(1900, 800);
        dw_1->HScrollBar = true;
        dw_1->VScrollBar = true;
        dw_1->BorderStyle = 5;
    }
};

// The user sizes the computed column by its border and drops qty's header
// (the renamed label) on name's: the texts above each column go with it on
// the screen and in the preview.
TEST_F(HeaderTexts, TheUsersDragsTakeEveryTextAboveAColumn) {
    ui::TestDriver user;
    rt::Ref<w_headers> w = ui::OpenNew<w_headers>();
    ui::DataWindowControl& g = *w->dw_1;
    for (int i = 1; i <= 3; ++i) {
        const long r = g.InsertRow(0).get();
        g.SetItem(r, "name", rt::String("item " + std::to_string(i)));
        g.SetItem(r, "qty", rt::Long(i));
        g.SetItem(r, "price", rt::Long(10 * i));
    }
    const int y = 40;  // in the header band
    auto drag = [&](int from, int to) {
        user.mouse_down(g, from, y);
        for (int x = from; x != to;) {
            x = std::abs(to - x) < 20 ? to : x + (to > x ? 20 : -20);
            user.move_to(g, x, y);
        }
        user.mouse_up(g.screen_x() + to, g.screen_y() + y);
    };
    // The amount's right border (drawn on the pixel of x 1009) 200 units on.
    const int border = rt::px_to_lu_x(rt::lu_to_px_x(1009) + 2);
    drag(border, border + 200);
    EXPECT_EQ(g.Describe("c_amount.width").str(), "500");
    EXPECT_EQ(header_places(g.core()),
              "name_t 9 500, t_spec 9 500, lbl_count 509 200, t_1 709 500, qty_t 1209 300, t_note 1650 150");
    // 数量 dropped on 名称: qty stands first, its label over it.
    drag(600, 100);
    EXPECT_EQ(header_places(g.core()),
              "name_t 209 500, t_spec 209 500, lbl_count 9 200, t_1 709 500, qty_t 1209 300, t_note 1650 150");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String(::testing::TempDir() + "header_texts_dragged.png")));
    // Each text is drawn over its column: the boxes share their x and width.
    for (const auto& [text, column] : std::vector<std::pair<const char*, const char*>>{
             {"name_t", "name"}, {"t_spec", "name"}, {"lbl_count", "qty"}, {"t_1", "c_amount"}, {"qty_t", "price"}}) {
        int tx = 0, ty = 0, tw = 0, th = 0, cx = 0, cy = 0, cw = 0, ch = 0;
        ASSERT_TRUE(g.core().object_box(text, 0, tx, ty, tw, th)) << text;
        ASSERT_TRUE(g.core().object_box(column, 1, cx, cy, cw, ch)) << column;
        EXPECT_EQ(tx, cx) << text;
        EXPECT_EQ(tw, cw) << text;
    }
    // The preview draws the page with the same places.
    ASSERT_EQ(g.Modify("DataWindow.Print.Preview=yes").str(), "");
    w->paint_pending();
    EXPECT_TRUE(ui::write_png(ui::render_window(*w), rt::String(::testing::TempDir() + "header_texts_preview.png")));
    const std::string page = g.core().print_job().pages.at(0);
    EXPECT_EQ(page.substr(0, page.find('\n')), "数量 | 名称 | 金额 | 单价");
}

}  // namespace
