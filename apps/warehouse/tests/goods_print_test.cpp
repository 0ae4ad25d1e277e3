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
#include "printing/w_dw_print_preview.h"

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

// 文件 > 打印预览 chosen again while a preview stands open beside the list:
// the list's quantity changed and the list filtered since, so the preview
// that opens shows what the list shows now, not the rows copied the first
// time.  A value the list refuses, left typed in its cell, shows its
// message once.
TEST(WarehouseGoodsPrint, ThePreviewChosenAgainShowsWhatTheListShowsNow) {
    warehouse::test_support::SampleSession sample;
    ASSERT_FALSE(HasFailure());
    ui::TestDriver& user = sample.user;
    [[maybe_unused]] warehouse::Session session = sample.session(5);
    warehouse::w_main& frame = *warehouse::w_main_var.get();
    user.choose_menu(frame, {"商品(G)", "商品列表(L)"});
    warehouse::w_goods* list = warehouse::w_goods_var.get();
    ASSERT_NE(list, nullptr);
    grid::uo_dwtitlesort& g = *list->dw_goods;
    EXPECT_EQ(warehouse::set_goods_printing(g).str(), "");
    auto preview = [&] {
        user.choose_menu(frame, {"文件(F)", "打印预览(V)"});
        user.pump();
        printing::w_dw_print_preview* p = printing::w_dw_print_preview_var.get();
        EXPECT_NE(p, nullptr);
        return p;
    };
    printing::w_dw_print_preview* first = preview();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->dw_print->RowCount().get(), 40);
    const long qty = first->dw_print->GetItemNumber(1, "p_qty").get();
    ASSERT_NE(qty, 9876);

    // Row 1's 数量, typed over in the list beside the preview.
    auto click_qty = [&](long row) {
        const int x = std::stoi(g.Describe("p_qty.x").str()) + 20;
        const int y = std::stoi(g.Describe("datawindow.header.height").str()) +
                      static_cast<int>(row - 1) * std::stoi(g.Describe("datawindow.detail.height").str()) + 20;
        user.click(g, x, y);
    };
    click_qty(1);
    ASSERT_EQ(g.GetColumnName().str(), "p_qty");
    user.press(35);  // End
    for (int i = 0; i < 12; ++i) user.press(8);
    user.type("9876");
    user.press(9);  // Tab accepts it
    ASSERT_EQ(g.GetItemNumber(1, "p_qty").get(), 9876);
    printing::w_dw_print_preview* second = preview();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->dw_print->GetItemNumber(1, "p_qty").get(), 9876);

    // Filtered through the filter bar on the first name's first word.
    const std::string name = g.GetItemString(1, "p_name").str();
    user.choose_item(*list->uo_cx->ddlb_column, g.Describe("p_name_t.text"));
    user.click(*list->uo_cx->sle_1);
    user.type(rt::String(name.substr(0, 4)));
    user.press(13);
    user.pump();
    const long shown = g.RowCount().get();
    ASSERT_LT(shown, 40);
    ASSERT_GT(shown, 0);
    printing::w_dw_print_preview* third = preview();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->dw_print->RowCount().get(), shown);
    EXPECT_EQ(third->em_page->Text.str(), "1/1");

    // A refused value left in the cell: its message once.
    click_qty(1);
    ASSERT_EQ(g.GetColumnName().str(), "p_qty");
    user.type("abc");
    user.answer_message_box(1);
    printing::w_dw_print_preview* fourth = preview();
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(user.verify());
    std::size_t boxes = 0;
    const std::string journal = user.journal_text().str();
    for (std::size_t at = journal.find("MessageBox|"); at != std::string::npos; at = journal.find("MessageBox|", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 1u) << journal;
    ui::Close(fourth);
}

}  // namespace
