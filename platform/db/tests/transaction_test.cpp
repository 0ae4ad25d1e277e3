// Connecting, transactions, status codes.
#include <cstdio>
#include <functional>
#include <utility>

#include "platform/db/tests/db_fixture.h"
#include "platform/db/tests/faulty_disk.h"

namespace {

using dbtest::DbTest;

TEST(TransactionConnect, RefusesBadSettingsAndDoubleConnect) {
    db::Transaction t;
    EXPECT_EQ(t.Connect(), -1);  // no Database
    EXPECT_EQ(t.SQLCode(), -1);
    EXPECT_FALSE(t.SQLErrText().empty());
    EXPECT_FALSE(t.IsConnected());

    t.DBMS = "ODBC";
    t.Database = ":memory:";
    EXPECT_EQ(t.Connect(), -1);
    EXPECT_NE(t.SQLErrText().str().find("ODBC"), std::string::npos);

    t.DBMS = "sqlite";
    ASSERT_EQ(t.Connect(), 0);
    EXPECT_EQ(t.SQLCode(), 0);
    EXPECT_TRUE(t.SQLErrText().same(""));
    EXPECT_EQ(t.Connect(), -1);  // already connected
    EXPECT_TRUE(t.IsConnected());
    EXPECT_EQ(t.Disconnect(), 0);
    EXPECT_EQ(t.Disconnect(), -1);
}

TEST(TransactionConnect, BusyTimeoutMustBeAWholeNumberOfMilliseconds) {
    for (const char* bad : {"BusyTimeout=99999999999", "BusyTimeout=-1", "BusyTimeout=1e3", "BusyTimeout=ten",
                            "BusyTimeout=''"}) {
        db::Transaction t;
        t.Database = ":memory:";
        t.DBParm = bad;
        EXPECT_EQ(t.Connect(), -1) << bad;
        EXPECT_FALSE(t.IsConnected()) << bad;
        EXPECT_NE(t.SQLErrText().str().find("BusyTimeout"), std::string::npos) << bad;
    }
    for (const char* good : {"BusyTimeout=0", "BusyTimeout=2147483647", "BusyTimeout = 250 , JournalMode=WAL"}) {
        db::Transaction t;
        t.Database = ":memory:";
        t.DBParm = good;
        EXPECT_EQ(t.Connect(), 0) << good << ": " << t.SQLErrText();
    }
}

TEST(TransactionConnect, NotAnSqliteFileIsAnError) {
    std::string path = dbtest::temp_db_path("junk");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is no database, just some text that is long enough to fill a header ....................",
                   f);
        std::fclose(f);
    }
    db::Transaction t;
    t.Database = rt::String(path);
    EXPECT_EQ(t.Connect(), -1);
    EXPECT_FALSE(t.IsConnected());
    EXPECT_NE(t.SQLDBCode(), 0);
    dbtest::remove_db(path);
}

TEST(TransactionConnect, EveryStatementNeedsAConnection) {
    db::Transaction t;
    rt::String s = "x";
    EXPECT_EQ(t.ExecuteImmediate("DELETE FROM t"), -1);
    EXPECT_EQ(t.SQLErrText().str(), "Transaction not connected");
    EXPECT_EQ(t.SelectInto("SELECT 1", {}, {&s}), -1);
    EXPECT_TRUE(s.same("x"));
    EXPECT_EQ(t.Commit(), -1);
    EXPECT_EQ(t.Rollback(), -1);
    db::Cursor c(t, "SELECT 1");
    EXPECT_EQ(c.Open(), -1);
    EXPECT_FALSE(t.prepare("SELECT 1").ok());
}

TEST_F(DbTest, RollbackLeavesTheTableUnchanged) {
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(1), rt::String("a")}), 0);
    ASSERT_EQ(sqlca.Commit(), 0);

    // Every kind of change inside one transaction ...
    EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (?, ?)", {rt::Long(2), rt::String("b")}), 0);
    EXPECT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = ? WHERE id = ?", {rt::String("changed"), rt::Long(1)}), 0);
    EXPECT_EQ(sqlca.ExecuteImmediate("DELETE FROM t WHERE id = 1"), 0);
    EXPECT_TRUE(sqlca.InTransaction());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(committed_count(), 1);  // nothing reached the file yet

    // ... is undone.
    EXPECT_EQ(sqlca.Rollback(), 0);
    EXPECT_FALSE(sqlca.InTransaction());
    rt::String name;
    EXPECT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0);
    EXPECT_TRUE(name.same("a"));
    EXPECT_EQ(count(), 1);
}

TEST_F(DbTest, CommitMakesWorkVisibleAndTheNextStatementBeginsANewTransaction) {
    EXPECT_FALSE(sqlca.InTransaction());
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(1)}), 0);
    EXPECT_TRUE(sqlca.InTransaction());  // no autocommit
    EXPECT_EQ(committed_count(), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(committed_count(), 1);
    EXPECT_FALSE(sqlca.InTransaction());

    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(2)}), 0);
    EXPECT_TRUE(sqlca.InTransaction());
    EXPECT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(committed_count(), 1);

    // COMMIT / ROLLBACK with nothing pending succeed.
    EXPECT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(sqlca.Rollback(), 0);
}

TEST_F(DbTest, CommitEndsTheSharedTransactionOfEveryUser) {
    // Two statements from different "objects" on the same transaction:
    // one COMMIT writes both.
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(1)}), 0);
    db::Statement st = sqlca.prepare("INSERT INTO t (id) VALUES (?)");
    ASSERT_TRUE(st.bind_all({rt::Long(2)}));
    ASSERT_EQ(st.execute(), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(committed_count(), 2);
}

TEST_F(DbTest, AutoCommitWritesAtOnce) {
    sqlca.AutoCommit = true;
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(1)}), 0);
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(committed_count(), 1);
    EXPECT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(committed_count(), 1);
}

TEST_F(DbTest, DisconnectCommitsPendingWorkUnlessToldOtherwise) {
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(1)}), 0);
    ASSERT_EQ(sqlca.Disconnect(), 0);
    EXPECT_EQ(committed_count(), 1);

    ASSERT_EQ(database.connect(sqlca, "CommitOnDisconnect='No'"), 0);
    ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(2)}), 0);
    ASSERT_EQ(sqlca.Disconnect(), 0);
    EXPECT_EQ(committed_count(), 1);
}

