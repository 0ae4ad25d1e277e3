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
        const std::string taken = b->GetItemString(4, "p_id").str();  // row 5 once edit_b has inserted a row
        edit_b(*b, new_id, true);
        EXPECT_FALSE(b->uf_dwsave(c.b_commits).get());
        const Lines shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_goods_key(taken))) << shown[0];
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

// The database ends the transaction under a save (a trigger's RAISE(ROLLBACK)
// on SQLite, SQLSTATE 40001 on a server): the save fails with the
// database's reason and rolls the transaction back, so that nothing says it
// stored anything and nothing waits for the window's Rollback.  Both
// controls show every change again; another list retrieves its rows, a
// console statement runs and stores, and the mended saves store at the
// first try.
TEST_F(SaveTransactionTest, WhenTheDatabaseEndsTheTransactionUnderASaveTheSaveRollsItBack) {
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
        EXPECT_EQ(sqlca().ended_text().str(), "");
        EXPECT_EQ(name_of(a_id), before);
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());
        EXPECT_EQ(a->GetItemStatus(3, 0), dw::RowStatus::DataModified);
        EXPECT_EQ(b->GetItemStatus(1, 0), dw::RowStatus::NewModified);

        // The goods list of another window shows its rows; a console
        // statement runs and its COMMIT stores it.
        uo_common_dw* list = open("d_entry");
        EXPECT_EQ(list->Retrieve().get(), goods_count());
        EXPECT_EQ(list->GetItemString(3, "p_name").str(), before);
        const std::string last = list->GetItemString(list->RowCount().get(), "p_id").str();
        ASSERT_EQ(sqlca().ExecuteImmediate(rt::String("UPDATE goods SET p_qty = 7 WHERE p_id = '" + last + "'")), 0)
            << sqlca().SQLErrText();
        ASSERT_EQ(sqlca().Commit(), 0) << sqlca().SQLErrText();
        EXPECT_EQ(boxes(), Lines{});

        // B mended: both save at the first try, one commit stores both.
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
            // The save has rolled the transaction back: nothing of it is
            // left, and nothing waits for the window's Rollback.
            EXPECT_EQ(shown[0].rfind(kFailed + rolled_back, 0), 0u) << shown[0];
            EXPECT_FALSE(sqlca().InTransaction());
            EXPECT_EQ(sqlca().ended_text().str(), "");
            EXPECT_EQ(name_of(a_id), before);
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
// not be released, the database rolled it back under A's save, or it ended
// while B's statement went out), the save that met the end has rolled it
// back: it says why, neither control loses a change (each shows its rows
// changed), nothing is stored, nothing waits for the window's Rollback,
// and the next saves store at the first try, committed by the window or
// by a save that commits.
TEST_F(SaveTransactionTest, AfterATransactionEndedUnderASaveTheNextSavesStore) {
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
        if (c.end == End::WhileBWrites) {
            ASSERT_TRUE(a->uf_dwsave(false).get());
            // The transaction ends just before B's UPDATE runs, which
            // begins another.
            sqlca().set_fault_hook([this](const rt::String& sql, int) {
                if (sql.str().rfind("UPDATE", 0) == 0 && sqlca().ended_text().empty())
                    sqlca().abandon("the server ended the transaction");
                return 0L;
            });
            EXPECT_FALSE(b->uf_dwsave(c.b_commits).get());
            EXPECT_EQ(boxes(), Lines{kFailed + "the server ended the transaction"});
        } else {
            EXPECT_FALSE(a->uf_dwsave(false).get());
            const Lines shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(kFailed + (c.end == End::ReleaseRefused ? rolled_back : "the database rolled back"),
                                     0),
                      0u)
                << shown[0];
        }
        sqlca().set_fault_hook({});
        EXPECT_EQ(sqlca().ended_text().str(), "");
        EXPECT_FALSE(sqlca().InTransaction());
        EXPECT_EQ(name_of(a_id), a_before);
        EXPECT_EQ(name_of(b_id), b_before);
        EXPECT_EQ(name_of(new_id), "");
        EXPECT_TRUE(a->uf_ischanged().get());
        EXPECT_TRUE(b->uf_ischanged().get());
        EXPECT_EQ(a->GetItemStatus(c.end == End::ByTheDatabase ? 8 : 7, 0), dw::RowStatus::DataModified);
        EXPECT_EQ(b->GetItemStatus(8, 0), dw::RowStatus::DataModified);

        // The next saves store at the first try.
        if (c.end == End::ByTheDatabase) a->SetItem(1, "p_name", rt::String("新品"));
        ASSERT_TRUE(a->uf_dwsave(false).get());
        ASSERT_TRUE(b->uf_dwsave(c.b_commits).get());
        if (!c.b_commits) {
            ASSERT_EQ(sqlca().Commit(), 0) << sqlca().SQLErrText();
        }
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

        // Read again: refused while the ROLLBACK is owed; when it goes
        // through before the read, the read shows what is stored.
        if (c.refused_until_the_end) {
            EXPECT_EQ(third->Retrieve().get(), -1);
            EXPECT_EQ(third->GetItemString(2, "p_name").str(), before);
            EXPECT_EQ(a->Retrieve().get(), -1);
        } else {
            EXPECT_GE(third->Retrieve().get(), 20);
            EXPECT_EQ(third->GetItemString(2, "p_name").str(), before);
            EXPECT_EQ(own.ended_text().str().rfind("the transaction was rolled back: ", 0), 0u) << own.ended_text();
        }
        EXPECT_EQ(a->GetItemString(2, "p_name").str(), edit);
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
// What the window runs next (a console's UPDATE, the window's commit) runs
// without a Rollback first and stores only itself: nothing of the save.
// What is stored is read through a second connection.  (While a
// transaction stands ended for another reason, writes and commits are
// refused: platform/db's tests.)
TEST_F(SaveTransactionTest, AfterASaveRolledBackTheConsoleStoresOnlyWhatCameAfter) {
    use_a_second_connection();
    uo_common_dw* a = goods();
    const std::string id = a->GetItemString(2, "p_id").str(), other_id = a->GetItemString(3, "p_id").str();
    const std::string before = stored(id);
    const std::string edit = "甲改";
    a->SetItem(2, "p_name", rt::String(edit));
    bool refuse = true;
    own.set_fault_hook([&refuse](const rt::String& sql, int) {
        return sql.str() == "RELEASE SAVEPOINT uf_dwsave" && std::exchange(refuse, false) ? long(SQLITE_FULL) : 0L;
    });
    EXPECT_FALSE(a->uf_dwsave(false).get());
    own.set_fault_hook({});
    const Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(kFailed + "the transaction was rolled back: ", 0), 0u) << shown[0];
    EXPECT_EQ(own.ended_text().str(), "");

    ASSERT_EQ(own.ExecuteImmediate(rt::String("UPDATE goods SET p_name = 'later' WHERE p_id = '" + other_id + "'")), 0)
        << own.SQLErrText();
    ASSERT_EQ(own.Commit(), 0) << own.SQLErrText();
    EXPECT_EQ(stored(other_id), "later");
    EXPECT_EQ(stored(id), before);
    EXPECT_TRUE(a->uf_ischanged().get());
    EXPECT_TRUE(a->uf_dwsave(true).get());
    EXPECT_EQ(stored(id), edit);
    EXPECT_EQ(boxes(), Lines{});
}

