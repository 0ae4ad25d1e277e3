// The data-entry grid's save when the database fails: busy, I/O error or a
// full disk at each statement of a save (its DELETE, UPDATE, INSERT and the
// COMMIT), and under SQLite at each write or sync of the disk.  Every save
// either stores every change or leaves the table exactly as it was, as
// another connection sees it, tells the operator, and keeps every change
// in the grid so that the next save stores them all.
#include "common_dw/tests/fixture.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/db/tests/fault_injector.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

class SaveFaultTest : public CommonDwTest {
protected:
    // sqlca on a database that a second connection can watch (the host's
    // own is private to its connection), the disk under it one that can be
    // made to fail.
    SaveFaultTest() {
        if (!db::testdb::on_server()) dbtest::FaultyDisk::install();
        sqlca().Disconnect();
        EXPECT_EQ(shared.connect(sqlca()), 0) << sqlca().SQLErrText() << shared.error();
        EXPECT_EQ(db::sample::create_schema(sqlca()), 0) << sqlca().SQLErrText();
        EXPECT_EQ(db::sample::fill(sqlca(), 20), 0) << sqlca().SQLErrText();
        // The goods as they were, to start each save from.
        EXPECT_EQ(sqlca().ExecuteImmediate("CREATE TABLE goods_before AS SELECT * FROM goods"), 0) << sqlca().SQLErrText();
        EXPECT_EQ(sqlca().Commit(), 0);
        EXPECT_EQ(shared.connect(observer), 0) << observer.SQLErrText();
    }
    ~SaveFaultTest() override {
        sqlca().set_fault_hook({});
        if (!db::testdb::on_server()) dbtest::FaultyDisk::install().disarm();
    }

    // Table goods as the observer sees it (committed rows only).
    Lines table() {
        Lines out;
        db::Cursor c(observer, "SELECT p_id, p_name, p_qty, p_price FROM goods ORDER BY p_id");
        EXPECT_EQ(c.Open(), 0) << observer.SQLErrText();
        rt::String v[4];
        while (c.Fetch({&v[0], &v[1], &v[2], &v[3]}) == 0) {
            std::string l;
            for (auto& s : v) l += (l.empty() ? "" : "|") + (s.is_null() ? std::string("<null>") : rt::Trim(s).str());
            out.push_back(l);
        }
        c.Close();
        observer.Commit();
        return out;
    }

    // The operator's edits in the grid: a name changed, a row deleted, a
    // row added.
    static void edit(uo_common_dw& dw) {
        dw.SetItem(1, "p_name", rt::String("改名"));
        dw.DeleteRow(3);
        const long r = dw.InsertRow(0).get();
        dw.SetItem(r, "p_id", rt::String("G900"));
        dw.SetItem(r, "p_name", rt::String("新货"));
        dw.SetItem(r, "p_qty", rt::Long(7));
    }
    // What the grid shows: id and name of every row.
    static std::string shown(uo_common_dw& dw) { return column(dw, "p_id") + " / " + column(dw, "p_name"); }

    using Injector = dbtest::FaultInjector;

    void check_save(const Injector& at);

    db::testdb::Scratch shared{db::testdb::Scratch::Kind::File, "entry"};
    db::Transaction observer;  // reads what is committed
};

void SaveFaultTest::check_save(const Injector& at) {
    const Lines before = table();
    // The edits saved without a fault: the result, and how many points
    // there are to fail at.
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    edit(*dw);
    const std::string edited = shown(*dw);
    at.arm(0, 0);
    ASSERT_TRUE(dw->uf_dwsave().get());
    at.disarm();
    const int points = at.count();
    const Lines after = table();
    ASSERT_EQ(boxes(), Lines{});
    ASSERT_NE(after, before);
    ASSERT_EQ(after.size(), before.size());  // one row gone, one come
    ASSERT_GE(points, 4);
    ui::Close(window.get());

    const int failed = at.each(points, [&](int n, long code) {
        // The table as it was before the edits.
        EXPECT_EQ(sqlca().ExecuteImmediate("DELETE FROM goods"), 0) << sqlca().SQLErrText();
        EXPECT_EQ(sqlca().ExecuteImmediate("INSERT INTO goods SELECT * FROM goods_before"), 0) << sqlca().SQLErrText();
        EXPECT_EQ(sqlca().Commit(), 0);
        EXPECT_EQ(table(), before);

        dw = open("d_entry");
        EXPECT_EQ(dw->Retrieve().get(), 20);
        edit(*dw);
        at.arm(n, code);
        const bool saved = dw->uf_dwsave().get();
        at.disarm();
        EXPECT_FALSE(sqlca().InTransaction());  // committed or rolled back, nothing left pending
        if (saved) {
            EXPECT_EQ(table(), after);
            EXPECT_EQ(boxes(), Lines{});
        } else {
            EXPECT_EQ(table(), before);
            // Told why, after the DataWindow's own error box when the fault
            // hit one of its statements.
            const Lines b = boxes();
            EXPECT_LE(b.size(), 2u);
            EXPECT_TRUE(failure_box(b.empty() ? "" : b.back(), "数据", "")) << (b.empty() ? "" : b.back());
            // Nothing lost: the grid still holds every edit, and the next
            // save stores them all.
            EXPECT_EQ(shown(*dw), edited);
            EXPECT_TRUE(dw->uf_dwsave().get());
            EXPECT_EQ(table(), after);
            EXPECT_EQ(boxes(), Lines{});
        }
        ui::Close(window.get());
        return saved;
    });
    EXPECT_GT(failed, 0);
}

TEST_F(SaveFaultTest, AFaultAtAnyStatementOfASaveStoresEveryChangeOrNoneAndKeepsThem) { check_save(Injector::statements(sqlca())); }

TEST_F(SaveFaultTest, AFailingDiskUnderASaveStoresEveryChangeOrNoneAndKeepsThem) {
    if (db::testdb::on_server()) GTEST_SKIP() << "fails SQLite's own writes";
    check_save(Injector::disk());
}

}  // namespace
}  // namespace cdwtest
