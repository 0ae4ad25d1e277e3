#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"
#include "platform/win32/spooler.h"

namespace {

using dw::DataWindow;
using dw::Value;

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        dwtest::register_fixtures();
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        d.set_size(2000, 76 + 76 * 10);
        const char* names[] = {"A", "P", "A", "P", "A"};
        for (int i = 0; i < 5; ++i) {
            long r = d.InsertRow(0);
            d.SetItem(r, "name", Value::string(names[i]));
            d.SetItem(r, "qty", Value::number(i + 1));
        }
    }
    std::string at(int x, int y) {
        d.set_pointer(x, y);
        return d.GetObjectAtPointer();
    }
    std::string band(int x, int y) {
        d.set_pointer(x, y);
        return d.GetBandAtPointer();
    }
    DataWindow d;
};

TEST_F(Grid, HitTests) {
    // Header band 0..75, detail rows of 76 from y 76.
    EXPECT_EQ(at(420, 20), "qty_t\t0");
    EXPECT_EQ(band(420, 20), "header\t0");
    // Row 3 spans y 228..303; the qty column at x 418..617, y 4..71 in the band.
    EXPECT_EQ(at(500, 228 + 10), "qty\t3");
    EXPECT_EQ(band(500, 228 + 10), "detail\t3");
    // Empty area: between the objects of a row and to the right of the grid.
    EXPECT_EQ(at(1500, 228 + 10), "");
    EXPECT_EQ(at(500, 228 + 1), "");  // above the column's y of 4
    // Below the last row.
    EXPECT_EQ(at(500, 76 * 7), "");
    EXPECT_EQ(band(500, 76 * 7), "");
    // Hidden objects are not hit: the date column takes the hidden
    // column's room.
    ASSERT_EQ(d.modify("qty.visible=0"), "");
    EXPECT_EQ(at(500, 228 + 10), "rq\t3");
    EXPECT_EQ(at(800, 228 + 10), "");
    // Horizontal scrolling moves the content under the pointer (of a grid
    // narrower than its columns, so that there is room to scroll).
    d.set_size(600, 76 + 76 * 10);
    ASSERT_EQ(d.modify("qty.visible=1 DataWindow.HorizontalScrollPosition=400"), "");
    EXPECT_EQ(at(100, 228 + 10), "qty\t3");
    // Scrolling down: the first row shown is 3.
    d.set_hscroll(0);
    d.set_size(2000, 76 + 76 * 2);
    d.ScrollToRow(4);
    EXPECT_EQ(d.first_visible_row(), 3);
    EXPECT_EQ(band(500, 76 + 10), "detail\t3");
}

TEST_F(Grid, TopmostObjectWins) {
    // A rectangle in the foreground over the qty header, created after it.
    ASSERT_EQ(d.modify("create rectangle(band=header  band=foreground x=\"418\" y=\"50\" height=\"20\" width=\"200\" name=qty_t_rect visible=\"1\" brush.color=\"255\" )"), "");
    EXPECT_EQ(at(450, 55), "qty_t_rect\t0");
    EXPECT_EQ(at(450, 20), "qty_t\t0");
    // Two detail objects overlapping: the later one wins.
    ASSERT_EQ(d.modify("create text(band=detail text=\"over\" x=\"400\" y=\"0\" height=\"76\" width=\"100\" name=t_over )"), "");
    EXPECT_EQ(at(405, 76 + 10), "t_over\t1");
    EXPECT_EQ(at(530, 76 + 10), "qty\t1");
    ASSERT_EQ(d.modify("destroy t_over"), "");
    EXPECT_EQ(at(405, 76 + 10), "name\t1");
}

TEST_F(Grid, CalendarPaintOrder) {
    DataWindow cal;
    ASSERT_TRUE(cal.set_dataobject("d_cal"));
    cal.InsertRow(0);
    cal.set_size(1000, 1000);
    // header height 0: the detail band starts at 0.  compute_today (y 180..239)
    // lies under cell1 (y 200..259); p_sel (y 190..257) is painted first.
    cal.set_pointer(60, 210);
    EXPECT_EQ(cal.GetObjectAtPointer(), "cell1\t1");
    cal.set_pointer(600, 185);
    EXPECT_EQ(cal.GetObjectAtPointer(), "compute_today\t1");
    cal.set_pointer(35, 250);  // p_sel only (cell1 starts at x 41)
    EXPECT_EQ(cal.GetObjectAtPointer(), "p_sel\t1");
    // Lines are hit within their pen.
    cal.set_pointer(300, 601);
    EXPECT_EQ(cal.GetObjectAtPointer(), "l_1\t1");
    cal.set_pointer(550, 450);
    EXPECT_EQ(cal.GetObjectAtPointer(), "r_1\t1");
    // Moving p_sel over the cell puts it... still beneath: paint order decides.
    ASSERT_EQ(cal.modify("p_sel.x=41 p_sel.y=200"), "");
    cal.set_pointer(60, 210);
    EXPECT_EQ(cal.GetObjectAtPointer(), "cell1\t1");
}

