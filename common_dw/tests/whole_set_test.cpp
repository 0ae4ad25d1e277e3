// Save, retrieval with a condition, filter, find, restore and the
// text-arrow sort, on the sample database.
#include <algorithm>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

// Adds to the common fixture a goods control retrieved whole, a journal that sqlca() fills with
// the statements it sends, and lookups in the goods table. Tests that attach the journal with
// set_journal detach it again with nullptr.
class WholeSetTest : public CommonDwTest {
protected:
    // Opens d_entry and expects the sample database's 20 goods rows. EXPECT rather than ASSERT
    // lets the caller go on with the pointer even when the count differs.
    uo_common_dw* goods() {
        uo_common_dw* dw = open("d_entry");
        EXPECT_EQ(dw->Retrieve().get(), 20);
        return dw;
    }
    // Hands back the journal as plain strings and empties it, so each call sees only the
    // statements sent since the previous call; tests therefore read it once per phase.
    Lines statements() {
        Lines out;
        for (const rt::String& s : journal_) out.push_back(s.str());
        journal_.clear();
        return out;
    }
    // Matches whole lines only, so "ROLLBACK" is not found in "ROLLBACK TO SAVEPOINT uf_dwsave";
    // the two-control test relies on that difference.
    static bool has(const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
    // Reads through the same connection the controls write on, so it also sees statements not yet
    // committed. The tests take an empty result to mean that no row has that id.
    std::string name_of(const char* id) {
        rt::String v;
        sqlca().SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {rt::String(id)}, {&v});
        return v.str();
    }
    // Filled only while attached to sqlca() through set_journal.
    std::vector<rt::String> journal_;
};

// uf_dwsave() commits its statements, while uf_dwsave(false) writes them and leaves the
// transaction open for the caller to end.
TEST_F(WholeSetTest, SaveCommitsOrNotAsAsked) {
    uo_common_dw* dw = goods();
    const std::string id = dw->GetItemString(1, "p_id").str();
    // Attached after the retrieval, so the journal holds only what the saves send.
    sqlca().set_journal(&journal_);
    dw->SetItem(1, "p_name", rt::String("改过"));
    EXPECT_TRUE(dw->uf_dwsave().get());
    // statements() also empties the journal here, so the check after the second save cannot see
    // this COMMIT.
    EXPECT_TRUE(has(statements(), "COMMIT"));
    EXPECT_EQ(name_of(id.c_str()), "改过");

    dw->SetItem(1, "p_name", rt::String("再改"));
    // Passing false writes the change without committing it; the open transaction is left to the
    // caller.
    EXPECT_TRUE(dw->uf_dwsave(false).get());
    EXPECT_FALSE(has(statements(), "COMMIT"));
    EXPECT_TRUE(sqlca().InTransaction());
    // The rollback takes back only the uncommitted second name, so the committed first one is read
    // again.
    sqlca().Rollback();
    EXPECT_EQ(name_of(id.c_str()), "改过");
    sqlca().set_journal(nullptr);
    // Neither save showed a message box.
    EXPECT_TRUE(boxes().empty());
}

// A failed save shows the database's message under the control's Tag. It rolls back only when it
// was asked to commit; otherwise the transaction is left to its caller.
TEST_F(WholeSetTest, AFailedSaveSaysSoAndRollsBackOnlyWhenItCommits) {
    uo_common_dw* dw = goods();
    // The padded Tag is expected in the box without its blanks, as "订单".
    dw->Tag = " 订单 ";
    sqlca().set_journal(&journal_);
    const std::string taken = dw->GetItemString(1, "p_id").str();
    // Row 2 gets row 1's key, so its UPDATE breaks the primary key.
    dw->SetItem(2, "p_id", rt::String(taken));  // a duplicate key
    EXPECT_FALSE(dw->uf_dwsave(false).get());
    // Without a commit the failure sends no ROLLBACK; the open transaction stays the caller's.
    EXPECT_FALSE(has(statements(), "ROLLBACK"));  // the caller's transaction
    // The box says what the database said: the key.
    Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(failure_box(shown[0], "订单", duplicate_goods_key(taken))) << shown[0];
    // A Tag of blanks alone gives the default title "数据" in the expected box.
    dw->Tag = "  ";
    // The expected box carries this text, followed by a line end, ahead of the database's message.
    dw->is_lasterror = "主键重复";
    // Row 2 still holds the duplicate key, so this committing save fails again, now sending
    // ROLLBACK and ending the transaction.
    EXPECT_FALSE(dw->uf_dwsave().get());
    EXPECT_TRUE(has(statements(), "ROLLBACK"));
    EXPECT_FALSE(sqlca().InTransaction());
    shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_goods_key(taken), "主键重复\n")) << shown[0];
    sqlca().set_journal(nullptr);
}

