// A work savepoint: on PostgreSQL, where the driver may leave the
// transaction of a failed statement aborted (psqlODBC's rollback level 0), a
// failure after the mark is taken back to it before anything else is asked
// of the server, so that the transaction and the work written before the
// mark go on; so it is at the driver's default level too.  Where the driver
// rolled back the whole transaction (level 1) the transaction is known
// ended.  SQLite takes back the failed statement alone.
#include "platform/db/tests/db_fixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class WorkSavepointTest : public dbtest::DbTest {
protected:
    std::shared_ptr<db::Transaction::EndHook> work(const std::string& name) {
        return std::make_shared<db::Transaction::EndHook>(
            [this, name](bool committed) { told.push_back(name + (committed ? " stored" : " gone")); });
    }
    Lines heard() { return std::exchange(told, {}); }
    Lines told;
};

TEST_F(WorkSavepointTest, AFailureAfterTheMarkIsTakenBackToItAtEveryLevel) {
    const std::vector<std::string> levels =
        dbtest::on_server() ? std::vector<std::string>{"0", "1", "2"} : std::vector<std::string>{""};
    for (const std::string& level : levels) {
        SCOPED_TRACE("Protocol=7.4-" + level);
        db::Transaction t;
        database.apply(t);
        if (!level.empty()) {
            std::string parm = t.DBParm.str();
            const std::size_t at = parm.find("ConnectString='");
            ASSERT_NE(at, std::string::npos) << parm;
            parm.insert(at + 15, "Protocol=7.4-" + level + ";");
            t.DBParm = rt::String(parm);
        }
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText();
        ASSERT_GE(t.ExecuteSQL("DELETE FROM t"), 0) << t.SQLErrText();
        ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
        auto before = work("before"), after = work("after");
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (1)"), 0) << t.SQLErrText();
        ASSERT_TRUE(t.await_end(before));
        ASSERT_EQ(t.WorkSavepoint("w"), 0) << t.SQLErrText();
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (2)"), 0) << t.SQLErrText();
        ASSERT_TRUE(t.await_end(after));
        EXPECT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (1)"), -1);  // a duplicate key
        const bool whole = level == "1";  // the driver rolled it all back
        EXPECT_EQ(t.InTransaction(), !whole);
        EXPECT_EQ(t.ended_text().empty(), !whole) << t.ended_text();
        rt::Long n;
        if (whole) {
            EXPECT_EQ(heard(), (Lines{"after gone", "before gone"}));
            ASSERT_EQ(t.Rollback(), 0);
        } else {
            // On the server the failure took back what followed the mark;
            // SQLite took back only the statement, and the mark is still
            // there to take the rest back.
            const bool taken_back = !level.empty();
            EXPECT_EQ(t.SelectInto("SELECT count(*) FROM t", {}, {&n}), 0) << t.SQLErrText();
            EXPECT_EQ(n.get(), taken_back ? 1 : 2);
            EXPECT_EQ(heard(), taken_back ? Lines{"after gone"} : Lines{});
            ASSERT_EQ(t.RollbackToSavepoint("w"), 0) << t.SQLErrText();
            ASSERT_EQ(t.ReleaseSavepoint("w"), 0) << t.SQLErrText();
            EXPECT_EQ(heard(), taken_back ? Lines{} : Lines{"after gone"});
            ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
            EXPECT_EQ(heard(), Lines{"before stored"});
        }
        EXPECT_EQ(committed_count(), whole ? 0 : 1);
        t.Disconnect();
    }
}

}  // namespace
