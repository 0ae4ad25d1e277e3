// Cursors: static (DECLARE ... CURSOR FOR SELECT) and dynamic (SQLSA).
#include "platform/db/tests/db_fixture.h"

#include <vector>

namespace {

using dbtest::DbTest;

class CursorTest : public DbTest {
protected:
    // Row 2 has a NULL amount, which the dynamic-cursor test expects to read back as a null
    // string; the other tests count on exactly three rows with ids 1 to 3.
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_EQ(sqlca.ExecuteImmediate(
                      "INSERT INTO t (id, name, amount) VALUES (1, '张三', 1.5), (2, '李四', NULL), (3, 'x', 3)"),
                  0);
    }
    // The list-fill loop of the drop-down lists: every failure ends it quietly.
    std::vector<rt::String> fill(const rt::String& sql, long* close_code = nullptr) {
        std::vector<rt::String> items;
        db::StagingArea sqlsa;
        db::Cursor cursor_base(sqlsa);  // DECLARE cursor_base DYNAMIC CURSOR FOR SQLSA
        sqlsa.Prepare(sql, sqlca);       // PREPARE SQLSA FROM :sql USING SQLCA
        cursor_base.Open();              // OPEN DYNAMIC cursor_base
        rt::String getname;
        // The first Fetch comes before the loop, so the loop runs only while SQLCode is 0; 100 at
        // the end and -1 on any failed Prepare, Open or Fetch both stop it without raising an
        // error.
        cursor_base.Fetch({&getname});
        while (sqlca.SQLCode() == 0) {
            items.push_back(getname);
            cursor_base.Fetch({&getname});
        }
        cursor_base.Close();
        // This is the code Close leaves behind, so a caller can tell a cursor that opened from one
        // that never did.
        if (close_code) *close_code = sqlca.SQLCode();
        return items;
    }
};

// Each value is read into a string: 1.5 comes back as "1.5", 3 as "3", and the NULL amount stays
// null rather than empty text.
TEST_F(CursorTest, DynamicCursorFillsInDatabaseOrderAndReadsEveryValueAsText) {
    auto names = fill("SELECT name FROM t ORDER BY id");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0].same("张三"));
    EXPECT_TRUE(names[1].same("李四"));
    auto amounts = fill("SELECT amount FROM t ORDER BY id");
    ASSERT_EQ(amounts.size(), 3u);
    EXPECT_EQ(amounts[0].str(), "1.5");
    EXPECT_TRUE(amounts[1].is_null());
    EXPECT_EQ(amounts[2].str(), "3");
    // A query with no matching rows makes the first Fetch return 100, so the list is empty.
    EXPECT_TRUE(fill("SELECT name FROM t WHERE id > 10").empty());
}

TEST_F(CursorTest, DynamicCursorFailuresEndTheLoopQuietly) {
    long close_code = 0;
    EXPECT_TRUE(fill("SELECT nosuch FROM t", &close_code).empty());
    EXPECT_EQ(close_code, -1);  // closing a cursor that never opened
    EXPECT_TRUE(fill("SELECT name FROM t; DELETE FROM t").empty());
    EXPECT_TRUE(fill("").empty());
    // The text holding a DELETE after the SELECT and the bare DELETE are both refused before
    // anything runs, so the row count below stays at 3.
    EXPECT_TRUE(fill("DELETE FROM t").empty());  // not a SELECT: the cursor does not open
    EXPECT_EQ(count(), 3);
    // Two columns into one target: the first FETCH fails.
    EXPECT_TRUE(fill("SELECT id, name FROM t").empty());
}