// Two controls saved into one transaction: the second one's failure keeps
// the first one's saved rows and undoes its own statements, so that, mended,
// it saves whole and one commit stores both.
TEST_F(WholeSetTest, TwoControlsSavedInOneTransactionKeepEveryEdit) {
    // Two controls over the same goods table share sqlca(), so both saves below go into one
    // transaction.
    uo_common_dw* a = goods();
    uo_common_dw* b = goods();
    const std::string a_id = a->GetItemString(5, "p_id").str();
    const std::string taken = b->GetItemString(4, "p_id").str();
    a->SetItem(5, "p_name", rt::String("甲改"));
    ASSERT_TRUE(a->uf_dwsave(false).get());
    // The control still counts as changed after a save that was not committed; it reports
    // unchanged only after the Commit further down.
    EXPECT_TRUE(a->uf_ischanged().get());  // written, not stored before the commit

    // B: a new row (sent first), then a row whose new key is taken.
    b->InsertRow(1);
    // Inserting at row 1 moves every retrieved row down by one. Row 3 is therefore retrieved row
    // 2, and its new key is the one retrieved row 3 (now row 4) holds, so that update is refused.
    b->SetItem(1, "p_id", rt::String("N001"));
    b->SetItem(1, "p_name", rt::String("新品"));
    b->SetItem(3, "p_id", rt::String(taken));
    sqlca().set_journal(&journal_);
    // The failure is undone only back to the savepoint taken for this save; A's pending update
    // survives it.
    EXPECT_FALSE(b->uf_dwsave(false).get());
    const Lines sent = statements();
    EXPECT_FALSE(has(sent, "ROLLBACK"));
    // The exact statement that undoes B's own part while keeping the transaction open.
    EXPECT_TRUE(has(sent, "ROLLBACK TO SAVEPOINT uf_dwsave"));
    const Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_goods_key(taken))) << shown[0];
    EXPECT_TRUE(sqlca().InTransaction());
    // Same connection, so A's uncommitted update is still read.
    EXPECT_EQ(name_of(a_id.c_str()), "甲改");  // A's statement is still pending
    // B's INSERT was sent before the refused update and was taken back with it.
    EXPECT_EQ(name_of("N001"), "");            // B's insert was taken back
    // B keeps its edits, so the next save sends both the insert and the update again.
    EXPECT_TRUE(b->uf_ischanged().get());

    // A key no row holds, so B's second save goes through whole.
    b->SetItem(3, "p_id", rt::String("N002"));
    ASSERT_TRUE(b->uf_dwsave(false).get());
    // One Commit stores both controls' statements; 0 means it succeeded.
    ASSERT_EQ(sqlca().Commit(), 0);
    sqlca().set_journal(nullptr);
    EXPECT_EQ(name_of(a_id.c_str()), "甲改");
    EXPECT_EQ(name_of("N001"), "新品");
    EXPECT_FALSE(name_of("N002").empty());
    rt::Long n;
    sqlca().SelectInto("SELECT count(*) FROM goods", {}, {&n});
    // 20 retrieved rows plus the one insert gives 21; the key change is an update and adds no row.
    EXPECT_EQ(n.get(), 21);
    // After the commit neither control reports pending changes.
    EXPECT_FALSE(a->uf_ischanged().get());
    EXPECT_FALSE(b->uf_ischanged().get());
}

// A text the numeric qty column cannot take stops the save before any UPDATE or COMMIT is sent.
TEST_F(WholeSetTest, ARejectedPendingValueSavesNothing) {
    uo_common_dw* dw = goods();
    dw->ScrollToRow(1);
    dw->SetColumn("p_qty");
    // The text waits in the edit; it has not become the item's value.
    dw->SetText("many");
    sqlca().set_journal(&journal_);
    EXPECT_FALSE(dw->uf_dwsave().get());
    const Lines sent = statements();
    EXPECT_FALSE(has(sent, "COMMIT"));
    // rfind with position 0 tests whether the statement starts with UPDATE.
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("UPDATE", 0) == 0; }));
    // Only the DataWindow's own message on the value, none about saving.
    for (const std::string& b : boxes()) EXPECT_EQ(b.find("存储失败"), std::string::npos) << b;
    sqlca().set_journal(nullptr);
}

