// Adding, counting and deleting rows.
#include "common_dw/tests/fixture.h"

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