TEST_F(DbTest, StatusCodesOfEachStatementKind) {
    struct Case {
        const char* sql;
        long code;
        long nrows;
        bool has_error;
    };
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id, name) VALUES (1, 'a'), (2, 'b'), (3, 'b')"), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 3);
    const Case cases[] = {
        {"UPDATE t SET name = 'c' WHERE name = 'b'", 0, 2, false},
        {"UPDATE t SET name = 'c' WHERE id = 99", 100, 0, false},  // no row touched
        {"DELETE FROM t WHERE id = 99", 100, 0, false},
        {"INSERT INTO t (id) SELECT id + 10 FROM t WHERE id > 99", 100, 0, false},
        {"INSERT INTO t (id) VALUES (1)", -1, 0, true},  // key violation
        {"DELETE FROM t WHERE id = 3", 0, 1, false},
        {"UPDATE nowhere SET a = 1", -1, 0, true},
        {"CREATE TABLE u (a integer)", 0, 0, false},
        {"SELEC * FROM t", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(sqlca.ExecuteImmediate(c.sql), c.code);
        EXPECT_EQ(sqlca.SQLCode(), c.code);
        EXPECT_EQ(sqlca.SQLNRows(), c.nrows);
        EXPECT_EQ(!sqlca.SQLErrText().empty(), c.has_error) << sqlca.SQLErrText();
        EXPECT_EQ(sqlca.SQLDBCode() != 0, c.has_error);
    }
}

TEST_F(DbTest, ErrorTextIsClearedBySuccess) {
    EXPECT_EQ(sqlca.ExecuteImmediate("INSERT INTO missing VALUES (1)"), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("missing"), std::string::npos);
    if (!dbtest::on_server()) {
        EXPECT_EQ(sqlca.SQLDBCode(), SQLITE_ERROR);
    }
    EXPECT_NE(sqlca.SQLDBCode(), 0);
    EXPECT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    EXPECT_TRUE(sqlca.SQLErrText().same(""));
    EXPECT_EQ(sqlca.SQLDBCode(), 0);
}

TEST_F(DbTest, ConstraintErrorKeepsTheTransactionUsable) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    EXPECT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), -1);
    if (!dbtest::on_server()) {
        EXPECT_EQ(sqlca.SQLDBCode() & 0xff, SQLITE_CONSTRAINT);
    }
    EXPECT_NE(sqlca.SQLDBCode(), 0);
    EXPECT_TRUE(sqlca.InTransaction());
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(committed_count(), 1);
}

// A statement the database cannot prepare (a typo in SQL text) fails
// alone: the transaction goes on and its work is stored by the Commit.
TEST_F(DbTest, AStatementThatCannotBePreparedKeepsTheTransactionUsable) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    rt::Long n;
    EXPECT_EQ(sqlca.SelectInto("SELEC count(*) FROM t", {}, {&n}), -1);
    EXPECT_EQ(sqlca.SelectInto("SELECT count(*) FROM no_such_table", {}, {&n}), -1);
    EXPECT_EQ(sqlca.ended_text().str(), "");
    EXPECT_TRUE(sqlca.InTransaction());
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (2)"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
    EXPECT_EQ(committed_count(), 2);
}

TEST_F(DbTest, ASavepointTakesBackOnlyTheWorkAfterIt) {
    std::vector<rt::String> journal;
    sqlca.set_journal(&journal);
    // With nothing pending, the mark begins the transaction.
    ASSERT_EQ(sqlca.Savepoint("first"), 0) << sqlca.SQLErrText();
    EXPECT_TRUE(sqlca.InTransaction());
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), 0);
    ASSERT_EQ(sqlca.ReleaseSavepoint("first"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Savepoint("second"), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (2)"), 0);
    EXPECT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1)"), -1);  // a key violation
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(sqlca.RollbackToSavepoint("second"), 0) << sqlca.SQLErrText();
    EXPECT_EQ(count(), 1);  // row 2 is gone, row 1 stays
    EXPECT_TRUE(sqlca.InTransaction());
    // The mark is still there after a rollback to it; released, it is gone.
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (3)"), 0);
    ASSERT_EQ(sqlca.RollbackToSavepoint("second"), 0);
    ASSERT_EQ(sqlca.ReleaseSavepoint("second"), 0);
    EXPECT_EQ(sqlca.RollbackToSavepoint("second"), -1);
    EXPECT_TRUE(sqlca.InTransaction());
    EXPECT_EQ(committed_count(), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(committed_count(), 1);
    EXPECT_EQ(count("WHERE id = 1"), 1);
    sqlca.set_journal(nullptr);
    EXPECT_EQ(journal.front().str(), "SAVEPOINT first");

    // Refused: a name that is not a plain name, no transaction to roll back
    // into, AutoCommit.
    EXPECT_EQ(sqlca.Savepoint("a; DROP TABLE t"), -1);
    EXPECT_NE(sqlca.SQLErrText().str().find("plain name"), std::string::npos);
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(sqlca.RollbackToSavepoint("first"), -1);
    EXPECT_EQ(sqlca.ReleaseSavepoint("first"), -1);
    sqlca.AutoCommit = true;
    EXPECT_EQ(sqlca.Savepoint("third"), -1);
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(count(), 1);
}

// Work that waits for the end of the transaction: each hook says, once,
// whether its work was stored.
class WaitingWorkTest : public DbTest {
protected:
    std::shared_ptr<db::Transaction::EndHook> work(const std::string& name) {
        return std::make_shared<db::Transaction::EndHook>(
            [this, name](bool committed) { told.push_back(name + (committed ? " stored" : " gone")); });
    }
    int insert(int id) { return sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id)}); }
    std::vector<std::string> heard() { return std::exchange(told, {}); }
    using Lines = std::vector<std::string>;
    Lines told;
};