// A deferred foreign key lets the INSERT through and makes the COMMIT itself fail; the save then
// rolls back and shows why.
TEST_F(WholeSetTest, AFailedCommitRollsBackAndSaysSo) {
    exec("CREATE TABLE parent (id integer PRIMARY KEY)");
    // DEFERRABLE INITIALLY DEFERRED moves the check on pid from the INSERT to the commit.
    exec("CREATE TABLE child (id integer PRIMARY KEY, pid integer REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    // SQLite checks foreign keys only when asked; a server always does.
    if (!db::testdb::on_server()) {
        ASSERT_EQ(sqlca().ExecuteImmediate("PRAGMA foreign_keys = ON"), 0);
    }
    // The registry returns an empty string when it accepts the syntax.
    ASSERT_EQ(dw::registry().add("d_child", R"SYN(release 9;
datawindow(style=grid )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes update=yes name=id dbname="child.id" )
 column=(type=long update=yes name=pid dbname="child.pid" )
 retrieve="SELECT child.id, child.pid FROM child" update="child" )
column(band=detail id=1 x="0" y="4" height="68" width="200" name=id )
column(band=detail id=2 x="200" y="4" height="68" width="200" name=pid )
)SYN"),
              "");
    uo_common_dw* dw = open("d_child");
    dw->Tag = "明细";
    dw->InsertRow(0);
    dw->SetItem(1, "id", rt::Long(1));
    // No parent row has id 99, so the deferred check refuses the commit.
    dw->SetItem(1, "pid", rt::Long(99));  // no such parent: the commit refuses
    sqlca().set_journal(&journal_);
    EXPECT_FALSE(dw->uf_dwsave().get());
    const Lines sent = statements();
    // COMMIT and ROLLBACK both sent: the commit was tried, refused, and then rolled back.
    EXPECT_TRUE(has(sent, "COMMIT"));
    EXPECT_TRUE(has(sent, "ROLLBACK"));
    // The box says why the database refused the commit.
    const Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // Both databases name the broken constraint, SQLite in capitals and the server in lower case.
    EXPECT_TRUE(failure_box(shown[0], "明细", db::testdb::on_server() ? "foreign key" : "FOREIGN KEY")) << shown[0];
    EXPECT_FALSE(sqlca().InTransaction());
    rt::Long n;
    sqlca().SelectInto("SELECT count(*) FROM child", {}, {&n});
    // The rolled-back INSERT left no child row.
    EXPECT_EQ(n.get(), 0);
    sqlca().set_journal(nullptr);
}