// A window saves into its transaction and commits when the save answered
// true.  The user types a key another row holds: that save fails, naming
// the key, and takes back only its own statements; the window's earlier
// save stays in the transaction, another list retrieves, and the mended
// save stores at the first try.
TEST_F(SaveTransactionTest, ADuplicateKeyFailsOnlyThatSaveAndTheBoxNamesIt) {
    uo_common_dw* a = goods();
    uo_common_dw* list = goods();  // another window's goods list
    uo_common_dw* b = goods();     // the window the user types into
    const std::string a_id = a->GetItemString(2, "p_id").str();
    const std::string b_id = b->GetItemString(4, "p_id").str(), taken = b->GetItemString(5, "p_id").str();
    auto type_into = [&](uo_common_dw& dw, long row, const char* column, const std::string& text) {
        dw.uf_setfocus(row, column);
        dw.SelectText(1, 100);
        user.type(text.c_str());
    };
    a->SetItem(2, "p_name", rt::String("甲改"));
    ASSERT_TRUE(a->uf_dwsave(false).get());
    type_into(*b, 4, "p_id", taken);
    EXPECT_FALSE(b->uf_dwsave(false).get());
    const Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_goods_key(taken))) << shown[0];
    EXPECT_EQ(shown[0].find("savepoint"), std::string::npos) << shown[0];
    EXPECT_TRUE(sqlca().InTransaction());
    EXPECT_EQ(sqlca().ended_text().str(), "");
    EXPECT_TRUE(no_mark_left());
    EXPECT_EQ(name_of(a_id), "甲改");  // the window's earlier save is still pending

    EXPECT_EQ(list->Retrieve().get(), goods_count());
    EXPECT_EQ(list->GetItemString(4, "p_id").str(), b_id);
    EXPECT_EQ(list->GetItemString(2, "p_name").str(), "甲改");
    EXPECT_EQ(boxes(), Lines{});

    type_into(*b, 4, "p_id", "K4");
    ASSERT_TRUE(b->uf_dwsave(false).get());
    ASSERT_EQ(sqlca().Commit(), 0) << sqlca().SQLErrText();
    EXPECT_EQ(name_of(a_id), "甲改");
    EXPECT_FALSE(name_of("K4").empty());
    EXPECT_EQ(name_of(b_id), "");
    EXPECT_FALSE(a->uf_ischanged().get());
    EXPECT_FALSE(b->uf_ischanged().get());
    EXPECT_EQ(boxes(), Lines{});
}

}  // namespace
}  // namespace cdwtest