TEST_F(WaitingWorkTest, EachIsToldOnceHowTheTransactionEnded) {
    auto a = work("a"), b = work("b");
    EXPECT_FALSE(sqlca.await_end(a));  // nothing pending: nothing waits
    ASSERT_EQ(insert(1), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_TRUE(sqlca.await_end(b));
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(heard(), (Lines{"a stored", "b stored"}));
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(heard(), Lines{});

    ASSERT_EQ(insert(2), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    {
        auto gone = work("owner gone");  // its owner goes before the end
        ASSERT_TRUE(sqlca.await_end(gone));
    }
    ASSERT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(heard(), Lines{"a gone"});

    // A commit the database refuses leaves the work waiting while the
    // transaction goes on.
    ASSERT_EQ(insert(2), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    sqlca.set_fault_hook([](const rt::String& sql, int) { return sql == "COMMIT" ? 13L : 0L; });
    EXPECT_EQ(sqlca.Commit(), -1);
    sqlca.set_fault_hook({});
    EXPECT_EQ(heard(), Lines{});
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(heard(), Lines{"a stored"});

    // Disconnect commits, or with CommitOnDisconnect='No' rolls back.
    ASSERT_EQ(insert(3), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_EQ(sqlca.Disconnect(), 0);
    EXPECT_EQ(heard(), Lines{"a stored"});
    ASSERT_EQ(database.connect(sqlca, "CommitOnDisconnect='No'"), 0);
    ASSERT_EQ(insert(4), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_EQ(sqlca.Disconnect(), 0);
    EXPECT_EQ(heard(), Lines{"a gone"});
    EXPECT_EQ(committed_count(), 3);

    // With AutoCommit every statement is stored at once.
    ASSERT_EQ(database.connect(sqlca), 0);
    sqlca.AutoCommit = true;
    ASSERT_EQ(insert(5), 0);
    EXPECT_FALSE(sqlca.await_end(a));
}

TEST_F(WaitingWorkTest, ARollbackToASavepointTakesBackTheWorkRegisteredAfterIt) {
    auto before = work("before"), inside = work("inside"), deeper = work("deeper"), after = work("after");
    ASSERT_EQ(insert(1), 0);
    ASSERT_TRUE(sqlca.await_end(before));
    ASSERT_EQ(sqlca.Savepoint("s"), 0);
    ASSERT_EQ(insert(2), 0);
    ASSERT_TRUE(sqlca.await_end(inside));
    ASSERT_EQ(sqlca.Savepoint("u"), 0);
    ASSERT_EQ(insert(3), 0);
    ASSERT_TRUE(sqlca.await_end(deeper));
    // Released, u's work belongs to s: a rollback to a mark set after the
    // release leaves it, a rollback to s takes it back too, the newest first.
    ASSERT_EQ(sqlca.ReleaseSavepoint("u"), 0);
    ASSERT_EQ(sqlca.Savepoint("v"), 0);
    ASSERT_EQ(sqlca.RollbackToSavepoint("v"), 0);
    ASSERT_EQ(sqlca.ReleaseSavepoint("v"), 0);
    EXPECT_EQ(heard(), Lines{});
    ASSERT_EQ(sqlca.RollbackToSavepoint("s"), 0);
    EXPECT_EQ(heard(), (Lines{"deeper gone", "inside gone"}));
    ASSERT_EQ(insert(4), 0);
    ASSERT_TRUE(sqlca.await_end(after));
    ASSERT_EQ(sqlca.ReleaseSavepoint("s"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(heard(), (Lines{"before stored", "after stored"}));
    EXPECT_EQ(committed_count(), 2);
}

// A COMMIT the database refuses never tells the work it was stored: the
// work is told it is gone as soon as the transaction is (a server ends it
// with the failed COMMIT; SQLite keeps it after a broken deferred key and
// may end it after a disk fault), and no later Commit stores it.
TEST_F(WaitingWorkTest, ACommitTheDatabaseRefusesNeverReportsTheWorkStored) {
    auto a = work("a");
    // Commits with the fault armed; true when the transaction is still
    // pending after the refused COMMIT.  The owner then ends it.
    auto refused_commit = [&](const std::function<void()>& arm, const std::function<void()>& disarm) {
        EXPECT_TRUE(sqlca.await_end(a));
        arm();
        const int rc = sqlca.Commit();
        disarm();
        if (rc == 0) {
            EXPECT_EQ(heard(), Lines{"a stored"});
            return false;
        }
        const bool pending = sqlca.InTransaction();
        EXPECT_EQ(heard(), pending ? Lines{} : Lines{"a gone"});
        if (!pending) {
            EXPECT_EQ(sqlca.Commit(), 0);  // nothing left to store
        } else if (sqlca.Commit() != 0) {
            EXPECT_EQ(sqlca.Rollback(), 0);
            EXPECT_EQ(heard(), Lines{"a gone"});
        } else {
            EXPECT_EQ(heard(), Lines{"a stored"});
        }
        EXPECT_EQ(heard(), Lines{});
        return pending;
    };
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE parent (id integer PRIMARY KEY)"), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TABLE child (id integer PRIMARY KEY, pid integer REFERENCES parent(id) "
                                     "DEFERRABLE INITIALLY DEFERRED)"),
              0);
    ASSERT_EQ(sqlca.Commit(), 0);
    if (!dbtest::on_server()) {
        ASSERT_EQ(sqlca.ExecuteImmediate("PRAGMA foreign_keys = ON"), 0);
    }
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO child (id, pid) VALUES (1, 99)"), 0);
    // A broken deferred key: SQLite keeps the transaction, a server ends it.
    EXPECT_EQ(refused_commit([] {}, [] {}), !dbtest::on_server());
    if (dbtest::on_server()) return;

    // A disk that fails at each write of the commit in turn.
    dbtest::FaultyDisk& disk = dbtest::FaultyDisk::install();
    ASSERT_EQ(sqlca.Disconnect(), 0);
    ASSERT_EQ(database.connect(sqlca), 0);
    int points = 0;
    ASSERT_EQ(insert(100), 0);
    refused_commit([&] { disk.arm(0, 0); },
                   [&] {
                       points = disk.count();
                       disk.disarm();
                   });
    EXPECT_GT(points, 0);
    int ended = 0;
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("fault at write " + std::to_string(n) + " of " + std::to_string(points));
        ASSERT_EQ(insert(100 + n), 0);
        bool failed = false;
        const bool pending = refused_commit([&] { disk.arm(n, SQLITE_IOERR_WRITE); },
                                            [&] {
                                                failed = disk.failed();
                                                disk.disarm();
                                            });
        if (failed && !pending) ++ended;
    }
    EXPECT_GT(ended, 0);  // SQLite ended the transaction at some fault
}

// A trigger that makes the database end the transaction when row 13 is
// inserted: SQLite's RAISE(ROLLBACK); a server answers SQLSTATE 40001, as
// for a deadlock or a serialization failure.
void end_transaction_on_13(db::Transaction& t) {
    if (dbtest::on_server()) {
        ASSERT_EQ(t.ExecuteImmediate("CREATE FUNCTION refuse_13() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF "
                                     "NEW.id = 13 THEN RAISE EXCEPTION ''refused by the trigger'' USING ERRCODE = "
                                     "''40001''; END IF; RETURN NEW; END'"),
                  0)
            << t.SQLErrText();
        ASSERT_EQ(t.ExecuteImmediate("CREATE TRIGGER t_13 BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION refuse_13()"), 0)
            << t.SQLErrText();
    } else {
        ASSERT_EQ(t.ExecuteImmediate("CREATE TRIGGER t_13 BEFORE INSERT ON t WHEN NEW.id = 13 BEGIN SELECT "
                                     "RAISE(ROLLBACK, 'refused by the trigger'); END"),
                  0)
            << t.SQLErrText();
    }
    ASSERT_EQ(t.Commit(), 0);
}

// A driver that rolls back the whole transaction when a statement fails
// (psqlODBC told so: Protocol=7.4-1) ends it with the statement's own
// SQLSTATE, a duplicate key's 23505.  The transaction object knows it at
// once all the same: the waiting work is told it is gone, nothing after
// it is taken for the same transaction, and the owner's Commit fails.
// Where the driver takes back only the statement (its default), the same
// error keeps the transaction.
TEST_F(WaitingWorkTest, ATransactionTheServerEndsWithAnySqlstateIsKnownAtOnce) {
    if (!dbtest::on_server()) GTEST_SKIP() << "SQLite never ends a transaction over a duplicate key";
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the driver rolls back the transaction" : "the driver rolls back the statement");
        db::Transaction t;
        database.apply(t);
        std::string parm = t.DBParm.str();
        const std::size_t at = parm.find("ConnectString='");
        ASSERT_NE(at, std::string::npos) << parm;
        parm.insert(at + 15, whole ? "Protocol=7.4-1;" : "Protocol=7.4-2;");
        t.DBParm = rt::String(parm);
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText();
        auto a = work("a");
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (1)"), 0) << t.SQLErrText();
        ASSERT_TRUE(t.await_end(a));
        EXPECT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (1)"), -1);
        EXPECT_NE(t.SQLErrText().str().find("duplicate key"), std::string::npos) << t.SQLErrText();
        if (whole) {
            EXPECT_FALSE(t.InTransaction());
            EXPECT_EQ(t.ended_text().str().rfind("the database rolled back the transaction", 0), 0u) << t.ended_text();
            EXPECT_EQ(heard(), Lines{"a gone"});
            EXPECT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (2)"), -1);
            EXPECT_EQ(t.Commit(), -1);
            EXPECT_EQ(committed_count(), 0);
        } else {
            EXPECT_TRUE(t.InTransaction());
            EXPECT_EQ(t.ended_text().str(), "");
            EXPECT_EQ(heard(), Lines{});
            ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (2)"), 0) << t.SQLErrText();
            ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
            EXPECT_EQ(heard(), Lines{"a stored"});
            EXPECT_EQ(committed_count(), 2);
        }
        t.Disconnect();
    }
}

// A server that cannot give the number of its transaction (no right to
// the function, a standby, here a function of the same name that fails)
// costs the session nothing: under every level of the driver's rollback on
// an error, also the one that leaves a failed statement's transaction
// aborted, the writes of the transaction run and commit, and a failure is
// believed as it was before the number was asked.
TEST_F(DbTest, AServerThatCannotGiveItsTransactionNumberStillWrites) {
    if (!dbtest::on_server()) GTEST_SKIP() << "only PostgreSQL is asked for its transaction's number";
    for (const char* level : {"0", "1", "2"}) {
        SCOPED_TRACE(std::string("Protocol=7.4-") + level);
        db::Transaction t;
        database.apply(t);
        std::string parm = t.DBParm.str();
        const std::size_t at = parm.find("ConnectString='");
        ASSERT_NE(at, std::string::npos) << parm;
        parm.insert(at + 15, std::string("Protocol=7.4-") + level + ";");
        t.DBParm = rt::String(parm);
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText();
        rt::String schema;
        ASSERT_EQ(t.SelectInto("SELECT current_schema()", {}, {&schema}), 0) << t.SQLErrText();
        if (level[0] == '0') {
            ASSERT_EQ(t.ExecuteImmediate("CREATE FUNCTION txid_current() RETURNS bigint LANGUAGE plpgsql AS "
                                         "'BEGIN RAISE EXCEPTION ''no number here''; END'"),
                      0)
                << t.SQLErrText();
        }
        ASSERT_EQ(t.ExecuteImmediate("SET search_path TO " + schema + ", pg_catalog"), 0) << t.SQLErrText();
        ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
        const long before = committed_count();
        const long id = 10 * (level[0] - '0');
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id + 1)}), 0) << t.SQLErrText();
        EXPECT_TRUE(t.InTransaction());
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id + 2)}), 0) << t.SQLErrText();
        ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
        EXPECT_EQ(committed_count(), before + 2);
        // A failure and the owner's Rollback, then the next transaction.
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id + 3)}), 0) << t.SQLErrText();
        EXPECT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id + 1)}), -1);
        EXPECT_NE(t.SQLErrText().str().find("duplicate key"), std::string::npos) << t.SQLErrText();
        t.Rollback();
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(id + 4)}), 0) << t.SQLErrText();
        ASSERT_EQ(t.Commit(), 0) << t.SQLErrText();
        EXPECT_EQ(committed_count(), before + 3);
        t.Disconnect();
    }
}