// uf_genselect replaces the statement's own WHERE clause, or adds one before its own GROUP BY or
// ORDER BY, and an empty condition removes it.
TEST_F(WholeSetTest, GenSelectReplacesTheWhereClause) {
    uo_common_dw* dw = open("d_entry");
    // Worked case: in "SELECT a FROM t WHERE x = 1 ORDER BY a", the old clause between the blank
    // after "t" and the blank before ORDER becomes " WHERE y = 2 ". Both blanks stay, hence the
    // doubled spaces in the result.
    struct Case {
        const char* select;
        const char* where;
        const char* result;
    } cases[] = {
        {"SELECT a FROM t WHERE x = 1 ORDER BY a", "y = 2", "SELECT a FROM t  WHERE y = 2  ORDER BY a"},
        {"SELECT a FROM t WHERE x = 1 ORDER BY a", "", "SELECT a FROM t   ORDER BY a"},
        {"SELECT a FROM t ORDER BY a", "y = 2", "SELECT a FROM t WHERE y = 2 ORDER BY a"},
        {"SELECT a FROM t", "x = 1", "SELECT a FROM t WHERE x = 1"},
        {"SELECT a FROM t", "", "SELECT a FROM t"},
        {"SELECT a FROM t WHERE x = 1", "", "SELECT a FROM t "},
        {"select a from t where x = 1 order by a", "y = 2", "select a from t  WHERE y = 2  order by a"},
        {"SELECT a FROM t WHERE x = 1 GROUP BY a ORDER BY a", "y = 2", "SELECT a FROM t  WHERE y = 2  GROUP BY a ORDER BY a"},
        // Whole words of the statement itself only.
        {"SELECT a FROM orders WHERE x = 1", "y = 2", "SELECT a FROM orders  WHERE y = 2"},
        {"SELECT whereabouts, t.order FROM t", "y = 2", "SELECT whereabouts, t.order FROM t WHERE y = 2"},
        {"SELECT a FROM t WHERE b = 'ORDER' AND c IN (SELECT c FROM u WHERE d = 1 ORDER BY c)", "y = 2",
         "SELECT a FROM t  WHERE y = 2"},
        {"SELECT ~\"order~\".a FROM ~\"order~\" WHERE x = 1", "y = 2", "SELECT ~\"order~\".a FROM ~\"order~\"  WHERE y = 2"},
        {"SELECT [group] FROM t ORDER BY 1", "y = 2", "SELECT [group] FROM t WHERE y = 2 ORDER BY 1"},
        {"SELECT a FROM t -- where\n", "y = 2", "SELECT a FROM t -- where\n WHERE y = 2"},
        {"SELECT 名称 FROM 订单 WHERE 数量 > 1 ORDER BY 名称", "y = 2", "SELECT 名称 FROM 订单  WHERE y = 2  ORDER BY 名称"},
        // A character before GROUP or ORDER that is no blank stays where it was.
        {"SELECT a FROM t WHERE x IN (1, 2)ORDER BY a", "y = 2", "SELECT a FROM t  WHERE y = 2 ORDER BY a"},
        {"SELECT a FROM (SELECT a FROM t)ORDER BY a", "y = 2", "SELECT a FROM (SELECT a FROM t) WHERE y = 2 ORDER BY a"},
        {"SELECT a FROM t WHERE x = (1)\nGROUP BY a", "", "SELECT a FROM t  \nGROUP BY a"},
        // The clause begins after a comment that ends before GROUP or ORDER,
        // whatever line end closes it; a second call replaces the condition.
        {"SELECT p_id FROM goods -- every item\nORDER BY p_id", "p_id = 'x'",
         "SELECT p_id FROM goods -- every item\n WHERE p_id = 'x' ORDER BY p_id"},
        {"SELECT p_id FROM goods -- every item\r\nORDER BY p_id", "p_id = 'x'",
         "SELECT p_id FROM goods -- every item\r\n WHERE p_id = 'x' ORDER BY p_id"},
        {"SELECT p_id FROM goods -- every item\n WHERE p_id = 'x' ORDER BY p_id", "p_id = 'y'",
         "SELECT p_id FROM goods -- every item\n  WHERE p_id = 'y'  ORDER BY p_id"},
        {"SELECT a FROM t --c\nGROUP BY a", "b = 1", "SELECT a FROM t --c\n WHERE b = 1 GROUP BY a"},
        {"SELECT a FROM t --c\nORDER BY a", "", "SELECT a FROM t --c\n ORDER BY a"},
        {"SELECT a FROM t --c\n\nORDER BY a", "y = 2", "SELECT a FROM t --c\n WHERE y = 2\nORDER BY a"},
        {"SELECT a FROM t WHERE x = 1 --c\nORDER BY a", "y = 2", "SELECT a FROM t  WHERE y = 2 ORDER BY a"},
        {"SELECT a FROM t /* c */\nORDER BY a", "y = 2", "SELECT a FROM t /* c */ WHERE y = 2\nORDER BY a"},
        {"SELECT '--' AS a FROM t\nORDER BY a", "y = 2", "SELECT '--' AS a FROM t WHERE y = 2\nORDER BY a"},
    };
    // The streamed select and where name the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(dw->uf_genselect(c.select, c.where).str(), c.result) << c.select << " + " << c.where;
    // A null condition is taken as no condition.
    EXPECT_EQ(dw->uf_genselect("SELECT a FROM t", rt::String::null()).str(), "SELECT a FROM t");
    // A null statement gives a null result rather than an empty text.
    EXPECT_TRUE(dw->uf_genselect(rt::String::null(), "x = 1").is_null());
    // Refused: a compound SELECT (GROUP BY before a UNION repeated text),
    // one that ends inside a comment.
    for (const char* select : {"SELECT a FROM t GROUP BY a UNION SELECT a FROM u WHERE y = 1",
                               "SELECT a FROM t WHERE x = 1 UNION SELECT a FROM u ORDER BY a",
                               "SELECT a FROM t INTERSECT SELECT a FROM u", "SELECT a FROM t EXCEPT SELECT a FROM u",
                               "SELECT a FROM t -- all goods", "SELECT a FROM t /* all goods"})
        for (const char* where : {"y = 2", ""})
            EXPECT_TRUE(dw->uf_genselect(select, where).is_null()) << select << " + " << where;
}