TEST_F(Grid, TextPictureFollowsColumnOrderByX) {
    EXPECT_EQ(d.render_text(),
              "Name | Qty | Date\n"
              "Apple | 1 | \n"
              "Pear | 2 | \n"
              "Apple | 3 | \n"
              "Pear | 4 | \n"
              "Apple | 5 | \n");
    // Moving qty to the far left reorders it and its header; hiding rq drops it.
    ASSERT_EQ(d.modify("qty.x='0' rq.visible='0'"), "");
    d.SetItem(1, "rq", Value::string("2004-05-01"));
    std::string t = d.render_text();
    EXPECT_EQ(t.substr(0, t.find('\n')), "Qty | Name");
    EXPECT_EQ(d.describe("qty_t.x"), "0");
    ASSERT_EQ(d.modify("rq.visible='1' qty_t.text='数量'"), "");
    t = d.render_text();
    EXPECT_EQ(t.substr(0, t.find('\n', t.find('\n') + 1)), "数量 | Name | Date\n1 | Apple | 2004/05/01");
}

TEST_F(Grid, CurrentRowColumnSelectionAndEdit) {
    std::vector<long> focus;
    d.events().rowfocuschanged = [&](long r) {
        focus.push_back(r);
        return 0L;
    };
    EXPECT_EQ(d.GetRow(), 1);
    EXPECT_EQ(d.GetColumn(), 2);  // the first tab stop: name
    EXPECT_EQ(d.ScrollToRow(9999999), 1);
    EXPECT_EQ(d.GetRow(), 5);
    EXPECT_EQ(d.ScrollToRow(0), 1);
    EXPECT_EQ(d.GetRow(), 1);
    EXPECT_EQ(focus, (std::vector<long>{5, 1}));
    EXPECT_EQ(d.SetColumn(0), -1);
    EXPECT_EQ(d.SetColumn("qty"), 1);
    EXPECT_EQ(d.GetColumn(), 3);
    EXPECT_EQ(d.GetText(), "1");
    // Selection.
    d.SelectRow(2, true);
    d.SelectRow(4, true);
    EXPECT_TRUE(d.IsSelected(2));
    EXPECT_FALSE(d.IsSelected(3));
    EXPECT_EQ(d.GetSelectedRow(2), 4);
    d.SelectRow(0, false);
    EXPECT_EQ(d.GetSelectedRow(0), 0);
    // Edit control: text, selection, accept.
    ASSERT_EQ(d.SetText("42"), 1);
    EXPECT_EQ(d.SelectText(1, 1), 1);
    EXPECT_EQ(d.SelectedStart(), 1);
    EXPECT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 42);
    // A bad value: itemerror; default rejects with a message titled by
    // DataWindow.Message.Title.
    std::string title, text;
    d.events().message = [&](const std::string& t, const std::string& m) {
        title = t;
        text = m;
    };
    ASSERT_EQ(d.modify("DataWindow.Message.Title='错误：'"), "");
    d.SetText("abc");
    EXPECT_EQ(d.AcceptText(), -1);
    EXPECT_EQ(title, "错误：");
    EXPECT_NE(text.find("abc"), std::string::npos);
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 42);
    // itemerror returning 1: rejected silently.
    title.clear();
    d.events().itemerror = [](long, const std::string&, const std::string&) { return 1L; };
    EXPECT_EQ(d.AcceptText(), -1);
    EXPECT_EQ(title, "");
    // itemchanged returning 0 accepts; 1 rejects.
    d.events().itemchanged = [](long, const std::string&, const std::string& data) { return data == "7" ? 1L : 0L; };
    d.SetText("8");
    EXPECT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 8);
    d.SetText("7");
    EXPECT_EQ(d.AcceptText(), -1);
    EXPECT_EQ(d.GetItem(1, "qty")->num(), 8);
}

TEST_F(Grid, EditMaskOnTextColumnStoresDigits) {
    ASSERT_EQ(d.modify("name.editmask.mask=\"####/##/##\""), "");
    d.SetColumn("name");
    d.SetText("2004/05/01");
    ASSERT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(d.GetItem(1, "name")->str(), "20040501");
    std::string t = d.render_text();
    EXPECT_NE(t.find("2004/05/01"), std::string::npos);
}