TEST_F(WaitingWorkTest, WhenTheDatabaseEndsTheTransactionNothingOfItIsReportedStored) {
    end_transaction_on_13(sqlca);
    auto a = work("a");
    ASSERT_EQ(insert(1), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_EQ(sqlca.Savepoint("s"), 0);
    EXPECT_EQ(insert(13), -1);
    const std::string ended = sqlca.ended_text().str();
    EXPECT_EQ(sqlca.SQLErrText().str(), ended);
    EXPECT_EQ(ended.rfind("the database rolled back the transaction", 0), 0u) << ended;
    EXPECT_NE(ended.find("refused by the trigger"), std::string::npos) << ended;
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(heard(), Lines{"a gone"});
    EXPECT_EQ(committed_count(), 0);
    EXPECT_EQ(sqlca.RollbackToSavepoint("s"), -1);  // gone with it

    // Nothing is written after the end: a statement fails with the same
    // text, nothing waits, and the owner's Commit fails with it, once.
    EXPECT_EQ(insert(2), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), ended);
    EXPECT_FALSE(sqlca.await_end(a));
    EXPECT_EQ(sqlca.Commit(), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), ended);
    EXPECT_EQ(heard(), Lines{});
    EXPECT_EQ(committed_count(), 0);
    EXPECT_EQ(sqlca.ended_text().str(), "");
    EXPECT_EQ(sqlca.Commit(), 0);

    // A Rollback ends it instead; so does a Disconnect that commits.
    ASSERT_EQ(insert(1), 0);
    EXPECT_EQ(insert(13), -1);
    EXPECT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(sqlca.ended_text().str(), "");
    ASSERT_EQ(insert(1), 0);
    EXPECT_EQ(insert(13), -1);
    EXPECT_EQ(insert(3), -1);
    EXPECT_EQ(sqlca.Disconnect(), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), ended);
    EXPECT_EQ(committed_count(), 0);

    // Work abandoned by its owner ends the transaction the same way.
    ASSERT_EQ(database.connect(sqlca), 0);
    ASSERT_EQ(insert(1), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_EQ(sqlca.abandon("the work could not be taken back"), 0);
    EXPECT_EQ(heard(), Lines{"a gone"});
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(sqlca.Commit(), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), "the work could not be taken back");
    EXPECT_EQ(committed_count(), 0);

    // Its ROLLBACK refused (a full disk): the work is still written, and no
    // Commit stores it all the same; the waiting work hears it is gone.
    ASSERT_EQ(insert(1), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    sqlca.set_fault_hook([](const rt::String& sql, int) { return sql.str() == "ROLLBACK" ? SQLITE_FULL : 0L; });
    EXPECT_EQ(sqlca.abandon("the work could not be taken back"), -1);
    sqlca.set_fault_hook(nullptr);
    EXPECT_FALSE(sqlca.SQLErrText().empty());
    EXPECT_EQ(sqlca.ended_text().str(), "the work could not be taken back");
    EXPECT_EQ(heard(), Lines{"a gone"});
    EXPECT_TRUE(sqlca.InTransaction());
    EXPECT_EQ(sqlca.Commit(), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), "the work could not be taken back");
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(committed_count(), 0);
}

}  // namespace