// The new WHERE never goes where the database reads a comment: comments are
// read as the connection's server reads them (SQLite's /* */ do not nest,
// PostgreSQL's do), and where the server is not known and its readings
// part, nothing is made.
TEST_F(WholeSetTest, GenSelectReadsCommentsAsTheServerDoes) {
    uo_common_dw* dw = open("d_entry");
    const char* const nested = "SELECT a FROM t /* /* */ ORDER BY a */";
    // The test expects nesting comments from every connection that is not SQLite.
    const bool nests = sqlca().dbms_name() != "SQLite";
    EXPECT_EQ(dw->uf_genselect(nested, "y = 2").str(), nests ? "SELECT a FROM t /* /* */ ORDER BY a */ WHERE y = 2"
                                                              : "SELECT a FROM t /* /* */ WHERE y = 2 ORDER BY a */");
    // A transaction never connected gives no server name, so both readings of the comment are
    // possible.
    db::Transaction unconnected;
    dw->SetTransObject(unconnected);
    // The two readings put the WHERE in different places, so nothing is made.
    EXPECT_TRUE(dw->uf_genselect(nested, "y = 2").is_null());
    // Removing a WHERE also gives different texts under the two readings, so nothing is made
    // either.
    EXPECT_TRUE(dw->uf_genselect("SELECT a FROM t WHERE x = 1 /* /* */ ORDER BY a */", "").is_null());
    EXPECT_EQ(dw->uf_genselect(nested, "").str(), nested);  // nothing goes in: every reading leaves it as it is
    // A comment read alike by both readings still works while unconnected.
    EXPECT_EQ(dw->uf_genselect("SELECT a FROM t /* c */ ORDER BY a", "y = 2").str(),
              "SELECT a FROM t /* c */ WHERE y = 2 ORDER BY a");
    // Back to the connected transaction for what follows.
    dw->SetTransObject(sqlca());
}

// A compound SELECT cannot take the condition: the retrieval shows why, returns -1 and changes
// nothing.
TEST_F(WholeSetTest, RetrieveRefusesACompoundSelect) {
    uo_common_dw* dw = goods();
    const std::string select =
        "SELECT goods.p_id, goods.p_name, goods.p_qty, goods.p_price, goods.indate, goods.updated FROM goods "
        "WHERE goods.p_qty < 0 UNION SELECT goods.p_id, goods.p_name, goods.p_qty, goods.p_price, goods.indate, "
        "goods.updated FROM goods WHERE goods.p_id = 'G000001'";
    ASSERT_EQ(dw->Modify(rt::String("DataWindow.Table.Select=\"" + select + "\"")).str(), "");
    boxes();
    // Clears the log so requests() shows only what this retrieval asks of the control.
    dw->core().clear_log();
    EXPECT_EQ(dw->uf_retrieve("goods.p_id = 'G000002'").get(), -1);
    EXPECT_EQ(boxes(), Lines{"错误:|不能设置检索语句: 条件不能并入复合查询或以注释结尾的语句\n\n" + select});
    // No Modify was sent, so the stored SELECT and the 20 retrieved rows stay as they were.
    EXPECT_TRUE(only(requests(*dw), "Modify").empty());
    EXPECT_EQ(dw->RowCount().get(), 20);
    EXPECT_EQ(dw->Describe("DataWindow.Table.Select").str(), select);
}

