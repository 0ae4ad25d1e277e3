// Saving layouts when something goes wrong: two clients that save the same
// layout at once, and database faults (busy, I/O error, full disk) injected
// at each statement of a save and of the administrator's Copy.  Every case
// ends with the table exactly as before or fully written, as another
// connection sees it, and the operator told which.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "grid/tests/settings_fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/sampledb.h"
#include "platform/db/tests/fault_injector.h"

namespace gridtest {
namespace {

class LayoutSaveTest : public SettingsTest {
protected:
    // A database that several connections share (the fixture's is private
    // to its connection), with the layouts of `reset()`.
    LayoutSaveTest() {
        // The disk under the shared database can be made to fail.
        if (!db::testdb::on_server()) dbtest::FaultyDisk::install();
        sqlca.Disconnect();
        EXPECT_EQ(shared.connect(sqlca), 0) << sqlca.SQLErrText() << shared.error();
        EXPECT_EQ(db::sample::create_schema(sqlca), 0) << sqlca.SQLErrText();
        EXPECT_EQ(db::sample::fill(sqlca, 5), 0) << sqlca.SQLErrText();
        EXPECT_EQ(sqlca.Commit(), 0);
        EXPECT_EQ(shared.connect(observer), 0) << observer.SQLErrText();
    }
    ~LayoutSaveTest() override { sqlca.set_fault_hook({}); }

    // dwset holds the administrator's layout of d_fix and one of lisi's.
    void reset() {
        ASSERT_GE(sqlca.ExecuteSQL("DELETE FROM dwset"), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
        layout_row("admin", "1", "qty", "数量", "20", "210", "1");
        layout_row("admin", "2", "name", "品名", "230", "380", "0");
        layout_row("lisi", "1", "name", "名称", "20", "300", "1");
    }
    // The whole table as the observer sees it (committed rows only), in
    // order, ids left out.
    Lines table() {
        Lines out;
        db::Cursor c(observer, "SELECT userid, dwname, xh, colname, coltext, colx, colwidth, colvisible FROM dwset "
                               "ORDER BY userid, dwname, CAST(xh AS INTEGER), colname");
        EXPECT_EQ(c.Open(), 0) << observer.SQLErrText();
        rt::String v[8];
        while (c.Fetch({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]}) == 0) {
            std::string l;
            for (auto& s : v) l += (l.empty() ? "" : ":") + (s.is_null() ? std::string("<null>") : s.str());
            out.push_back(l);
        }
        c.Close();
        observer.Commit();
        return out;
    }
    // Rows of one operator's d_fix layout (committed).
    Lines layout_of(const char* who) {
        Lines out;
        for (const std::string& l : table())
            if (l.rfind(std::string(who) + ":d_fix:", 0) == 0) out.push_back(l);
        return out;
    }
    // The operator's edit in the settings window: every label becomes
    // `label` + its row number, the first column gets `width`.
    static void edit(grid::w_dw_set& s, const std::string& label, const char* width) {
        for (long r = 1; r <= s.dw_1->RowCount().get(); ++r)
            s.dw_1->SetItem(r, "coltext", rt::String(label + std::to_string(r)));
        s.dw_1->SetItem(1, "colwidth", width);
    }
    using Injector = dbtest::FaultInjector;
    Injector statements() { return Injector::statements(sqlca); }
    static Injector disk() { return Injector::disk(); }

    // zhangsan has a layout; in the window he relabels every column, widens
    // the first and saves, with a fault at every point in turn: each save
    // either closes the window with the whole layout stored, or stores
    // nothing, keeps the window and the edits, and says so.
    void check_save(const Injector& at);
    // The administrator copies his layouts to every operator, with a fault
    // at every point in turn: all copied and said so, or nothing copied and
    // the error shown.
    void check_copy(const Injector& at);