namespace {

TEST_F(DbTest, TwoTransactionObjectsOnOneFile) {
    db::Transaction other;
    ASSERT_EQ(database.connect(other, "BusyTimeout=50"), 0);

    // A read leaves nothing pending and goes stale for nobody.
    rt::Long n;
    ASSERT_EQ(sqlca.SelectInto("SELECT count(*) FROM t", {}, {&n}), 0);
    EXPECT_FALSE(sqlca.InTransaction());
    ASSERT_EQ(other.ExecuteSQL("INSERT INTO t (id) VALUES (?)", {rt::Long(1)}), 0);
    ASSERT_EQ(other.Commit(), 0);
    ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = ? WHERE id = ?", {rt::String("mine"), rt::Long(1)}), 0);
    EXPECT_EQ(sqlca.SQLNRows(), 1);
    EXPECT_TRUE(sqlca.InTransaction());

    // Pending work is invisible to the other object, which can still read ...
    rt::String name;
    ASSERT_EQ(other.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0);
    EXPECT_TRUE(name.is_null());
    // ... but cannot write until the first one ends its transaction.
    EXPECT_EQ(other.ExecuteSQL("DELETE FROM t WHERE id = ?", {rt::Long(1)}), -1);
    if (!dbtest::on_server()) {
        EXPECT_EQ(other.SQLDBCode() & 0xff, SQLITE_BUSY);
    }
    EXPECT_FALSE(other.SQLErrText().empty());
    ASSERT_EQ(sqlca.Commit(), 0);
    ASSERT_EQ(other.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0);
    EXPECT_TRUE(name.same("mine"));
    EXPECT_EQ(other.ExecuteSQL("DELETE FROM t WHERE id = ?", {rt::Long(1)}), 0);
    ASSERT_EQ(other.Commit(), 0);
    EXPECT_EQ(count(), 0);
}

TEST_F(DbTest, AWriteWhileACursorReadsJoinsOneTransaction) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO t (id) VALUES (1), (2), (3)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    db::Cursor c(sqlca, "SELECT id FROM t ORDER BY id");
    ASSERT_EQ(c.Open(), 0);
    rt::Long id;
    int seen = 0;
    while (c.Fetch({&id}) == 0) {
        ++seen;
        ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'x' WHERE id = ?", {id}), 0) << sqlca.SQLErrText();
    }
    EXPECT_EQ(seen, 3);
    c.Close();
    ASSERT_EQ(sqlca.Rollback(), 0);
    EXPECT_EQ(count("WHERE name = 'x'"), 0);
}

}  // namespace

namespace {

TEST_F(DbTest, JournalRecordsStatementTextsButNoValues) {
    std::vector<rt::String> journal;
    sqlca.set_journal(&journal);
    rt::String h_name;
    sqlca.SelectInto("select name from t where id ='1' ", {}, {&h_name});
    sqlca.ExecuteSQL("DELETE FROM t WHERE name = :secret", {rt::String("口令")});
    sqlca.Rollback();
    sqlca.Commit();
    sqlca.set_journal(nullptr);
    sqlca.ExecuteImmediate("DELETE FROM t");
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].str(), "select name from t where id ='1' ");
    EXPECT_EQ(journal[1].str(), "DELETE FROM t WHERE name = :secret");
    EXPECT_EQ(journal[2].str(), "ROLLBACK");
    EXPECT_EQ(journal[3].str(), "COMMIT");
}

}  // namespace