TEST_F(WholeSetTest, RetrieveWithACondition) {
    uo_common_dw* dw = goods();
    const std::string select = dw->Describe("DataWindow.Table.Select").str();
    // The SELECT up to its ORDER BY, against which the new statement is compared.
    const std::string head = select.substr(0, select.find(" ORDER BY"));

    dw->core().clear_log();
    dw->uf_retrieve("p_name = \"x\"");
    const Lines mods = only(requests(*dw), "Modify");
    ASSERT_FALSE(mods.empty());
    // The condition's double quotes are escaped with ~ inside the quoted Modify value, and the
    // WHERE goes before the ORDER BY.
    EXPECT_EQ(mods[0], "DataWindow.Table.Select=\"" + head + " WHERE p_name = ~\"x~\" ORDER BY goods.p_id\"");
    // A server reads "x" as a column name and refuses the SELECT (shown).
    if (db::testdb::on_server()) boxes();

    // The return value and il_rowcount both give the retrieved count, here 0.
    EXPECT_EQ(dw->uf_retrieve("goods.p_qty < 0").get(), 0);
    EXPECT_EQ(dw->il_rowcount.get(), 0);
    EXPECT_EQ(dw->uf_retrieve("goods.p_id = 'G000003'").get(), 1);
    // The new condition replaced the previous one instead of being added to it.
    EXPECT_EQ(dw->Describe("DataWindow.Table.Select").str().find("p_qty <"), std::string::npos);  // replaced
    EXPECT_EQ(dw->uf_retrieve("").get(), 20);
    // An empty condition takes the WHERE out again.
    EXPECT_EQ(dw->Describe("DataWindow.Table.Select").str().find("WHERE"), std::string::npos);

    // Without redraw calls of its own; the retrieval events still switch it.
    dw->core().clear_log();
    // With false the control makes no redraw calls of its own; the false/true pair comes from the
    // retrieval events.
    EXPECT_EQ(dw->uf_retrieve("", false).get(), 20);
    EXPECT_EQ(only(requests(*dw), "SetRedraw"), (Lines{"false", "true"}));
    EXPECT_TRUE(dw->redraw());
    dw->core().clear_log();
    dw->uf_retrieve("");
    // By default the control's own false/true pair encloses the events' pair.
    EXPECT_EQ(only(requests(*dw), "SetRedraw"), (Lines{"false", "false", "true", "true"}));
    EXPECT_TRUE(boxes().empty());
}

// An object that reads the goods up to a retrieval argument, retrieved
// with G000005: a condition of the window's that names the argument is
// retrieved with that value again, never with a null.
TEST_F(WholeSetTest, RetrieveWithAConditionKeepsTheLastRetrievalArgument) {
    // kEntry's goods syntax gets a WHERE on a retrieval argument and that argument's declaration.
    std::string syntax = kEntry;
    const std::string order = " ORDER BY goods.p_id\"";
    ASSERT_NE(syntax.find(order), std::string::npos);
    // Worked: "... FROM goods ORDER BY goods.p_id\"" becomes "... FROM goods WHERE goods.p_id <=
    // :alast ORDER BY goods.p_id\" arguments=((\"alast\", string))".
    syntax.replace(syntax.find(order), order.size(), " WHERE goods.p_id <= :alast" + order + " arguments=((\"alast\", string))");
    ASSERT_EQ(dw::registry().add("d_upto", syntax), "");
    uo_common_dw* dw = open("d_upto");
    // G000001 up to G000005 gives 5 rows.
    ASSERT_EQ(dw->Retrieve({rt::String("G000005")}).get(), 5);
    // The new WHERE still names :alast and is retrieved again with G000005; above G000002 that
    // leaves 3 rows.
    EXPECT_EQ(dw->uf_retrieve("goods.p_id <= :alast AND goods.p_id > 'G000002'").get(), 3);
    EXPECT_EQ(column(*dw, "p_id"), "G000003 G000004 G000005");
    EXPECT_TRUE(boxes().empty());
}

// A line comment before ORDER BY, its line ended by CR LF: each condition
// finds its one row, the second in place of the first.
TEST_F(WholeSetTest, RetrieveWithAConditionAfterALineComment) {
    uo_common_dw* dw = goods();
    const std::string select = dw->Describe("DataWindow.Table.Select").str();
    // The SELECT's own ORDER BY now follows a line comment ended by CR LF.
    const std::string commented =
        select.substr(0, select.find(" ORDER BY")) + " -- every item\r\nORDER BY goods.p_id";
    ASSERT_EQ(dw->Modify(rt::String("DataWindow.Table.Select=\"" + commented + "\"")).str(), "");
    // The second id finds its row only if its condition replaced the first one.
    for (const char* id : {"G000001", "G000002"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dw->uf_retrieve(rt::String(std::string("goods.p_id = '") + id + "'")).get(), 1);
        ASSERT_EQ(dw->RowCount().get(), 1);
        EXPECT_EQ(dw->GetItemString(1, "p_id").str(), id);
    }
    // The empty condition brings back all 20 rows.
    EXPECT_EQ(dw->uf_retrieve("").get(), 20);
    EXPECT_TRUE(boxes().empty());
}