    db::testdb::Scratch shared{db::testdb::Scratch::Kind::File, "layouts"};
    db::Transaction observer;  // reads what is committed
};

void LayoutSaveTest::check_save(const Injector& at) {
    host_->gs_userid = "zhangsan";
    auto start = [&] {
        reset();
        layout_row("zhangsan", "1", "name", "品名", "20", "400", "1");
        layout_row("zhangsan", "2", "qty", "数量", "420", "200", "1");
        user.journal().clear();
    };
    // Runs the save with the fault armed; true when the window closed saved.
    auto save = [&](int n, long code) {
        bool saved = false;
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            edit(s, "列", "480");
            at.arm(n, code);
            press(*s.cb_6);
            at.disarm();
            saved = !s.is_open();
            if (!saved) {
                EXPECT_FALSE(sqlca.InTransaction());  // rolled back, nothing left pending
                EXPECT_EQ(rows(s)[0].rfind("name:列1:", 0), 0u);  // the edits stay for another try
                press(*s.cb_8);
            }
        });
        g->TriggerEvent("ue_dwset");
        return saved;
    };
    // A save that goes through first, for the result and the number of
    // points to fail at.
    start();
    const Lines before = table();
    ASSERT_TRUE(save(0, 0));
    const int points = at.count();
    const Lines after = table();
    // price, which the stored layout does not name, is listed and stored after it.
    ASSERT_EQ(layout_of("zhangsan"), (Lines{"zhangsan:d_fix:1:name:列1:20:480:1", "zhangsan:d_fix:2:qty:列2:500:200:1",
                                            "zhangsan:d_fix:3:price:列3:700:300:1"}));
    ASSERT_GE(points, 2);

    const int failed = at.each(points, [&](int n, long code) {
        start();
        if (save(n, code)) {
            EXPECT_EQ(table(), after);
            EXPECT_EQ(boxes(), Lines{});
            return true;
        }
        EXPECT_EQ(table(), before);
        // After the DataWindow's own error box when the fault hit one of
        // its statements.
        const Lines b = boxes();
        EXPECT_FALSE(b.empty());
        EXPECT_EQ(b.empty() ? "" : b.back(), "提示|保存失败！");
        EXPECT_LE(b.size(), 2u);
        return false;
    });
    EXPECT_GT(failed, 0);
    // And a save after the failed ones goes through whole.
    start();
    ASSERT_TRUE(save(0, 0));
    EXPECT_EQ(table(), after);
}

void LayoutSaveTest::check_copy(const Injector& at) {
    host_->gs_userid = "admin";
    host_->ask = [](const rt::String&) { return rt::Integer(1); };
    std::vector<std::string> errors;
    host_->error = [&](const rt::String& t) { errors.push_back(t.str()); };
    auto start = [&] {
        reset();
        user.journal().clear();
        errors.clear();
    };
    // Runs the Copy with the fault armed.
    auto copy = [&](int n, long code) {
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
        user.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            at.arm(n, code);
            press(*s.cb_5);
            at.disarm();
            EXPECT_FALSE(sqlca.InTransaction());
            press(*s.cb_8);
        });
        g->TriggerEvent("ue_dwset");
    };
    start();
    const Lines before = table();
    copy(0, 0);
    const int points = at.count();
    ASSERT_EQ(errors, Lines{});
    ASSERT_EQ(boxes(), Lines{"提示|复制成功"});
    const Lines after = table();
    // Every operator but the administrator got the administrator's two rows.
    ASSERT_EQ(after.size(), static_cast<std::size_t>(2 * db::sample::kUsers));
    EXPECT_EQ(layout_of("lisi"), (Lines{"lisi:d_fix:1:qty:数量:20:210:1", "lisi:d_fix:2:name:品名:230:380:0"}));
    ASSERT_GE(points, 2);

    const int failed = at.each(points, [&](int n, long code) {
        start();
        copy(n, code);
        // A fault in reading the list again after the copy shows as the
        // DataWindow's error box after the message.
        const Lines b = boxes();
        if (errors.empty()) {
            EXPECT_EQ(table(), after);
            EXPECT_EQ(b.empty() ? "" : b.front(), "提示|复制成功");
            return true;
        }
        EXPECT_EQ(errors, Lines{"复制失败"});
        EXPECT_EQ(b, Lines{});
        EXPECT_EQ(table(), before);
        return false;
    });
    EXPECT_GT(failed, 0);
}

TEST_F(LayoutSaveTest, AFaultAtAnyStatementOfASaveLeavesTheLayoutAsItWasOrSavesItWhole) { check_save(statements()); }

TEST_F(LayoutSaveTest, AFaultAtAnyStatementOfTheCopyLeavesTheLayoutsAsTheyWereOrCopiesThemAll) {
    check_copy(statements());
}

TEST_F(LayoutSaveTest, AFailingDiskUnderASaveOrTheCopyLeavesTheTableAsItWasOrFullyWritten) {
    if (db::testdb::on_server()) GTEST_SKIP() << "fails SQLite's own writes";
    check_save(disk());
    check_copy(disk());
}

