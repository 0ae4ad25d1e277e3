// How the goods list prints: an A4 page across holds as many rows as fit
// under the header, not a handful.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/warehouse/goods.h"
#include "apps/warehouse/tests/sample_session.h"
#include "platform/datawindow/print.h"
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

}  // namespace
