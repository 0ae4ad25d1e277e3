// Two controls saved into one transaction, as a window saves several and
// commits once: what each control shows as changed is what the database has
// not stored yet, whatever ends the transaction (the window's commit or
// rollback, a save that commits or fails, the database itself, a savepoint
// the database refuses).
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include <unistd.h>

#include "common_dw/tests/fixture.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

const std::string kFailed = "错误:|对不起，数据存储失败！\n\n";

class SaveTransactionTest : public CommonDwTest {
protected:
    uo_common_dw* goods() {
        uo_common_dw* dw = open("d_entry");
        EXPECT_GE(dw->Retrieve().get(), 20);
        return dw;
    }
    std::string name_of(const std::string& id) {
        rt::String v;
        if (sqlca().SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {rt::String(id)}, {&v}) == -1)
            return "(refused: " + sqlca().SQLErrText().str() + ")";
        return v.is_null() ? std::string() : rt::Trim(v).str();
    }
    // What name_of reads while the transaction stands ended.
    std::string refused_read() { return "(refused: " + sqlca().ended_text().str() + ")"; }
    long goods_count() {
        rt::Long n;
        sqlca().SelectInto("SELECT count(*) FROM goods", {}, {&n});
        return n.get();
    }
    // B's edits: a new row (sent first), and, when `clash`, row 4 given the
    // key of row 5 (its UPDATE fails).
    static void edit_b(uo_common_dw& b, const std::string& new_id, bool clash) {
        b.InsertRow(1);
        b.SetItem(1, "p_id", rt::String(new_id));
        b.SetItem(1, "p_name", rt::String("新品"));
        if (clash) b.SetItem(4, "p_id", rt::String(b.GetItemString(5, "p_id")));
    }
    // The transaction holds no savepoint of a save any more.
    bool no_mark_left() { return sqlca().RollbackToSavepoint("uf_dwsave") == -1; }

    // The host's sqlca becomes `own`, on a database file that `other`, a
    // second connection, reads too: what is stored, not what one connection
    // has written.
    void use_a_second_connection() {
        file = std::make_unique<db::testdb::Scratch>(db::testdb::Scratch::Kind::File, "held");
        ASSERT_EQ(file->connect(own), 0) << own.SQLErrText();
        ASSERT_EQ(db::sample::create_schema(own), 0) << own.SQLErrText();
        ASSERT_EQ(db::sample::fill(own, 20), 0) << own.SQLErrText();
        ASSERT_EQ(own.Commit(), 0);
        ASSERT_EQ(file->connect(other), 0) << other.SQLErrText();
        was_ = host_->sqlca;
        host_->sqlca = &own;
    }
    // p_name of goods row `id` as `other` reads it.
    std::string stored(const std::string& id) {
        rt::String v;
        other.SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {rt::String(id)}, {&v});
        return v.is_null() ? std::string() : rt::Trim(v).str();
    }
    ~SaveTransactionTest() override {
        // The controls bound to `own` go before it does, and the host gets
        // its sqlca back.
        if (!was_) return;
        for (ui::Window* w : user.screen().windows()) ui::Close(w);
        host_->sqlca = was_;
    }

    std::unique_ptr<db::testdb::Scratch> file;
    db::Transaction own, other;

private:
    db::Transaction* was_ = nullptr;
};