namespace {

// Work abandoned while a value was written: row 1 holds "old" stored and
// "failed" written by the abandoned work.  Abandon's ROLLBACK is refused
// (a full disk) as long as `refuse_rollback` says so.
class AbandonedWorkTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (1, 'old')"), 0);
        ASSERT_EQ(sqlca.Commit(), 0);
        ASSERT_EQ(database.connect(other), 0) << other.SQLErrText();
    }
    void TearDown() override {
        if (other.IsConnected()) other.Disconnect();
        DbTest::TearDown();
    }
    // Writes "failed" and abandons it with `why`; the abandon's SQLCode.
    int abandon_the_write(const rt::String& why = "the work could not be taken back") {
        EXPECT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'failed' WHERE id = 1"), 0) << sqlca.SQLErrText();
        sqlca.set_fault_hook([this](const rt::String& sql, int) {
            return refuse_rollback && sql.str() == "ROLLBACK" ? long(SQLITE_FULL) : 0L;
        });
        return sqlca.abandon(why);
    }
    // Row 1's name as a second connection reads it: what is stored.
    std::string stored() {
        rt::String name;
        if (other.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}) != 0) return "?" + other.SQLErrText().str();
        return name.str();
    }
    long stored_rows() {
        rt::Long n = -1;
        other.SelectInto("SELECT count(*) FROM t", {}, {&n});
        return n.get();
    }
    bool refuse_rollback = true;
    db::Transaction other;
};

// Until the ROLLBACK goes through, every statement is refused with the
// reason: nothing reads the abandoned write or stores it.  The first
// statement after the database takes the ROLLBACK runs, and reads what is
// stored.
TEST_F(AbandonedWorkTest, NoStatementRunsUntilTheRollbackGoesThrough) {
    ASSERT_EQ(abandon_the_write(), -1);
    const std::string ended = sqlca.ended_text().str();
    ASSERT_FALSE(ended.empty());
    rt::String name = "unread";
    db::StagingArea sa;
    db::Cursor cursor(sqlca, "SELECT name FROM t WHERE id = 1");
    const std::vector<std::pair<const char*, std::function<int()>>> statements = {
        {"SelectInto", [&] { return sqlca.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}); }},
        {"cursor", [&] { return cursor.Open() == 0 ? cursor.Fetch({&name}) : -1; }},
        {"ExecuteSQL", [&] { return sqlca.ExecuteSQL("UPDATE t SET name = 'later' WHERE id = 1"); }},
        {"dynamic SQL", [&] { return sa.Prepare("INSERT INTO t (id) VALUES (2)", sqlca) == 0 ? sa.Execute() : -1; }},
        {"COMMIT", [&] { return sqlca.ExecuteImmediate("COMMIT"); }},
        {"commit in another case", [&] { return sqlca.ExecuteImmediate("  /* stores */ Commit Transaction;"); }},
        {"END", [&] { return sqlca.ExecuteImmediate("-- stores\n end"); }},
        {"Savepoint", [&] { return sqlca.Savepoint("s"); }},
        {"lock_table", [&] { return sqlca.lock_table("t"); }},
    };
    for (const auto& [what, run] : statements) {
        SCOPED_TRACE(what);
        EXPECT_EQ(run(), -1);
        EXPECT_EQ(sqlca.SQLCode(), -1);
        EXPECT_EQ(sqlca.SQLErrText().str(), ended);
        EXPECT_EQ(sqlca.ended_text().str(), ended);
        EXPECT_TRUE(name.same("unread")) << name.str();
        EXPECT_EQ(stored(), "old");
        EXPECT_EQ(stored_rows(), 1);
        cursor.Close();
    }

    // The read that gets the ROLLBACK through runs and reads what is
    // stored: the abandoned work is gone.  The transaction stands ended,
    // with the reason the work was rolled back for, until its owner ends
    // it: a write is refused with it, and so is the owner's Commit.
    refuse_rollback = false;
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(name.str(), "old");
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(sqlca.ended_text().str(), "the work could not be taken back");
    EXPECT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'later' WHERE id = 1"), -1);
    EXPECT_EQ(sqlca.SQLErrText().str(), "the work could not be taken back");
    EXPECT_EQ(sqlca.Commit(), -1);
    EXPECT_EQ(sqlca.Commit(), 0);
    ASSERT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(name.str(), "old");
    EXPECT_EQ(stored(), "old");
}

