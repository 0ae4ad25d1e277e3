// How the goods list prints: an A4 page across holds as many rows as fit
// under the header, not a handful.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/datawindow/print.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/win32/spooler.h"

namespace {

long number(grid::uo_dwtitlesort& g, const std::string& path) { return std::stol(g.Describe(rt::String(path)).str()); }

TEST(WarehouseGoodsPrint, AnA4PageAcrossHoldsTheRowsThatFit) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    // A printer on a small label paper, as the printers demo leaves it, does
    // not shrink the list's pages.
    win32::spooler().remove_all_printers();
    ui::OpenWithParm(warehouse::w_goods_var, ui::Parm(""));
    warehouse::w_goods* w = warehouse::w_goods_var.get();
    ASSERT_NE(w, nullptr);
    grid::uo_dwtitlesort& g = *w->dw_goods;
    const long rows = g.RowCount().get();
    ASSERT_EQ(rows, 40);
    EXPECT_EQ(warehouse::set_goods_printing(g).str(), "");
    EXPECT_EQ(g.Describe("datawindow.print.documentname").str(), "商品清单");

    // A4 across: the paper's width in millimetres becomes the page's height.
    int a4_width = 0, a4_height = 0;
    ASSERT_TRUE(dw::paper_size(9, a4_width, a4_height));
    const long height = std::lround(a4_width * 384.0 / 420.0);
    const long room = height - number(g, "datawindow.print.margin.top") - number(g, "datawindow.print.margin.bottom") -
                      number(g, "datawindow.header.height");
    const long per_page = room / number(g, "datawindow.detail.height");
    EXPECT_EQ(per_page, 38);
    EXPECT_EQ(g.Describe("evaluate('pagecount()',1)").str(), std::to_string((rows + per_page - 1) / per_page));
    EXPECT_EQ(g.Describe("evaluate('page()'," + std::to_string(per_page) + ")").str(), "1");
    EXPECT_EQ(g.Describe("evaluate('page()'," + std::to_string(per_page + 1) + ")").str(), "2");
    // The whole width of the grid lies on the paper.
    int paper_across = std::lround(a4_height * 420.0 / 384.0);
    long right = 0;
    for (const char* c : {"p_id", "p_content2"})
        right = std::max(right, number(g, std::string(c) + ".x") + number(g, std::string(c) + ".width"));
    EXPECT_LE(right, paper_across - number(g, "datawindow.print.margin.left") - number(g, "datawindow.print.margin.right"));
    ui::Close(w);
}

// The goods list printed to a file: each page as its picture shows it, the
// grid's lines included, every value findable as text.
TEST(WarehouseGoodsPrint, TheFileShowsEachPageWithItsGridAndText) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    ui::OpenWithParm(warehouse::w_goods_var, ui::Parm(""));
    warehouse::w_goods* w = warehouse::w_goods_var.get();
    ASSERT_NE(w, nullptr);
    grid::uo_dwtitlesort& g = *w->dw_goods;
    EXPECT_EQ(warehouse::set_goods_printing(g).str(), "");
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("partsbin_goods_pdf_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path pdf = dir / "goods.pdf";
    ASSERT_EQ(g.Modify(rt::String("datawindow.print.filename='" + rt::utf8_to_gbk(pdf.string()) + "'")).str(), "");
    ASSERT_EQ(g.Print().get(), 1);
    dw::DataWindow& d = g.core();
    const long pages = d.print_page_count();
    ASSERT_EQ(pages, 2);
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    for (long p = 1; p <= pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        gfx::Surface page = dw::render_page(d, p);
        auto shown = outside::pdf_page_picture(pdf, static_cast<int>(p), 96);
        ASSERT_TRUE(shown);
        outside::expect_alike(page, *shown, 0.01);
        // The grid's line right of the first column runs down the page:
        // darker than the paper and the header's colour, within a pixel of
        // its place on the screen (the file lies on the printer's finer
        // grid; read at 96 dpi its line may share two pixels).
        dw::PageSetup s = d.page_setup();
        const int x = rt::lu_to_px_x(s.margin_left + std::stoi(g.Describe("p_id.x").str()) +
                                     std::stoi(g.Describe("p_id.width").str()));
        const int top = rt::lu_to_px_y(s.margin_top), rows = static_cast<int>(d.print_page(p).last_row -
                                                                              d.print_page(p).first_row + 1);
        int lined = 0;
        for (int y = top; y < top + rt::lu_to_px_y(76 * (rows + 1)); ++y) {
            bool dark = false;
            for (int dx = -1; dx <= 1; ++dx) {
                gfx::Rgb c = shown->pixel(x + dx, y);
                dark = dark || c.r + c.g + c.b < 600;
            }
            lined += dark;
        }
        EXPECT_GT(lined, rt::lu_to_px_y(76 * (rows + 1)) * 9 / 10);
        // Every value of the page's rows is text.
        const std::string text = outside::pdf_page_text(pdf, static_cast<int>(p));
        for (long r = d.print_page(p).first_row; r <= d.print_page(p).last_row; ++r)
            for (const char* column : {"p_id", "p_name", "p_qty"}) {
                const std::string value = rt::gbk_to_utf8(d.column_display(d.definition().column_index(column), r));
                EXPECT_NE(text.find(value), std::string::npos) << column << " of row " << r << ": " << value;
            }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    ui::Close(w);
}

}  // namespace