// The sequences a window runs: after a rollback (the save's own when it
// commits, or the window's) the first control saves again; mended, the
// second saves, and one commit stores both; each control shows its rows
// changed exactly until then.
TEST_F(SaveTransactionTest, EveryEditIsPendingUntilItsCommit) {
    struct Case {
        const char* name;
        bool b_commits;  // B's save commits (and so rolls back when it fails)
    } cases[] = {{"the failing save rolls back", true}, {"the window rolls back", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string new_id = "N" + std::to_string(++n);
        uo_common_dw* a = goods();
        uo_common_dw* b = goods();
        const std::string a_id = a->GetItemString(2, "p_id").str();
        const std::string before = name_of(a_id);
        const long rows = goods_count();

        a->SetItem(2, "p_name", rt::String("甲改" + std::to_string(n)));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        EXPECT_TRUE(a->uf_ischanged().get());  // written, not yet stored
        EXPECT_TRUE(no_mark_left());
        edit_b(*b, new_id, true);
        EXPECT_FALSE(b->uf_dwsave(c.b_commits).get());
        EXPECT_EQ(boxes(), Lines{kFailed});
        if (!c.b_commits) {
            EXPECT_TRUE(no_mark_left());
            EXPECT_EQ(name_of(a_id), "甲改" + std::to_string(n));  // A's statement is still pending
            ASSERT_EQ(sqlca().Rollback(), 0);
        }
        EXPECT_FALSE(sqlca().InTransaction());
        EXPECT_EQ(name_of(a_id), before);
        EXPECT_EQ(name_of(new_id), "");
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());

        // A saves again (its UPDATE is sent again), twice into the same
        // transaction: the second save sends only what changed since.
        ASSERT_TRUE(a->uf_dwsave(false).get());
        const long added = a->InsertRow(0).get();
        a->SetItem(added, "p_id", rt::String(new_id + "a"));
        a->SetItem(added, "p_name", rt::String("甲新"));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        a->SetItem(added, "p_name", rt::String("甲新二"));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        b->SetItem(4, "p_id", rt::String(new_id + "b"));
        ASSERT_TRUE(b->uf_dwsave(c.b_commits).get());
        if (!c.b_commits) {
            ASSERT_EQ(sqlca().Commit(), 0);
        }
        EXPECT_FALSE(sqlca().InTransaction());
        EXPECT_EQ(name_of(a_id), "甲改" + std::to_string(n));
        EXPECT_EQ(name_of(new_id + "a"), "甲新二");
        EXPECT_EQ(name_of(new_id), "新品");
        EXPECT_FALSE(name_of(new_id + "b").empty());
        EXPECT_EQ(goods_count(), rows + 2);
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

// A trigger that ends the transaction when a row named "bad" is inserted:
// SQLite's RAISE(ROLLBACK); on a server a serialization failure (SQLSTATE
// 40001), what a deadlock gives as well.
void end_transaction_on_bad(db::Transaction& sqlca) {
    if (db::testdb::on_server()) {
        ASSERT_EQ(sqlca.ExecuteImmediate(
                      "CREATE FUNCTION refuse_bad() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF NEW.p_name = "
                      "''bad'' THEN RAISE EXCEPTION ''refused by the trigger'' USING ERRCODE = ''40001''; END IF; "
                      "RETURN NEW; END'"),
                  0)
            << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.ExecuteImmediate(
                      "CREATE TRIGGER goods_bad BEFORE INSERT ON goods FOR EACH ROW EXECUTE FUNCTION refuse_bad()"),
                  0)
            << sqlca.SQLErrText();
    } else {
        ASSERT_EQ(sqlca.ExecuteImmediate("CREATE TRIGGER goods_bad BEFORE INSERT ON goods WHEN NEW.p_name = 'bad' "
                                         "BEGIN SELECT RAISE(ROLLBACK, 'refused by the trigger'); END"),
                  0)
            << sqlca.SQLErrText();
    }
    ASSERT_EQ(sqlca.Commit(), 0);
}

// The database ends the transaction under a save: no save and no commit
// says it stored anything, and both controls keep every change for the
// next saves.
TEST_F(SaveTransactionTest, WhenTheDatabaseEndsTheTransactionNothingIsReportedSaved) {
    end_transaction_on_bad(sqlca());
    const std::string ended_prefix = "the database rolled back the transaction";
    int n = 0;
    for (bool b_commits : {false, true}) {
        SCOPED_TRACE(b_commits ? "B's save commits" : "the window commits");
        const std::string new_id = "Y" + std::to_string(++n);
        uo_common_dw* a = goods();
        uo_common_dw* b = goods();
        const std::string a_id = a->GetItemString(3, "p_id").str();
        const std::string before = name_of(a_id);
        a->SetItem(3, "p_name", rt::String("甲改" + std::to_string(n)));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        b->InsertRow(1);
        b->SetItem(1, "p_id", rt::String(new_id));
        b->SetItem(1, "p_name", rt::String("bad"));

        EXPECT_FALSE(b->uf_dwsave(b_commits).get());
        const Lines shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(kFailed + ended_prefix, 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find("refused by the trigger"), std::string::npos) << shown[0];
        EXPECT_FALSE(sqlca().InTransaction());
        EXPECT_EQ(name_of(a_id), b_commits ? before : refused_read());
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());
        if (!b_commits) {
            // The window's commit fails with the same text.
            EXPECT_EQ(sqlca().Commit(), -1);
            EXPECT_EQ(kFailed + sqlca().SQLErrText().str(), shown[0]);
        }
        EXPECT_EQ(sqlca().Commit(), 0);
        EXPECT_EQ(name_of(a_id), before);
        EXPECT_TRUE(a->uf_ischanged().get());

        // B mended: both save, one commit stores both.
        b->SetItem(1, "p_name", rt::String("新品"));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        ASSERT_TRUE(b->uf_dwsave(b_commits).get());
        if (!b_commits) {
            ASSERT_EQ(sqlca().Commit(), 0);
        }
        EXPECT_EQ(name_of(a_id), "甲改" + std::to_string(n));
        EXPECT_EQ(name_of(new_id), "新品");
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

// The database refuses a statement of the savepoint around a save into the
// window's transaction.  Without its mark (BEGIN or SAVEPOINT refused) the
// save writes nothing and says why; the window's earlier work stays
// pending.  When the mark cannot be released, or the save's failed
// statements cannot be taken back to it, they cannot be kept apart from
// the window's work any more: the transaction is rolled back, the save and
// the window's commit say so, and both controls keep every change.
TEST_F(SaveTransactionTest, ASaveWhoseSavepointTheDatabaseRefuses) {
    struct Case {
        const char* refused;
        bool a_first;     // A saves before B (else B's savepoint begins the transaction)
        bool clash;       // B's own UPDATE fails
        bool kept;        // the window's transaction goes on
    } cases[] = {
        {"BEGIN", false, false, true},
        {"SAVEPOINT uf_dwsave", true, false, true},
        {"RELEASE SAVEPOINT uf_dwsave", true, false, false},
        {"ROLLBACK TO SAVEPOINT uf_dwsave", true, true, false},
    };
    const std::string injected = db::testdb::on_server() ? "injected database error 5" : sqlite3_errstr(SQLITE_BUSY);
    const std::string rolled_back = "the transaction was rolled back: ";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        const std::string new_id = "X" + std::to_string(++n);
        uo_common_dw* a = goods();
        uo_common_dw* b = goods();
        const std::string a_id = a->GetItemString(6, "p_id").str();
        const std::string before = name_of(a_id);
        const std::string a_name = "甲改" + std::to_string(n);
        a->SetItem(6, "p_name", rt::String(a_name));
        if (c.a_first) {
            ASSERT_TRUE(a->uf_dwsave(false).get());
        }
        edit_b(*b, new_id, c.clash);

        std::vector<rt::String> journal;
        sqlca().set_journal(&journal);
        const std::string refused = c.refused;
        sqlca().set_fault_hook([refused](const rt::String& sql, int) { return sql.str() == refused ? long(SQLITE_BUSY) : 0L; });
        EXPECT_FALSE(b->uf_dwsave(false).get());
        sqlca().set_fault_hook({});
        sqlca().set_journal(nullptr);
        const Lines shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        if (c.kept) {
            EXPECT_EQ(shown[0], kFailed + injected);
            for (const rt::String& s : journal)
                EXPECT_TRUE(s.str().rfind("INSERT", 0) != 0 && s.str().rfind("UPDATE", 0) != 0) << s.str();
            EXPECT_EQ(name_of(a_id), c.a_first ? a_name : before);
            EXPECT_TRUE(no_mark_left());
        } else {
            EXPECT_EQ(shown[0].rfind(kFailed + rolled_back, 0), 0u) << shown[0];
            EXPECT_FALSE(sqlca().InTransaction());
            EXPECT_EQ(name_of(a_id), refused_read());
            EXPECT_EQ(sqlca().Commit(), -1);
            EXPECT_EQ(sqlca().SQLErrText().str().rfind(rolled_back, 0), 0u) << sqlca().SQLErrText();
        }
        EXPECT_EQ(name_of(new_id), "");
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());

        if (c.clash) b->SetItem(4, "p_id", rt::String(new_id + "b"));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        ASSERT_TRUE(b->uf_dwsave(false).get());
        ASSERT_EQ(sqlca().Commit(), 0);
        EXPECT_EQ(name_of(a_id), a_name);
        EXPECT_EQ(name_of(new_id), "新品");
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}


// Once the window's transaction has ended under a save (A's savepoint could
// not be released, the database rolled it back, or it ended while B's save
// wrote), no save writes into it until the window rolls back: B's save
// writes nothing (no savepoint either) and fails with the reason, neither
// control loses a change, the window's commit fails, and after its
// rollback both save and store.  A save that commits rolls back instead,
// and the saves after it store.
TEST_F(SaveTransactionTest, NoSaveWritesIntoATransactionThatEndedUnderASave) {
    end_transaction_on_bad(sqlca());
    enum class End { ReleaseRefused, ByTheDatabase, WhileBWrites };
    struct Case {
        const char* name;
        End end;
        bool b_commits;
    } cases[] = {
        {"A's RELEASE is refused", End::ReleaseRefused, false},
        {"the database ends it under A's save", End::ByTheDatabase, false},
        {"it ends while B's statement goes out", End::WhileBWrites, false},
        {"A's RELEASE is refused, B's save commits", End::ReleaseRefused, true},
    };
    const std::string rolled_back = "the transaction was rolled back: ";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++n);
        uo_common_dw* a = goods();
        uo_common_dw* b = goods();
        const std::string a_id = a->GetItemString(7, "p_id").str(), b_id = b->GetItemString(8, "p_id").str();
        const std::string a_before = name_of(a_id), b_before = name_of(b_id);
        const std::string a_name = "甲改" + tag, b_name = "乙改" + tag, new_id = "E" + tag;
        a->SetItem(7, "p_name", rt::String(a_name));
        if (c.end == End::ByTheDatabase) {
            a->InsertRow(1);  // its INSERT goes first, and the database ends the transaction
            a->SetItem(1, "p_id", rt::String(new_id));
            a->SetItem(1, "p_name", rt::String("bad"));
        }
        b->SetItem(8, "p_name", rt::String(b_name));

        if (c.end == End::ReleaseRefused)
            sqlca().set_fault_hook([](const rt::String& sql, int) {
                return sql.str() == "RELEASE SAVEPOINT uf_dwsave" ? long(SQLITE_FULL) : 0L;
            });
        EXPECT_EQ(a->uf_dwsave(false).get(), c.end == End::WhileBWrites);
        if (c.end == End::WhileBWrites) {
            // The transaction ends just before B's UPDATE runs, which
            // begins another.
            sqlca().set_fault_hook([this](const rt::String& sql, int) {
                if (sql.str().rfind("UPDATE", 0) == 0 && sqlca().ended_text().empty())
                    sqlca().abandon("the server ended the transaction");
                return 0L;
            });
        } else {
            ASSERT_FALSE(sqlca().ended_text().empty());
        }
        const std::string ended = sqlca().ended_text().str();
        const Lines a_shown = boxes();
        if (c.end != End::WhileBWrites) {
            ASSERT_EQ(a_shown.size(), 1u);
            EXPECT_EQ(a_shown[0], kFailed + ended);
            EXPECT_EQ(ended.rfind(c.end == End::ReleaseRefused ? rolled_back : "the database rolled back", 0), 0u)
                << ended;
        }

        std::vector<rt::String> journal;
        sqlca().set_journal(&journal);
        EXPECT_FALSE(b->uf_dwsave(c.b_commits).get());
        sqlca().set_journal(nullptr);
        sqlca().set_fault_hook({});
        const std::string reason = c.end == End::WhileBWrites ? "the server ended the transaction" : ended;
        EXPECT_EQ(boxes(), Lines{kFailed + reason});
        if (c.end != End::WhileBWrites) {
            // Refused before any statement: no savepoint, no write.
            Lines sent;
            for (const rt::String& s : journal) sent.push_back(s.str());
            EXPECT_EQ(sent, c.b_commits ? Lines{"ROLLBACK"} : Lines{}) << testing::PrintToString(sent);
        }
        // Read inside the connection: refused while the transaction stands
        // ended; nothing of either save is there once it is over.
        EXPECT_EQ(name_of(b_id), c.b_commits ? b_before : refused_read());
        EXPECT_EQ(name_of(a_id), c.b_commits ? a_before : refused_read());
        EXPECT_FALSE(sqlca().InTransaction());
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());
        EXPECT_EQ(a->GetItemStatus(c.end == End::ByTheDatabase ? 8 : 7, 0), dw::RowStatus::DataModified);
        EXPECT_EQ(b->GetItemStatus(8, 0), dw::RowStatus::DataModified);
        // The window's commit fails (unless B's save has rolled back
        // already), and stores nothing.
        EXPECT_EQ(sqlca().Commit(), c.b_commits ? 0 : -1);
        if (!c.b_commits) {
            EXPECT_EQ(sqlca().SQLErrText().str(), reason);
        }
        EXPECT_EQ(name_of(b_id), b_before);
        EXPECT_EQ(name_of(a_id), a_before);
        EXPECT_EQ(name_of(new_id), "");

        ASSERT_EQ(sqlca().Rollback(), 0);
        if (c.end == End::ByTheDatabase) a->SetItem(1, "p_name", rt::String("新品"));
        ASSERT_TRUE(a->uf_dwsave(true).get());
        ASSERT_TRUE(b->uf_dwsave(true).get());
        EXPECT_EQ(name_of(a_id), a_name);
        EXPECT_EQ(name_of(b_id), b_name);
        EXPECT_EQ(name_of(new_id), c.end == End::ByTheDatabase ? "新品" : "");
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