TEST_F(Grid, PagesAndPreview) {
    // Paper for two rows a page (margins 96 + 96, header 76).
    ASSERT_EQ(d.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                       "datawindow.print.custompage.length=420"),
              "");
    d.set_size(2000, 76 + 76 * 2);  // two rows on the screen too
    EXPECT_EQ(d.page_count(), 3);
    EXPECT_EQ(d.evaluate("page()", 5), "3");
    EXPECT_EQ(d.evaluate("pagecount()", 1), "3");
    EXPECT_EQ(d.ScrollNextPage(), 3);
    EXPECT_EQ(d.GetRow(), 3);
    ASSERT_EQ(d.modify("datawindow.print.preview=yes"), "");
    d.set_preview_page(2);
    EXPECT_EQ(d.evaluate("page()", 1), "2");
    d.Reset();
    EXPECT_EQ(d.evaluate("page()", 1), "0");
    EXPECT_EQ(d.evaluate("pagecount()", 1), "0");
}

// Scrolled to the end, the first row shown never lies past the last page,
// whatever changed the rows, the size or the bands: rows that come to fit
// come back into view at once, and scrollvertical tells where the view
// starts now (once, and only when it moved).
TEST_F(Grid, TheFirstRowShownNeverLiesPastTheLastPage) {
    DataWindow other;
    ASSERT_TRUE(other.set_dataobject("d_goods"));
    using Firsts = std::vector<long>;
    struct Case {
        const char* what;
        std::function<void()> change;
        long first;    // of 30 rows, ten to a page: the last page starts at 21
        Firsts told;   // the first rows scrollvertical told of, in order
    } cases[] = {
        {"the last row deleted", [&] { d.DeleteRow(30); }, 20, {20}},
        {"a row above the view deleted", [&] { d.DeleteRow(5); }, 20, {20}},
        {"the current row deleted until the rows fit", [&] { while (d.RowCount() > 10) d.DeleteRow(0); }, 1,
         {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"rows discarded", [&] { d.RowsDiscard(1, 5, dw::Buffer::Primary); }, 16, {16}},
        {"rows discarded until they fit", [&] { d.RowsDiscard(1, 25, dw::Buffer::Primary); }, 1, {1}},
        {"rows moved to the delete buffer",
         [&] { d.RowsMove(26, 30, dw::Buffer::Primary, d, 1, dw::Buffer::Delete); }, 16, {16}},
        {"rows moved to another DataWindow",
         [&] { d.RowsMove(1, 4, dw::Buffer::Primary, other, 1, dw::Buffer::Primary); }, 17, {17}},
        {"rows filtered out", [&] { d.SetFilter("qty > 4"); d.Filter(); }, 17, {17}},
        {"the control made taller", [&] { d.set_size(2000, 76 + 76 * 15); }, 16, {16}},
        {"the control made tall enough for all", [&] { d.set_size(2000, 76 + 76 * 40); }, 1, {1}},
        {"the header band made lower", [&] { d.modify("DataWindow.Header.Height=0"); }, 20, {20}},
        {"the rows made lower", [&] { d.modify("DataWindow.Detail.Height=38"); }, 11, {11}},
        {"a footer band made lower", [&] {
             d.modify("DataWindow.Footer.Height=152");
             d.ScrollToRow(30);  // eight rows to a page: from 23
             d.modify("DataWindow.Footer.Height=0");
         }, 21, {23, 21}},
        {"the rows reset", [&] { d.Reset(); }, 1, {1}},
        {"a row inserted: the view stays", [&] { d.InsertRow(0); }, 21, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        d.set_size(2000, 76 + 76 * 10);
        for (int i = 1; i <= 30; ++i) d.SetItem(d.InsertRow(0), "qty", Value::number(i));
        d.ScrollToRow(30);
        ASSERT_EQ(d.first_visible_row(), 21);
        Firsts told;
        d.events().scrollvertical = [&](long pos) {
            const dw::Band* detail = d.definition().band("detail");
            told.push_back(pos / (detail ? detail->height() : 1) + 1);
            return 0L;
        };
        c.change();
        EXPECT_EQ(d.first_visible_row(), c.first);
        EXPECT_LE(d.first_visible_row(), d.max_first_row());
        EXPECT_EQ(told, c.told);
        d.events().scrollvertical = nullptr;
    }
    // A script's page turns stop at the last page, whole: 30 rows from 15,
    // then at its end.
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    d.set_size(2000, 76 + 76 * 10);
    for (int i = 1; i <= 30; ++i) d.InsertRow(0);
    d.scroll_view(15);
    EXPECT_EQ(d.ScrollNextPage(), 21);
    EXPECT_EQ(d.GetRow(), 25);
    EXPECT_EQ(d.first_visible_row(), 21);
    EXPECT_EQ(d.ScrollNextPage(), 21);
}

TEST(Groups, GroupBandsUnderThePointer) {
    DataWindow g;
    ASSERT_EQ(g.create("datawindow(style=group ) header(height=40 ) detail(height=50 ) "
                       "table(column=(type=char(5) name=kind ) column=(type=long name=n ) ) "
                       "group(level=1 header.height=30 trailer.height=20 by=(\"kind\" ) ) "
                       "column(band=detail id=2 x=\"0\" y=\"0\" width=\"100\" height=\"50\" name=n ) "
                       "text(band=header.1 text=\"kind\" x=\"0\" y=\"0\" width=\"100\" height=\"30\" name=t_kind )"),
              1);
    EXPECT_EQ(g.describe("DataWindow.Processing"), "0");
    for (const char* k : {"A", "A", "B"}) g.SetItem(g.InsertRow(0), "kind", Value::string(k));
    g.set_size(1000, 2000);
    // header 0..39, header.1 (row 1) 40..69, detail 1 70..119, detail 2 120..169,
    // trailer.1 170..189, header.1 (row 3) 190..219, detail 3 220..269, trailer.1 270..289.
    struct Case {
        int y;
        const char* band;
        const char* object;
    } cases[] = {{10, "header\t0", ""},        {45, "header.1\t1", "t_kind\t0"}, {80, "detail\t1", "n\t1"},
                 {130, "detail\t2", "n\t2"}, {175, "trailer.1\t2", ""},        {200, "header.1\t3", "t_kind\t0"},
                 {230, "detail\t3", "n\t3"}, {280, "trailer.1\t3", ""},        {300, "", ""}};
    for (auto& c : cases) {
        g.set_pointer(50, c.y);
        EXPECT_EQ(g.GetBandAtPointer(), c.band) << c.y;
        EXPECT_EQ(g.GetObjectAtPointer(), c.object) << c.y;
    }
}

}  // namespace

namespace {

TEST(Printing, RangeEvenOddCopiesAndCollation) {
    dwtest::register_fixtures();
    DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    for (int i = 1; i <= 9; ++i) d.SetItem(d.InsertRow(0), "qty", dw::Value::number(i));
    // Paper for two rows a page: 5 pages.
    ASSERT_EQ(d.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                       "datawindow.print.custompage.length=420"),
              "");
    auto& spooler = win32::spooler();
    spooler.reset();
    struct Case {
        const char* request;
        std::vector<long> sequence;
    } cases[] = {
        {"datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.page.range = '' datawindow.print.copies = 1",
         {1, 2, 3, 4, 5}},
        {"datawindow.print.page.rangeinclude = 1 datawindow.print.page.range = ''", {2, 4}},
        {"datawindow.print.page.rangeinclude = 2 datawindow.print.page.range = '2,3-5'", {3, 5}},
        {"datawindow.print.page.rangeinclude = 0 datawindow.print.page.range = '4, 1' datawindow.print.copies = 2", {4, 1, 4, 1}},
        {"datawindow.print.collate = no", {4, 4, 1, 1}},
    };
    for (auto& c : cases) {
        ASSERT_EQ(d.modify(c.request), "") << c.request;
        ASSERT_EQ(d.Print(), 1);
        EXPECT_EQ(spooler.last_job().sequence(), c.sequence) << c.request;
    }
    EXPECT_EQ(d.print_job().pages.size(), 5u);
    EXPECT_EQ(d.print_job().pages[4], "Name | Qty | Date\n | 9 | \n");
    // A range past the last page selects nothing: no job.
    ASSERT_EQ(d.modify("datawindow.print.page.range = '8-9'"), "");
    EXPECT_EQ(d.Print(), -1);
    EXPECT_EQ(d.print_job().sequence, std::vector<long>{});
    ASSERT_EQ(d.modify("datawindow.print.page.range = '' datawindow.print.filename = 'out.pdf'"), "");
    EXPECT_EQ(d.print_job().filename, "out.pdf");
    spooler.reset();
}

}  // namespace