TEST_F(CursorTest, StaticCursorWithParametersOpensAgainAfterClose) {
    // The '?' is bound from the arguments given to Open, so each Open can select a different
    // range.
    db::Cursor c(sqlca, "SELECT id, name FROM t WHERE id >= ? ORDER BY id");
    rt::Long id;
    rt::String name;
    EXPECT_EQ(c.Fetch({&id, &name}), -1);  // not open
    EXPECT_EQ(c.Close(), -1);
    ASSERT_EQ(c.Open({rt::Long(2)}), 0);
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ(c.Open({rt::Long(2)}), -1);  // already open
    ASSERT_EQ(c.Fetch({&id, &name}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_EQ(id.get(), 2);
    ASSERT_EQ(c.Fetch({&id, &name}), 0);
    EXPECT_EQ(id.get(), 3);
    // Past the last row Fetch returns 100, leaves the targets as they were, and keeps returning
    // 100.
    EXPECT_EQ(c.Fetch({&id, &name}), 100);
    EXPECT_EQ(id.get(), 3);  // unchanged at the end
    EXPECT_EQ(c.Fetch({&id, &name}), 100);
    ASSERT_EQ(c.Close(), 0);
    EXPECT_FALSE(c.IsOpen());

    // After Close the same cursor opens again with a new parameter, and reading starts over at the
    // first matching row.
    ASSERT_EQ(c.Open({rt::Long(3)}), 0);
    ASSERT_EQ(c.Fetch({&id, &name}), 0);
    EXPECT_EQ(id.get(), 3);
    ASSERT_EQ(c.columns().size(), 2u);
    EXPECT_EQ(c.columns()[1].name.str(), "name");
    c.Close();
}

// Cursor a fetches twice and b once, so a reads 2 and b reads 1: each cursor keeps its own
// position even with identical SQL.
TEST_F(CursorTest, TwoCursorsOnTheSameSelectRunIndependently) {
    db::Cursor a(sqlca, "SELECT id FROM t ORDER BY id");
    db::Cursor b(sqlca, "SELECT id FROM t ORDER BY id");
    ASSERT_EQ(a.Open(), 0);
    ASSERT_EQ(b.Open(), 0);
    rt::Long x, y;
    ASSERT_EQ(a.Fetch({&x}), 0);
    ASSERT_EQ(a.Fetch({&x}), 0);
    ASSERT_EQ(b.Fetch({&y}), 0);
    EXPECT_EQ(x.get(), 2);
    EXPECT_EQ(y.get(), 1);
    a.Close();
    b.Close();
}

// The cache size after the second Open equals its size while the first cursor was open, and c2
// reads row 1, so the returned statement was reset before reuse.
TEST_F(CursorTest, DestroyingAnOpenCursorReleasesItsStatement) {
    std::size_t before = 0;
    {
        db::Cursor c(sqlca, "SELECT id FROM t");
        ASSERT_EQ(c.Open(), 0);
        rt::Long x;
        ASSERT_EQ(c.Fetch({&x}), 0);
        before = sqlca.cached_statements();
    }
    // The statement went back to the cache and is reused.
    db::Cursor c2(sqlca, "SELECT id FROM t");
    ASSERT_EQ(c2.Open(), 0);
    EXPECT_EQ(sqlca.cached_statements(), before);
    rt::Long x;
    ASSERT_EQ(c2.Fetch({&x}), 0);  // from the first row again
    EXPECT_EQ(x.get(), 1);
}

// After Disconnect a Fetch fails with "Transaction not connected", yet Close still returns 0.
TEST_F(CursorTest, DisconnectWithAnOpenCursor) {
    db::Cursor c(sqlca, "SELECT id FROM t");
    ASSERT_EQ(c.Open(), 0);
    ASSERT_EQ(sqlca.Disconnect(), 0);
    rt::Long x;
    EXPECT_EQ(c.Fetch({&x}), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), "Transaction not connected");
    EXPECT_EQ(c.Close(), 0);
}

// A failed Prepare clears the earlier description; Execute returns 100 when no row matches and -1
// on a staging area that was never prepared.
TEST_F(CursorTest, StagingAreaDescribesAndExecutes) {
    db::StagingArea sqlsa;
    ASSERT_EQ(sqlsa.Prepare("SELECT id, name AS 名称 FROM t", sqlca), 0);
    ASSERT_EQ(sqlsa.Describe().size(), 2u);
    EXPECT_EQ(sqlsa.Describe()[1].name.str(), "名称");
    EXPECT_EQ(sqlsa.Prepare("SELECT nosuch FROM t", sqlca), -1);
    EXPECT_TRUE(sqlsa.Describe().empty());
    ASSERT_EQ(sqlsa.Prepare("UPDATE t SET name = ? WHERE id = ?", sqlca), 0);
    EXPECT_EQ(sqlsa.Execute({rt::String("新"), rt::Long(3)}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_EQ(sqlsa.Execute({rt::String("新"), rt::Long(99)}), 100);
    db::StagingArea empty;
    EXPECT_EQ(empty.Execute(), -1);
}

}  // namespace
