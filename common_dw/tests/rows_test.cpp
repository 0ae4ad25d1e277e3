// Adding, counting and deleting rows.
#include "common_dw/tests/fixture.h"
#include "platform/runtime/system.h"
#include "platform/ui/paint.h"

namespace cdwtest {
namespace {

class RowsTest : public CommonDwTest {
protected:
    // Ten rows with p_id 1 to 10 and qty 0 except where `qty_one` says,
    // row `current` current.
    uo_common_dw* ten(long current, std::initializer_list<long> qty_one = {}) {
        uo_common_dw* dw = open("d_mixed");
        for (long r = 1; r <= 10; ++r) {
            dw->InsertRow(0);
            dw->SetItem(r, "p_id", rt::String(std::to_string(r)));
            dw->SetItem(r, "qty", rt::Long(0));
        }
        for (long r : qty_one) dw->SetItem(r, "qty", rt::Long(1));
        dw->ResetUpdate();
        dw->ScrollToRow(current);
        return dw;
    }
};

struct ScopeCase {
    long current;
    const char* scope;  // nullptr: null
    const char* where;
    long result;
    const char* left;  // p_id of the rows left
};

TEST_F(RowsTest, TheScopedDeleteOnTenRows) {
    const ScopeCase cases[] = {
        {4, "NEXT 2", "", 3, "1 2 3 7 8 9 10"},
        {4, "PREV 2", "", 3, "1 5 6 7 8 9 10"},
        {4, "NEXT -2", "", 3, "1 5 6 7 8 9 10"},
        {4, "PREV -2", "", 3, "1 2 3 7 8 9 10"},
        {9, "NEXT 5", "", 2, "1 2 3 4 5 6 7 8"},
        {2, "PREV 5", "", 2, "3 4 5 6 7 8 9 10"},
        {1, "SCOPE 3,5", "", 3, "1 2 6 7 8 9 10"},
        {1, "SCOPE 3-5", "", 3, "1 2 6 7 8 9 10"},
        {1, "scope 3-5", "", 3, "1 2 6 7 8 9 10"},
        {1, "SCOPE 5,3", "", -1, "1 2 3 4 5 6 7 8 9 10"},
        {1, "SCOPE 7", "", -1, "1 2 3 4 5 6 7 8 9 10"},
        {1, "SCOPE 8,20", "", 3, "1 2 3 4 5 6 7"},
        {1, "RECORD 4", "", 1, "1 2 3 5 6 7 8 9 10"},
        {1, "RECORD 0", "", -1, "1 2 3 4 5 6 7 8 9 10"},
        {1, "RECORD 11", "", -1, "1 2 3 4 5 6 7 8 9 10"},
        {1, "EVERY", "", -1, "1 2 3 4 5 6 7 8 9 10"},
        {1, nullptr, "", 10, ""},
        {1, "  all  ", "", 10, ""},
        {1, "ALL", "qty = 1", 3, "1 4 5 6 8 9 10"},
        {1, "SCOPE 3,6", "qty = 1", 1, "1 2 4 5 6 7 8 9 10"},
        {1, "ALL", "qty = 5", 0, "1 2 3 4 5 6 7 8 9 10"},
        {1, "ALL", "no_such_column = 1", 0, "1 2 3 4 5 6 7 8 9 10"},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(std::string(c.scope ? c.scope : "(null)") + " / " + c.where);
        uo_common_dw* dw = ten(c.current, {2, 3, 7});
        const rt::String scope = c.scope ? rt::String(c.scope) : rt::String::null();
        EXPECT_EQ(dw->uf_del(rt::String(c.where), scope).get(), c.result);
        EXPECT_EQ(column(*dw, "p_id"), c.left);
        EXPECT_EQ(dw->DeletedCount().get(), 10 - dw->RowCount().get());
        if (c.result >= 0) {
            EXPECT_EQ(dw->il_rowcount.get(), dw->RowCount().get());
        }
        ui::Close(window.get());
    }
}

// Scrolled to the last row, the program deletes rows with uf_del: the view
// never starts past its last page (the bar's down arrow has nowhere to go),
// and once every row fits the first rows show again, as the paint cycle
// draws them.
TEST_F(RowsTest, RowsThatComeToFitAfterADeleteShowAtOnce) {
    uo_common_dw* dw = open("d_mixed");
    for (long r = 1; r <= 20; ++r) dw->SetItem(dw->InsertRow(0).get(), "p_id", rt::String(std::to_string(r)));
    dw->ResetUpdate();
    ASSERT_EQ(dw->core().rows_per_page(), 9);
    auto first = [&] { return dw->core().first_visible_row(); };
    auto cycle_shows_all = [&] {
        window->paint_pending();
        const gfx::Rect r = dw->surface_rect();
        std::vector<gfx::Rgb> cycle, whole;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) cycle.push_back(window->surface().pixel(x, y));
        const gfx::Surface all = ui::render_control(*dw);
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) whole.push_back(all.pixel(x, y));
        return cycle == whole;
    };
    user.click(*dw, 100, 76 + 30);
    user.press(35, rt::kCtrlFlag);  // the last row
    ASSERT_EQ(first(), 12);
    EXPECT_EQ(dw->uf_del(rt::String(""), rt::String("SCOPE 15,20")).get(), 6);
    EXPECT_EQ(first(), 6);  // 14 rows: the last page from row 6
    ASSERT_TRUE(dw->core().vscroll_bar_shown());
    const int arrow_x = (rt::lu_to_px_x(dw->Width()) - 2 - 8) * 35 / 8 + 1;
    const int arrow_y = (rt::lu_to_px_y(dw->Height()) - 2 - 8) * 4;
    user.click(*dw, arrow_x, arrow_y);
    EXPECT_EQ(first(), 6);
    EXPECT_TRUE(cycle_shows_all());
    EXPECT_TRUE(ui::write_png(ui::render_window(*window), rt::String::from_utf8(::testing::TempDir() + "common_dw_deleted_half.png")));
    EXPECT_EQ(dw->uf_del(rt::String(""), rt::String("SCOPE 1,6")).get(), 6);
    EXPECT_EQ(first(), 1);  // 8 rows: all fit
    EXPECT_FALSE(dw->core().vscroll_bar_shown());
    EXPECT_TRUE(cycle_shows_all());
    EXPECT_TRUE(ui::write_png(ui::render_window(*window), rt::String::from_utf8(::testing::TempDir() + "common_dw_deleted_fit.png")));
    // The keys go on from the row the delete left current.
    user.press(36, rt::kCtrlFlag);
    EXPECT_EQ(dw->GetRow().get(), 1);
    user.press(40);
    EXPECT_EQ(dw->GetRow().get(), 2);
}