// A SELECT written over several lines (CR LF or LF), with tabs, or with
// comments after SELECT and between its clauses: each condition is set and
// finds its rows, the next replaces it, and none leaves the whole set.
TEST_F(WholeSetTest, RetrieveWithAConditionOfASelectOverSeveralLinesOrWithComments) {
    // The column list each multi-line or commented form of the SELECT shares.
    const std::string list = "goods.p_id, goods.p_name, goods.p_qty, goods.p_price, goods.indate, goods.updated";
    for (const std::string& select : {
             "SELECT\r\n  " + list + "\r\nFROM goods\r\nORDER BY goods.p_id",
             "SELECT\n  " + list + "\nFROM goods\nWHERE goods.p_qty >= 0\nORDER BY goods.p_id",
             "SELECT\t" + list + "\tFROM goods\tORDER\tBY goods.p_id",
             "SELECT -- the list\r\n  " + list + " /* all */ FROM goods -- every item\r\nORDER BY goods.p_id",
             "SELECT/* the list */" + list + "/**/FROM/**/goods/**/WHERE/**/goods.p_qty >= 0/**/ORDER/**/BY/**/goods.p_id",
             "select\r\n  " + list + "\r\nfrom goods\r\nwhere goods.p_qty >= 0\r\norder by goods.p_id",
             "select distinct\n\t" + list + "\n  from goods\n  order by\n\tgoods.p_id",
         }) {
        SCOPED_TRACE(select);
        // A fresh control for each form; closing the window at the end of the loop body starts
        // each case anew.
        uo_common_dw* dw = goods();
        ASSERT_EQ(dw->Modify(rt::String("DataWindow.Table.Select=\"" + select + "\"")).str(), "");
        EXPECT_EQ(dw->uf_retrieve("goods.p_id = 'G000003'").get(), 1);
        ASSERT_EQ(dw->RowCount().get(), 1);
        EXPECT_EQ(dw->GetItemString(1, "p_id").str(), "G000003");
        // G000018, G000019 and G000020 lie above G000017: 3 rows, the first of them G000018.
        EXPECT_EQ(dw->uf_retrieve("goods.p_id > 'G000017'").get(), 3);
        EXPECT_EQ(dw->GetItemString(1, "p_id").str(), "G000018");
        // Each form, its condition removed, returns the whole set of 20 rows.
        EXPECT_EQ(dw->uf_retrieve("").get(), 20);
        EXPECT_TRUE(boxes().empty());
        ui::Close(window.get());
    }
}

// A condition the database refuses shows a box, returns -1, and keeps the rows and the stored
// SELECT.
TEST_F(WholeSetTest, ARefusedSelectIsShownAndNothingIsRetrieved) {
    uo_common_dw* dw = goods();
    const std::string before = dw->Describe("DataWindow.Table.Select").str();
    EXPECT_EQ(dw->uf_retrieve("no_such_column = 1").get(), -1);
    const Lines shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    const std::string expected_head = "错误:|不能设置检索语句: ";
    EXPECT_EQ(shown[0].substr(0, expected_head.size()), expected_head);
    // Builds the refused statement the same way, to compare it with the end of the box.
    const std::string sel = dw->uf_genselect(rt::String(before), "no_such_column = 1").str();
    // The box ends with two line ends and then the refused SELECT.
    EXPECT_EQ(shown[0].substr(shown[0].size() - sel.size() - 2), "\n\n" + sel);
    // The database's message, naming the unknown column, is also in the box.
    EXPECT_NE(shown[0].find("no_such_column"), std::string::npos);
    EXPECT_EQ(dw->RowCount().get(), 20);
    EXPECT_EQ(dw->Describe("DataWindow.Table.Select").str(), before);
}