// While the transaction stands ended (the database ended it, or abandoned
// work was rolled back) and no ROLLBACK is owed, reads run and read what is
// stored, through every form; whatever writes, commits or begins a
// transaction is refused with the reason, until the owner ends it.
TEST_F(AbandonedWorkTest, ReadsGoOnWhileTheTransactionStandsEnded) {
    end_transaction_on_13(sqlca);
    for (bool by_the_database : {false, true}) {
        SCOPED_TRACE(by_the_database ? "ended by the database" : "abandoned");
        refuse_rollback = false;
        if (by_the_database) {
            ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'failed' WHERE id = 1"), 0) << sqlca.SQLErrText();
            EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (13)"), -1);
        } else {
            ASSERT_EQ(abandon_the_write(), 0);
        }
        sqlca.set_fault_hook({});
        const std::string ended = sqlca.ended_text().str();
        ASSERT_FALSE(ended.empty());
        rt::String name = "unread";
        db::Cursor cursor(sqlca, "SELECT name FROM t WHERE id = 1");
        db::StagingArea sa;
        db::Cursor dynamic(sa);
        EXPECT_EQ(sqlca.SelectInto("SELECT name FROM t WHERE id = 1", {}, {&name}), 0) << sqlca.SQLErrText();
        EXPECT_EQ(name.str(), "old");
        name = "unread";
        ASSERT_EQ(cursor.Open(), 0) << sqlca.SQLErrText();
        EXPECT_EQ(cursor.Fetch({&name}), 0) << sqlca.SQLErrText();
        EXPECT_EQ(name.str(), "old");
        cursor.Close();
        name = "unread";
        ASSERT_EQ(sa.Prepare("SELECT name FROM t WHERE id = 1", sqlca), 0) << sqlca.SQLErrText();
        ASSERT_EQ(dynamic.Open(), 0) << sqlca.SQLErrText();
        EXPECT_EQ(dynamic.Fetch({&name}), 0) << sqlca.SQLErrText();
        EXPECT_EQ(name.str(), "old");
        dynamic.Close();
        EXPECT_FALSE(sqlca.InTransaction());  // no read began one

        const std::vector<std::pair<const char*, std::function<int()>>> refused = {
            {"ExecuteSQL", [&] { return sqlca.ExecuteSQL("UPDATE t SET name = 'later' WHERE id = 1"); }},
            {"dynamic SQL", [&] { return sa.Prepare("INSERT INTO t (id) VALUES (2)", sqlca) == 0 ? sa.Execute() : -1; }},
            {"COMMIT", [&] { return sqlca.ExecuteImmediate("COMMIT"); }},
            {"BEGIN", [&] { return sqlca.ExecuteImmediate("BEGIN"); }},
            {"SAVEPOINT in the text", [&] { return sqlca.ExecuteImmediate("SAVEPOINT s"); }},
            {"Savepoint", [&] { return sqlca.Savepoint("s"); }},
            {"lock_table", [&] { return sqlca.lock_table("t"); }},
        };
        for (const auto& [what, run] : refused) {
            SCOPED_TRACE(what);
            EXPECT_EQ(run(), -1);
            EXPECT_EQ(sqlca.SQLErrText().str(), ended);
            EXPECT_EQ(sqlca.ended_text().str(), ended);
            EXPECT_FALSE(sqlca.InTransaction());
        }
        EXPECT_EQ(sqlca.Commit(), -1);
        EXPECT_EQ(sqlca.SQLErrText().str(), ended);
        EXPECT_EQ(stored(), "old");
        EXPECT_EQ(stored_rows(), 1);
        // Ended by the owner: the next work is stored.
        ASSERT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (2, 'next')"), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
        EXPECT_EQ(stored_rows(), 2);
        ASSERT_EQ(sqlca.ExecuteSQL("DELETE FROM t WHERE id = 2"), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
    }
}

// However the owner goes on, nothing of the abandoned work is stored: its
// Commit fails, a Disconnect stores nothing, a Rollback sends a ROLLBACK
// even with AutoCommit on, a COMMIT in SQL text fails (also once the
// ROLLBACK has gone through, when a write is refused as well).
TEST_F(AbandonedWorkTest, NothingTheOwnerDoesNextStoresTheAbandonedWork) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Commit", [&] { EXPECT_EQ(sqlca.Commit(), -1); }},
        {"Disconnect", [&] { EXPECT_EQ(sqlca.Disconnect(), -1); }},
        {"AutoCommit on, Rollback, Disconnect",
         [&] {
             sqlca.AutoCommit = true;
             EXPECT_EQ(sqlca.Rollback(), 0);
             EXPECT_FALSE(sqlca.InTransaction());
             EXPECT_EQ(sqlca.ended_text().str(), "");
             EXPECT_EQ(sqlca.Disconnect(), 0);
         }},
        {"AutoCommit on, Rollback, AutoCommit off, Commit",
         [&] {
             sqlca.AutoCommit = true;
             EXPECT_EQ(sqlca.Rollback(), 0);
             sqlca.AutoCommit = false;
             EXPECT_EQ(sqlca.Commit(), 0);
         }},
        {"COMMIT in the text", [&] { EXPECT_EQ(sqlca.ExecuteImmediate("COMMIT"), -1); }},
        {"COMMIT in the text after the ROLLBACK went through",
         [&] {
             refuse_rollback = false;
             EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (2, 'after')"), -1);
             EXPECT_EQ(sqlca.ExecuteImmediate("commit"), -1);
             EXPECT_FALSE(sqlca.SQLErrText().empty());
         }},
        {"END in the text after the ROLLBACK went through",
         [&] {
             refuse_rollback = false;
             EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (2, 'after')"), -1);
             EXPECT_EQ(sqlca.ExecuteImmediate("/* both */ END TRANSACTION"), -1);
         }},
    };
    for (const auto& [what, run] : cases) {
        SCOPED_TRACE(what);
        if (!sqlca.IsConnected()) {
            ASSERT_EQ(database.connect(sqlca), 0);
        }
        sqlca.AutoCommit = false;
        refuse_rollback = true;
        ASSERT_EQ(abandon_the_write(), -1);
        run();
        sqlca.set_fault_hook({});
        EXPECT_EQ(stored(), "old");
        EXPECT_EQ(stored_rows(), 1);
        if (sqlca.IsConnected()) {
            sqlca.AutoCommit = false;
            sqlca.Rollback();
            EXPECT_EQ(sqlca.Commit(), 0);
        }
        EXPECT_EQ(stored(), "old");
        EXPECT_EQ(stored_rows(), 1);
    }
}

// An empty reason ends the transaction all the same, with a text of its
// own that says whether the ROLLBACK went through.
TEST_F(AbandonedWorkTest, AnEmptyReasonEndsTheTransactionAllTheSame) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "its ROLLBACK refused" : "rolled back");
        refuse_rollback = refused;
        EXPECT_EQ(abandon_the_write(""), refused ? -1 : 0);
        const std::string ended = sqlca.ended_text().str();
        EXPECT_FALSE(ended.empty());
        EXPECT_EQ(ended.find("rolled back") == std::string::npos, refused) << ended;
        refuse_rollback = false;
        EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id, name) VALUES (2, 'after')"), -1);
        EXPECT_FALSE(sqlca.SQLErrText().empty());
        EXPECT_EQ(sqlca.Commit(), -1);
        EXPECT_FALSE(sqlca.SQLErrText().empty());
        EXPECT_EQ(stored(), "old");
        EXPECT_EQ(stored_rows(), 1);
        EXPECT_EQ(sqlca.ended_text().str(), "");
        sqlca.set_fault_hook({});
    }
}