// A save into the window's transaction whose statements cannot be kept
// apart (its savepoint cannot be released), and whose ROLLBACK the
// database refuses as well (a full disk): once, or until the window rolls
// back.  The edit is never shown as stored data, in its control or in a
// third, and never stored by the window's way out; after it the control
// still holds its edit, changed, and its next save stores it.  What is
// stored is read through a second connection.
TEST_F(SaveTransactionTest, AFailedSaveWhoseRollbackIsRefusedIsNeitherShownNorStoredNorLost) {
    enum class Out { Rollback, Commit, AutoCommitRollbackCommit, Disconnect, CommitText };
    struct Case {
        const char* name;
        bool refused_until_the_end;  // every ROLLBACK it is asked about
        Out out;
    } cases[] = {
        {"refused once, the window rolls back", false, Out::Rollback},
        {"refused until the window rolls back", true, Out::Rollback},
        {"refused until the window commits", true, Out::Commit},
        {"AutoCommit on, Rollback, AutoCommit off, Commit", true, Out::AutoCommitRollbackCommit},
        {"Disconnect", true, Out::Disconnect},
        {"COMMIT in SQL text, then Rollback", true, Out::CommitText},
    };
    use_a_second_connection();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uo_common_dw* a = goods();
        uo_common_dw* third = goods();
        const std::string id = a->GetItemString(2, "p_id").str();
        const std::string before = stored(id);
        const std::string edit = "甲改" + std::to_string(++n);
        a->SetItem(2, "p_name", rt::String(edit));

        bool refuse = true;
        own.set_fault_hook([&refuse, &c](const rt::String& sql, int) {
            if (sql.str() == "RELEASE SAVEPOINT uf_dwsave") return long(SQLITE_FULL);
            if (sql.str() != "ROLLBACK" || !refuse) return 0L;
            refuse = c.refused_until_the_end;
            return long(SQLITE_FULL);
        });
        EXPECT_FALSE(a->uf_dwsave(false).get());
        const Lines shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].find("rolled back"), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find("not stored"), std::string::npos) << shown[0];
        EXPECT_EQ(stored(id), before);

        // Read again: refused until the window ends the transaction, also
        // when the ROLLBACK goes through before the read.
        EXPECT_EQ(third->Retrieve().get(), -1);
        EXPECT_EQ(third->GetItemString(2, "p_name").str(), before);
        EXPECT_EQ(a->Retrieve().get(), -1);
        EXPECT_EQ(a->GetItemString(2, "p_name").str(), edit);
        if (!c.refused_until_the_end) {
            EXPECT_EQ(own.ended_text().str().rfind("the transaction was rolled back: ", 0), 0u) << own.ended_text();
        }
        boxes();

        switch (c.out) {
            case Out::Rollback: EXPECT_EQ(own.Rollback(), 0) << own.SQLErrText(); break;
            case Out::Commit:
                EXPECT_EQ(own.Commit(), -1);
                EXPECT_NE(own.SQLErrText().str().find("could not be kept apart"), std::string::npos)
                    << own.SQLErrText();
                break;
            case Out::AutoCommitRollbackCommit:
                own.AutoCommit = true;
                EXPECT_EQ(own.Rollback(), 0) << own.SQLErrText();
                EXPECT_FALSE(own.InTransaction());
                own.AutoCommit = false;
                EXPECT_EQ(own.Commit(), 0);
                break;
            case Out::Disconnect:
                EXPECT_EQ(own.Disconnect(), -1);
                ASSERT_EQ(file->connect(own), 0);
                break;
            case Out::CommitText:
                EXPECT_EQ(own.ExecuteImmediate("COMMIT"), -1);
                EXPECT_EQ(stored(id), before);
                EXPECT_EQ(own.Rollback(), 0);
                break;
        }
        own.set_fault_hook({});
        EXPECT_EQ(stored(id), before);
        EXPECT_EQ(a->GetItemString(2, "p_name").str(), edit);
        EXPECT_EQ(a->GetItemStatus(2, 0), dw::RowStatus::DataModified);
        EXPECT_TRUE(a->uf_dwsave(true).get());
        EXPECT_EQ(stored(id), edit);
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