TEST_F(RowsTest, TheOtherDeletes) {
    uo_common_dw* dw = ten(1);
    EXPECT_EQ(dw->uf_del(2, 4).get(), 3);
    EXPECT_EQ(column(*dw, "p_id"), "1 5 6 7 8 9 10");
    // A null row names no range; it never means every row.
    EXPECT_EQ(dw->uf_del(rt::Long::null(), rt::Long(4)).get(), -1);
    EXPECT_EQ(dw->RowCount().get(), 7);
    EXPECT_EQ(dw->uf_delall().get(), 7);
    EXPECT_EQ(dw->RowCount().get(), 0);
    EXPECT_EQ(dw->uf_del("", "ALL").get(), 0);  // no rows

    dw = ten(5);
    EXPECT_EQ(dw->uf_delrow().get(), 5);
    EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "p_id").str(), "6");
    dw->ScrollToRow(9);
    EXPECT_EQ(dw->uf_del().get(), 8);  // the last row: the new last row
    EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "p_id").str(), "9");
    const long before = dw->il_rowcount.get();
    EXPECT_TRUE(dw->uf_del(rt::Long(3)).get());
    EXPECT_EQ(dw->il_rowcount.get(), before);
    EXPECT_FALSE(dw->uf_del(rt::Long(99)).get());
    EXPECT_EQ(dw->uf_del(rt::String("p_id = '1'")).get(), 1);

    dw = open("d_mixed");
    dw->InsertRow(0);
    EXPECT_EQ(dw->uf_delrow().get(), 0);  // the only row
    EXPECT_FALSE(dw->uf_del(rt::Long(0)).get());  // no current row
}

TEST_F(RowsTest, AddingRows) {
    uo_common_dw* dw = ten(1);
    EXPECT_EQ(dw->uf_addrow(-1).get(), 0);
    EXPECT_EQ(dw->RowCount().get(), 10);
    EXPECT_EQ(dw->uf_addrow().get(), 11);
    EXPECT_EQ(dw->GetRow().get(), 11);
    EXPECT_EQ(dw->il_rowcount.get(), 11);
    EXPECT_EQ(dw->uf_addrow(1).get(), 1);
    EXPECT_EQ(dw->GetRow().get(), 1);
    EXPECT_EQ(dw->uf_addrow(50).get(), -1);  // past the end

    dw->il_rowcount = 77;
    dw->uf_addone();
    EXPECT_EQ(dw->RowCount().get(), 1);
    EXPECT_EQ(dw->DeletedCount().get(), 0);  // discarded, not deleted
    EXPECT_EQ(dw->il_rowcount.get(), 77);
    EXPECT_TRUE(dw->redraw());
}

TEST_F(RowsTest, Counting) {
    uo_common_dw* dw = ten(1, {2, 3, 10});
    EXPECT_EQ(dw->uf_count("qty = 1").get(), 3);
    EXPECT_EQ(dw->uf_count("p_id = '10'").get(), 1);  // the last row only
    EXPECT_EQ(dw->uf_count("no_such_column = 1").get(), 0);
    EXPECT_EQ(dw->uf_count("1 = 1").get(), 10);
    dw->Reset();
    EXPECT_EQ(dw->uf_count("1 = 1").get(), 0);
}

}  // namespace
}  // namespace cdwtest