// While the transaction stands ended, however that came about, no way of
// spelling a commit in SQL text stores what is written: every statement is
// refused with the reason until the owner ends the transaction, and the
// owner's Commit then fails with it, leaving nothing stored and nothing
// prepared for a later commit.  What is stored is read through a second
// connection.
TEST_F(AbandonedWorkTest, NoSpellingOfACommitStoresWorkWhileTheTransactionStandsEnded) {
    end_transaction_on_13(sqlca);
    const bool server = dbtest::on_server();
    // A prepared transaction's name is seen by the whole server.
    const std::string gid = "partsbin_ended_" + std::to_string(::getpid());
    bool prepared_transactions = false;
    if (server) {
        rt::String max = "";
        ASSERT_EQ(other.SelectInto("SELECT current_setting('max_prepared_transactions')", {}, {&max}), 0)
            << other.SQLErrText();
        prepared_transactions = max.str() != "0";
    }
    auto prepared = [&] {
        rt::Long n = -1;
        other.SelectInto(rt::String("SELECT count(*) FROM pg_prepared_xacts WHERE gid = '" + gid + "'"), {}, {&n});
        return n.get();
    };
    const char* update = "UPDATE t SET name = 'later' WHERE id = 1";
    struct Spelling {
        const char* name;
        bool runs;  // the database reads it as a commit
        std::vector<std::string> statements;
    };
    const std::vector<Spelling> spellings = {
        {"COMMIT", true, {update, "COMMIT"}},
        {"COMMIT after a nested comment", server, {update, "/* /* */ */ COMMIT"}},
        {"RELEASE of the savepoint that began the transaction", !server, {"SAVEPOINT s", update, "RELEASE s"}},
        {"PREPARE TRANSACTION, then COMMIT PREPARED", server && prepared_transactions,
         {update, "PREPARE TRANSACTION '" + gid + "'", "COMMIT PREPARED '" + gid + "'"}},
        {"PREPARE TRANSACTION, then the owner's Commit", server && prepared_transactions,
         {update, "PREPARE TRANSACTION '" + gid + "'"}},
    };
    enum class End { Abandoned, RollbackOwed, ByTheDatabase };
    const std::vector<std::pair<const char*, End>> ends = {
        {"abandoned", End::Abandoned},
        {"abandoned, its ROLLBACK refused", End::RollbackOwed},
        {"ended by the database", End::ByTheDatabase},
    };
    int skipped = 0;
    for (const Spelling& spelling : spellings) {
        if (!spelling.runs) {
            ++skipped;
            continue;
        }
        for (const auto& [how, end] : ends) {
            SCOPED_TRACE(std::string(spelling.name) + ", " + how);
            refuse_rollback = end == End::RollbackOwed;
            if (end == End::ByTheDatabase) {
                ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'failed' WHERE id = 1"), 0) << sqlca.SQLErrText();
                EXPECT_EQ(sqlca.ExecuteSQL("INSERT INTO t (id) VALUES (13)"), -1);
            } else {
                abandon_the_write();
            }
            const std::string ended = sqlca.ended_text().str();
            ASSERT_FALSE(ended.empty());
            for (const std::string& statement : spelling.statements) {
                SCOPED_TRACE(statement);
                EXPECT_EQ(sqlca.ExecuteImmediate(rt::String(statement)), -1);
                EXPECT_EQ(sqlca.SQLErrText().str(), sqlca.ended_text().str());
                EXPECT_FALSE(sqlca.ended_text().empty());
                EXPECT_EQ(stored(), "old");
            }
            EXPECT_EQ(sqlca.Commit(), -1);
            EXPECT_FALSE(sqlca.SQLErrText().empty());
            if (end != End::RollbackOwed) {
                EXPECT_EQ(sqlca.SQLErrText().str(), ended);
            }
            sqlca.set_fault_hook({});
            EXPECT_EQ(stored(), "old");
            EXPECT_EQ(stored_rows(), 1);
            if (server && prepared_transactions) {
                EXPECT_EQ(prepared(), 0);
                if (prepared() != 0) {
                    // Not left to hold its locks past the test.
                    other.AutoCommit = true;
                    other.ExecuteImmediate(rt::String("ROLLBACK PREPARED '" + gid + "'"));
                    other.AutoCommit = false;
                }
            }
            // The owner has ended it: the next work is stored.
            sqlca.Rollback();
            ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'next' WHERE id = 1"), 0) << sqlca.SQLErrText();
            ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
            EXPECT_EQ(stored(), "next");
            ASSERT_EQ(sqlca.ExecuteSQL("UPDATE t SET name = 'old' WHERE id = 1"), 0) << sqlca.SQLErrText();
            ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
        }
    }
    if (server && !prepared_transactions)
        std::printf("[  NOTE    ] the server has no prepared transactions (max_prepared_transactions = 0): "
                    "%d spellings not tried\n", skipped);
}

}  // namespace

namespace {

// SQL text that commits the pending transaction, in any spelling the
// database reads so, stores what it holds, and the transaction goes on as
// after a COMMIT: the next write runs in a new one, a failure in it fails
// only its statement (the transaction is not taken for ended, nor the
// stored work for gone), and the owner's Commit stores the rest and tells
// the waiting work it is stored.  Text that only goes back to a savepoint
// ends nothing.
TEST_F(WaitingWorkTest, SqlTextThatCommitsLeavesTheNextTransactionWhole) {
    std::vector<std::string> spellings = {"COMMIT", "commit transaction", "-- store it\r\n\tCommit;"};
    if (dbtest::on_server()) {
        spellings.push_back("END");
        spellings.push_back("/* /* nested */ */ COMMIT");
    }
    int id = 0;
    for (const std::string& text : spellings) {
        SCOPED_TRACE(text);
        auto a = work("a");
        const long before = committed_count();
        ASSERT_EQ(insert(++id), 0) << sqlca.SQLErrText();
        ASSERT_TRUE(sqlca.await_end(a));
        ASSERT_EQ(sqlca.ExecuteImmediate(rt::String(text)), 0) << sqlca.SQLErrText();
        EXPECT_EQ(committed_count(), before + 1);
        ASSERT_EQ(insert(++id), 0) << sqlca.SQLErrText();
        EXPECT_EQ(insert(id), -1);
        EXPECT_EQ(sqlca.ended_text().str(), "");
        EXPECT_TRUE(sqlca.InTransaction());
        EXPECT_EQ(heard(), Lines{});
        ASSERT_EQ(insert(++id), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
        EXPECT_EQ(committed_count(), before + 3);
        EXPECT_EQ(heard(), Lines{"a stored"});
    }
    if (!dbtest::on_server()) return;
    // Back to a savepoint in the text: the transaction goes on.
    auto a = work("a");
    ASSERT_EQ(insert(++id), 0);
    ASSERT_TRUE(sqlca.await_end(a));
    ASSERT_EQ(sqlca.Savepoint("s"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(insert(++id), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("ROLLBACK TO SAVEPOINT s"), 0) << sqlca.SQLErrText();
    EXPECT_TRUE(sqlca.InTransaction());
    const long before = committed_count();
    ASSERT_EQ(sqlca.Commit(), 0) << sqlca.SQLErrText();
    EXPECT_EQ(committed_count(), before + 1);
    EXPECT_EQ(heard(), Lines{"a stored"});
}

}  // namespace