// A save into the window's transaction whose statements cannot be kept
// apart (its savepoint cannot be released) rolls the transaction back.
// Until the window ends it, SQL text the window runs stores nothing,
// however it spells a commit: each statement fails with the save's reason,
// the window's commit fails with it, and what a second connection reads is
// what was stored before.  After the window's rollback the save stores.
TEST_F(SaveTransactionTest, NoCommitInSqlTextStoresWhileASaveHasEndedTheTransaction) {
    use_a_second_connection();
    const bool server = db::testdb::on_server();
    bool prepared_transactions = false;
    if (server) {
        rt::String max = "";
        ASSERT_EQ(other.SelectInto("SELECT current_setting('max_prepared_transactions')", {}, {&max}), 0)
            << other.SQLErrText();
        prepared_transactions = max.str() != "0";
    }
    // A prepared transaction's name is seen by the whole server.
    const std::string gid = "partsbin_save_" + std::to_string(::getpid());
    auto prepared = [&] {
        rt::Long n = -1;
        other.SelectInto(rt::String("SELECT count(*) FROM pg_prepared_xacts WHERE gid = '" + gid + "'"), {}, {&n});
        return n.get();
    };
    struct Spelling {
        const char* name;
        bool runs;  // the database reads it as a commit
        std::vector<std::string> statements;  // "?" stands for the row's key
    };
    const std::string update = "UPDATE goods SET p_name = 'later' WHERE p_id = '?'";
    const std::vector<Spelling> spellings = {
        {"COMMIT after a nested comment", server, {update, "/* /* */ */ COMMIT"}},
        {"RELEASE of the savepoint that began the transaction", !server, {"SAVEPOINT s", update, "RELEASE s"}},
        {"PREPARE TRANSACTION, then COMMIT PREPARED", server && prepared_transactions,
         {update, "PREPARE TRANSACTION '" + gid + "'", "COMMIT PREPARED '" + gid + "'"}},
    };
    if (server && !prepared_transactions)
        std::printf("[  NOTE    ] the server has no prepared transactions (max_prepared_transactions = 0): "
                    "PREPARE TRANSACTION not tried\n");
    int n = 0;
    for (const Spelling& spelling : spellings) {
        if (!spelling.runs) continue;
        SCOPED_TRACE(spelling.name);
        uo_common_dw* a = goods();
        const std::string id = a->GetItemString(2, "p_id").str(), other_id = a->GetItemString(3, "p_id").str();
        const std::string before = stored(id), other_before = stored(other_id);
        const std::string edit = "甲改" + std::to_string(++n);
        a->SetItem(2, "p_name", rt::String(edit));
        bool refuse = true;
        own.set_fault_hook([&refuse](const rt::String& sql, int) {
            return sql.str() == "RELEASE SAVEPOINT uf_dwsave" && std::exchange(refuse, false) ? long(SQLITE_FULL)
                                                                                                : 0L;
        });
        EXPECT_FALSE(a->uf_dwsave(false).get());
        own.set_fault_hook({});
        const std::string ended = own.ended_text().str();
        EXPECT_EQ(ended.rfind("the transaction was rolled back: ", 0), 0u) << ended;
        EXPECT_EQ(boxes(), Lines{kFailed + ended});

        for (std::string statement : spelling.statements) {
            if (std::size_t at = statement.find('?'); at != std::string::npos) statement.replace(at, 1, other_id);
            SCOPED_TRACE(statement);
            EXPECT_EQ(own.ExecuteImmediate(rt::String(statement)), -1);
            EXPECT_EQ(own.SQLErrText().str(), ended);
            EXPECT_EQ(stored(other_id), other_before);
        }
        EXPECT_EQ(own.Commit(), -1);
        EXPECT_EQ(own.SQLErrText().str(), ended);
        EXPECT_EQ(stored(other_id), other_before);
        EXPECT_EQ(stored(id), before);
        if (prepared_transactions) {
            EXPECT_EQ(prepared(), 0);
            if (prepared() != 0) {
                // Not left to hold its locks past the test.
                other.AutoCommit = true;
                other.ExecuteImmediate(rt::String("ROLLBACK PREPARED '" + gid + "'"));
                other.AutoCommit = false;
            }
        }

        EXPECT_EQ(own.Rollback(), 0);
        EXPECT_TRUE(a->uf_dwsave(true).get());
        EXPECT_EQ(stored(id), edit);
        EXPECT_EQ(stored(other_id), other_before);
        EXPECT_EQ(boxes(), Lines{});
    }
}

}  // namespace
}  // namespace cdwtest