TEST_F(LayoutSaveTest, TwoClientsSavingTheSameLayoutAtOnceLeaveOneWholeLayout) {
    // Clients 甲 (on sqlca) and 乙 (on its own connection) open the settings
    // window of the same grid for the same operator; each relabels every
    // column and saves.  乙's whole save runs while 甲's is at statement n:
    // before 甲's first, between any two, before its commit.  Whatever the
    // moment, the table then holds one client's layout, whole, and a client
    // whose save did not go through was told.
    db::Transaction other;
    ASSERT_EQ(shared.connect(other, "BusyTimeout=50"), 0) << other.SQLErrText();
    // Client 乙 is another application (its own windows, host and
    // scripted user) on its own connection.  Runs its save; true when its
    // window closed saved.  `told` gets its message boxes.
    Lines told;
    auto second_client = [&] {
        bool saved = false;
        rt::Application app2;
        ui::TestDriver user2;
        host::Install<GridHost> host2;
        host2->sqlca = &other;
        host2->gs_userid = "zhangsan";
        EXPECT_EQ(dw::registry().add("d_fix", kFixtureGrid), "");
        auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
        user2.when_opens("w_dw_set", [&](ui::Window& win) {
            grid::w_dw_set& s = as_set(win);
            edit(s, "乙", "510");
            user2.click(*s.cb_6);
            app2.drain();
            saved = !s.is_open();
            if (!saved) {
                EXPECT_FALSE(other.InTransaction());
                user2.click(*s.cb_8);
                app2.drain();
            }
        });
        // Opened as the grid's menu does, through that application's own
        // window variable.
        ui::WindowVar<grid::w_dw_set> settings;
        ui::OpenWithParm(settings, ui::Parm(static_cast<rt::PowerObject*>(g)));
        for (const ui::JournalEntry& e : user2.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) told.push_back(e.title.str() + "|" + e.text.str());
        for (ui::Window* w : user2.screen().windows()) ui::Close(w);
        return saved;
    };
    struct Start {
        const char* name;
        bool stored;  // a layout is stored before both read it
    } starts[] = {{"no layout stored", false}, {"a layout stored", true}};
    for (const Start& start : starts)
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(start.name) + ", the second save before statement " + std::to_string(n));
            reset();
            if (start.stored) {
                layout_row("zhangsan", "1", "name", "品名", "20", "400", "1");
                layout_row("zhangsan", "2", "qty", "数量", "420", "200", "0");
            }
            user.journal().clear();
            told.clear();
            int seen = 0;
            bool first_saved = false, second_saved = false, second_ran = false;
            auto* g = open_grid<grid::uo_dwtitlesort1>("d_fix");
            user.when_opens("w_dw_set", [&](ui::Window& win) {
                grid::w_dw_set& s = as_set(win);
                edit(s, "甲", "470");
                sqlca.set_fault_hook([&](const rt::String&, int k) {
                    seen = k;
                    if (k == n) {
                        second_ran = true;
                        second_saved = second_client();
                    }
                    return 0L;
                });
                press(*s.cb_6);
                sqlca.set_fault_hook({});
                first_saved = !s.is_open();
                if (!first_saved) press(*s.cb_8);
            });
            g->TriggerEvent("ue_dwset");
            if (!second_ran) break;  // n is past the first save's last statement

            const Lines stored = layout_of("zhangsan");
            // The stored rows and the grid's column they do not name, or the
            // grid's columns.
            const std::size_t columns = 3;
            ASSERT_EQ(stored.size(), columns) << testing::PrintToString(stored);
            const char* winner = first_saved ? "甲" : "乙";
            for (std::size_t i = 0; i < stored.size(); ++i)
                EXPECT_NE(stored[i].find(":" + std::string(winner) + std::to_string(i + 1) + ":"), std::string::npos)
                    << stored[i];
            EXPECT_EQ(stored[0].find(first_saved ? ":470:" : ":510:") != std::string::npos, true) << stored[0];
            // At least one went through; one that did not said so.
            EXPECT_TRUE(first_saved || second_saved);
            EXPECT_EQ(boxes(), first_saved ? Lines{} : Lines{"提示|保存失败！"});
            EXPECT_EQ(told, second_saved ? Lines{} : Lines{"提示|保存失败！"});
            // The other layouts are untouched.
            EXPECT_EQ(layout_of("lisi"), Lines{"lisi:d_fix:1:name:名称:20:300:1"});
        }
}

}  // namespace
}  // namespace gridtest