// uf_filter and uf_find against the goods rows, with the filter's redraw calls read from the log.
TEST_F(WholeSetTest, FilterAndFind) {
    uo_common_dw* dw = goods();
    // uf_count gives the number of matching rows without filtering, the count the filter is
    // expected to leave.
    const long big = dw->uf_count("p_qty > 2500").get();
    dw->core().clear_log();
    EXPECT_EQ(dw->uf_filter("p_qty > 2500").get(), big);
    EXPECT_EQ(dw->il_rowcount.get(), big);
    // The default filter wraps itself in SetRedraw false and true.
    EXPECT_EQ(only(requests(*dw), "SetRedraw"), (Lines{"false", "true"}));
    dw->core().clear_log();
    // An empty filter brings back all 20 rows; false makes no redraw calls.
    EXPECT_EQ(dw->uf_filter("", false).get(), 20);
    EXPECT_TRUE(only(requests(*dw), "SetRedraw").empty());
    dw->ScrollToRow(5);
    const std::string last = dw->GetItemString(20, "p_id").str();
    // uf_find returns the number of the row it found, here the last one.
    EXPECT_EQ(dw->uf_find(rt::String("p_id = '" + last + "'")).get(), 20);
    // 0 means no row matched; a negative result means the expression was refused.
    EXPECT_EQ(dw->uf_find("p_qty < 0").get(), 0);
    EXPECT_LT(dw->uf_find("no_such = 1").get(), 0);
    // Finding does not move the current row from 5.
    EXPECT_EQ(dw->GetRow().get(), 5);
}

// uf_rollbackdata puts back every changed item of row 3 as it was retrieved, for a string, long,
// decimal, date and datetime column alike.
TEST_F(WholeSetTest, RollbackPutsEveryItemBackInItsType) {
    uo_common_dw* dw = goods();
    dw->ScrollToRow(3);
    const Lines before = {dw->GetItemString(3, "p_name").str(), dw->GetItemString(3, "p_qty").str(),
                          dw->GetItemString(3, "p_price").str(), dw->GetItemString(3, "indate").str(),
                          dw->GetItemString(3, "updated").str()};
    dw->SetItem(3, "p_name", rt::String("x"));
    dw->SetItem(3, "p_qty", rt::Long(123456));
    dw->SetItem(3, "p_price", rt::Decimal::from_parts(1, 2));
    dw->SetItem(3, "indate", rt::Date(2000, 1, 1));
    dw->SetItem(3, "updated", rt::DateTime(rt::Date(2000, 1, 1), rt::Time(1, 2, 3)));
    dw->uf_rollbackdata();
    const Lines after = {dw->GetItemString(3, "p_name").str(), dw->GetItemString(3, "p_qty").str(),
                         dw->GetItemString(3, "p_price").str(), dw->GetItemString(3, "indate").str(),
                         dw->GetItemString(3, "updated").str()};
    EXPECT_EQ(after, before);
    // Afterwards no column of the row counts as changed.
    for (const char* c : {"p_name", "p_qty", "p_price", "indate", "updated"}) EXPECT_FALSE(dw->uf_ischanged(3, c).get()) << c;
}

// uf_sortdw sorts on the column of a header text and marks that text with an arrow, which turns
// over on a second call.
TEST_F(WholeSetTest, TheTextArrowSort) {
    uo_common_dw* dw = goods();
    // Narrower than the columns, so the grid has room to scroll sideways.
    dw->Resize(600, dw->Height());  // narrower than the columns: room to scroll
    dw->Modify("DataWindow.HorizontalScrollPosition=120");
    ASSERT_EQ(dw->Describe("DataWindow.HorizontalScrollPosition").str(), "120");
    // The padded name is taken as p_qty_t.
    dw->uf_sortdw(" p_qty_t ");
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "数量 ↑");
    // Sorting keeps the horizontal scroll position.
    EXPECT_EQ(dw->Describe("DataWindow.HorizontalScrollPosition").str(), "120");
    auto qty = [&](long r) { return dw->GetItemNumber(r, "p_qty").get(); };
    // Ascending: the first row's quantity is at most the last row's.
    EXPECT_LE(qty(1), qty(20));
    dw->uf_sortdw("p_qty_t");
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "数量 ↓");
    EXPECT_GE(qty(1), qty(20));
    dw->uf_sortdw("p_name_t");
    // Sorting on another header takes the arrow off the previous one.
    EXPECT_EQ(dw->Describe("p_qty_t.text").str(), "数量");
    EXPECT_EQ(dw->Describe("p_name_t.text").str(), "品名 ↑");
    // Not a header text: nothing.
    dw->core().clear_log();
    // A column name is not a header text, and an unknown name is none either; neither sends a
    // Modify.
    dw->uf_sortdw("p_name");
    dw->uf_sortdw("no_such_t");
    EXPECT_TRUE(only(requests(*dw), "Modify").empty());
}

}  // namespace
}  // namespace cdwtest