namespace {

// A grid's columns lie side by side in the order of their x: a hidden
// column takes no room, a wider one pushes those right of it, and each
// header text keeps its column's x and width.
TEST_F(Grid, ColumnsLieSideBySideWithoutGaps) {
    struct Case {
        std::vector<std::string> requests;
        long name, qty, rq;  // x after the requests
    } cases[] = {
        {{"qty.visible=0"}, 9, 409, 409},
        {{"name.width=500"}, 9, 509, 709},
        {{"qty.visible=0", "qty.visible=1"}, 9, 409, 609},
        // Hidden together, shown one by one: each comes back to its place.
        {{"name.visible=0 qty.visible=0", "qty.visible=1"}, 9, 9, 209},
        {{"name.visible=0 qty.visible=0", "qty.visible=1", "name.visible=1"}, 9, 409, 609},
        // x decides the place; within one request only the last values count.
        {{"rq.x=0"}, 300, 700, 0},
        {{"rq.x=0 rq.x=2000 qty.width=100"}, 9, 409, 509},
        {{"qty.visible=0 rq.x=20 name.x=320 qty.x=1000"}, 320, 720, 20},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        std::string all;
        for (const std::string& r : c.requests) {
            ASSERT_EQ(d.modify(r), "") << r;
            all += r + "; ";
        }
        const long want[] = {c.name, c.qty, c.rq};
        const char* cols[] = {"name", "qty", "rq"};
        for (int k = 0; k < 3; ++k) {
            const std::string col = cols[k];
            EXPECT_EQ(d.describe(col + ".x"), std::to_string(want[k])) << all << col;
            EXPECT_EQ(d.describe(col + "_t.x"), d.describe(col + ".x")) << all << col;
            EXPECT_EQ(d.describe(col + "_t.width"), d.describe(col + ".width")) << all << col;
        }
    }
    // Object statements that add or remove a column lay the grid out again.
    ASSERT_TRUE(d.set_dataobject("d_goods"));
    ASSERT_EQ(d.modify("destroy qty"), "");
    EXPECT_EQ(d.describe("rq.x"), "409");
    ASSERT_EQ(d.modify("create compute(band=detail expression=\"1\" x=\"0\" y=\"4\" height=\"68\" width=\"50\" name=c_one)"), "");
    EXPECT_EQ(d.describe("c_one.x"), "0");
    EXPECT_EQ(d.describe("name.x"), "50");
    EXPECT_EQ(d.describe("rq.x"), "450");
    // Other objects and other presentations keep their places.
    ASSERT_EQ(d.modify("create text(band=detail text=\"t\" x=\"3000\" y=\"4\" height=\"68\" width=\"50\" name=t_far)"), "");
    EXPECT_EQ(d.describe("t_far.x"), "3000");
    ASSERT_TRUE(d.set_dataobject("d_cal"));
    ASSERT_EQ(d.modify("cell1.visible=0 cell1.width=500"), "");
    EXPECT_EQ(d.describe("cell2.x"), "229");
}

// What the grid looks like with a hidden column: the next column's values
// start where the hidden one started and its grid line moves with it.
TEST_F(Grid, AHiddenColumnLeavesNoBlankInThePicture) {
    rt::Application app;
    auto line_at = [&](const gfx::Surface& s, int lu) {
        // A grid line runs down the detail rows at the column's right edge.
        const int x = rt::lu_to_px_x(lu), top = rt::lu_to_px_y(76), bottom = rt::lu_to_px_y(76 * 6);
        const gfx::Rgb grid = ui::to_gfx(ui::sys_colour(16));
        for (int dx = -1; dx <= 1; ++dx) {
            int n = 0;
            for (int y = top; y < bottom; ++y) n += s.pixel(x + dx, y) == grid;
            if (n >= bottom - top - 6) return true;
        }
        return false;
    };
    auto draw = [&] {
        gfx::Surface s(300, rt::lu_to_px_y(76 * 7));
        s.clear(gfx::Rgb{255, 255, 255});
        gfx::Canvas c(s);
        dw::render(d, c, dw::RenderArea{300, s.height()});
        return s;
    };
    gfx::Surface before = draw();
    EXPECT_TRUE(line_at(before, 618));
    EXPECT_TRUE(line_at(before, 927));
    ASSERT_EQ(d.modify("qty.visible=0 qty_t.visible=0"), "");
    gfx::Surface after = draw();
    EXPECT_TRUE(line_at(after, 409));
    EXPECT_TRUE(line_at(after, 709));  // the date column's right edge
    EXPECT_FALSE(line_at(after, 927));
    // Header and values of the date column start at the same place.
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(d.object_box("rq", 1, x, y, w, h));
    int hx = 0;
    ASSERT_TRUE(d.object_box("rq_t", 0, hx, y, w, h));
    EXPECT_EQ(x, 409);
    EXPECT_EQ(hx, x);
}

}  // namespace
