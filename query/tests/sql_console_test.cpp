// The SQL console on a database file (or a server) with the table T(A int), driven
// by the scripted user: type, select, Execute.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/desktop.h"
#include "platform/ui/paint.h"
#include "query/tests/fixture.h"
#include "query/w_sql.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using query::w_sql;

// Answers every message box with OK after running a check while it is up.
class WatchingDialogs : public ui::DialogService {
public:
    std::function<void()> while_up;
    int message_box(const rt::MessageBoxRequest&) override {
        if (while_up) while_up();
        return 1;
    }
    int file_save_name(ui::FileDialogRequest&) override { return 0; }
    int print_setup() override { return -1; }
    ui::MenuItem* pop_menu(ui::Menu&, int, int) override { return nullptr; }
};

// Why a database of its own kind is not there to test on ("" when it is,
// and always for the run's own database).
std::string missing(db::testdb::Scratch::Server server) {
    switch (server) {
        case db::testdb::Scratch::Server::Backslash: return db::testdb::backslash_server_missing();
        case db::testdb::Scratch::Server::Generic: return db::testdb::generic_server_missing();
        default: return std::string();
    }
}

class SqlConsoleTest : public QueryTest {
protected:
    using Scratch = db::testdb::Scratch;
    explicit SqlConsoleTest(Scratch::Server server = Scratch::Server::Default)
        : database{Scratch::Kind::File, "console", server} {
        if (!missing(server).empty()) return;
        EXPECT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText() << database.error();
        EXPECT_EQ(sqlca.ExecuteImmediate("CREATE TABLE T(A int)"), 0);
        EXPECT_EQ(sqlca.Commit(), 0);
        host_->sqlca = &sqlca;
        EXPECT_EQ(ui::Open(query::w_sql_var), rt::Integer(1));
        w = query::w_sql_var.get();
        user.journal().clear();
    }
    ~SqlConsoleTest() override {
        for (ui::Window* win : user.screen().windows()) ui::Close(win);
        host_->sqlca = nullptr;
        sqlca.Disconnect();
    }

    // Types `text` into the editor (replacing what it holds), selects the
    // bytes [from, from + length) (the whole text by default) and presses
    // Execute.
    void run(const rt::String& text, int from = 1, int length = -1) {
        user.click(*w->mle_1);
        // Everything selected from the keyboard and deleted, the text typed.
        user.press(36, rt::kCtrlFlag);
        user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
        user.press(46);
        user.type(text);
        if (length < 0) {
            user.press(36, rt::kCtrlFlag);
            user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
        } else {
            w->mle_1->SelectText(from, length);  // as a mouse drag would
        }
        user.click(*w->cb_execute);
    }
    // Puts `text` into the editor as the application would, as it stands
    // (typed text arrives in capitals), selects it all and presses Execute.
    void run_as_it_stands(const rt::String& text) {
        w->mle_1->set_text(text);
        w->mle_1->SelectText(1, static_cast<int>(text.str().size()));
        user.click(*w->cb_execute);
    }
    // Rows of T as another connection sees them.
    long committed_rows() {
        db::Transaction other;
        if (database.connect(other) != 0) return -1;
        rt::Long n;
        other.SelectInto("SELECT count(*) FROM T", {}, {&n});
        other.Disconnect();
        return n.is_null() ? -1 : n.get();
    }
    // Layout units of the editor at the character boundary after `head`
    // on its line `line` (0 the first), half a line down.
    std::pair<int, int> point_in_editor(int line, const std::string& head) {
        const gfx::FontSpec f = w->mle_1->text_font();
        const int lh = gfx::line_height(f);
        const int x = 4 + (head.empty() ? 0 : gfx::measure_text(rt::gbk_to_utf8(head), f).width);
        return {rt::px_to_lu_x(x) + 1, rt::px_to_lu_y(3 + line * lh + lh / 2)};
    }
    // Empties the editor from the keyboard and types `text`.
    void type_anew(const rt::String& text) {
        user.click(*w->mle_1);
        user.press(36, rt::kCtrlFlag);
        user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
        user.press(46);
        user.type(text);
    }
    std::vector<std::string> take_boxes() {
        auto b = boxes();
        user.journal().clear();
        return b;
    }

    // Texts whose second statement hides behind a backslash: read one way,
    // '\'' or "\" or a text continued on the next line ends where another
    // reading does not, and the statement seems to end elsewhere.  Each is
    // run in the console: T keeps its row, and nothing is reported as run
    // or retrieved.
    void hidden_statements_never_run() {
        ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
        for (const char* typed : {
                 "UPDATE T AS \"\\\" SET A=LENGTH('\\'') ; DROP TABLE T; --' \"",
                 "SELECT 1 AS \"\\\", '\\'' ; DROP TABLE T; --' \"",
                 "SELECT E'A'\r\n'\\'' ; DROP TABLE T; --'",
                 "UPDATE T SET A=LENGTH(E'A' -- X\r\n  '\\'') ; DROP TABLE T; --'",
             }) {
            run(typed);
            const Lines b = take_boxes();
            ASSERT_EQ(b.size(), 1u) << typed;
            // An error box: nothing reported as changed or retrieved.
            EXPECT_TRUE(b[0].rfind("错误信息|", 0) == 0 || b[0].rfind("系统错误信息|", 0) == 0) << typed << "\n"
                                                                                                  << b[0];
            EXPECT_FALSE(sqlca.InTransaction()) << typed;
            rt::Long a;
            EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0) << typed << sqlca.SQLErrText();
            EXPECT_EQ(a, rt::Long(7)) << typed;
        }
        EXPECT_EQ(committed_rows(), 1);
    }

    // A text typed and run, and the box its kind of statement fails with.
    struct Refusal {
        const char* typed;
        const char* box;
    };
    // Runs each text in the console: the transaction refuses it as more
    // than one statement (the server would refuse it in words of its own),
    // in the box for its kind; nothing is left pending and T keeps its one
    // row 7.
    void refused_as_more_than_one_statement(std::initializer_list<Refusal> refusals) {
        for (const Refusal& c : refusals) {
            run(c.typed);
            const Lines b = take_boxes();
            ASSERT_EQ(b.size(), 1u) << c.typed;
            EXPECT_EQ(b[0].rfind(c.box, 0), 0u) << c.typed << "\n" << b[0];
            EXPECT_NE(b[0].find("only one SQL statement can be run at a time"), std::string::npos) << c.typed << "\n"
                                                                                                    << b[0];
            EXPECT_FALSE(sqlca.InTransaction()) << c.typed;
            rt::Long a;
            EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0) << c.typed << sqlca.SQLErrText();
            EXPECT_EQ(a, rt::Long(7)) << c.typed;
        }
        EXPECT_EQ(committed_rows(), 1);
    }

    db::testdb::Scratch database;
    db::Transaction sqlca;
    w_sql* w = nullptr;
};

// The console on a database of its own kind: skipped where it is not there,
// failed instead under CI (where scripts/setup and scripts/test-server
// provide it).
template <db::testdb::Scratch::Server kServer>
class SqlConsoleOn : public SqlConsoleTest {
protected:
    SqlConsoleOn() : SqlConsoleTest(kServer) {}
    void SetUp() override {
        if (const std::string why = missing(kServer); !why.empty()) {
            const bool required = kServer == Scratch::Server::Backslash ? db::testdb::backslash_server_required()
                                                                        : db::testdb::generic_server_required();
            if (required) FAIL() << why;
            GTEST_SKIP() << why;
        }
    }
};
// A server that reads a backslash inside '...' as an escape.
using SqlConsoleOnBackslashesTest = SqlConsoleOn<db::testdb::Scratch::Server::Backslash>;
// A server whose reading of a backslash is not known (a product the library
// knows no dialect of).
using SqlConsoleOnAGenericServerTest = SqlConsoleOn<db::testdb::Scratch::Server::Generic>;

TEST_F(SqlConsoleTest, WindowAndEditorAsOpened) {
    EXPECT_EQ(w->Title.str(), "数据查询分析器");
    Lines names;
    for (ui::Control* c : w->controls()) names.push_back(c->name().str());
    EXPECT_EQ(names, (Lines{"cb_undo", "mle_1", "cb_execute", "cb_close", "dw_1"}));
    EXPECT_EQ(w->mle_1->Text.str(), "输入验证信息，然后选中执行，即可进行查询操作。");
    EXPECT_EQ(w->mle_1->textcase, ui::TextCase::Upper);
    EXPECT_EQ(w->dw_1->DataObject().str(), "");
    EXPECT_FALSE(w->ib_onoff);
    user.click(*w->cb_close);
    EXPECT_FALSE(query::w_sql_var);
}

TEST_F(SqlConsoleTest, RefusedSelections) {
    struct Case {
        const char* typed;
        const char* box;
    } cases[] = {
        {"", "系统提示|选中要执行的完整语句，然后再点执行！"},
        {"SELECT", "系统提示|选中要执行的完整语句，然后再点执行！"},
        {"   SELECT   ", "系统提示|选中要执行的完整语句，然后再点执行！"},
        {"\nSELECT * FROM T", "系统提示|非法 SQL 语句或被禁止的操作！"},
        {"\tSELECT * FROM T", "系统提示|非法 SQL 语句或被禁止的操作！"},
        {"(SELECT * FROM T)", "系统提示|非法 SQL 语句或被禁止的操作！"},
        {"DROP TABLE T", "系统提示|非法 SQL 语句或被禁止的操作！"},
        {"CREATE TABLE U(B int)", "系统提示|非法 SQL 语句或被禁止的操作！"},
        {"WITH X AS (SELECT 1) SELECT * FROM X", "系统提示|非法 SQL 语句或被禁止的操作！"},
    };
    for (const Case& c : cases) {
        run(c.typed);
        EXPECT_EQ(take_boxes(), (Lines{c.box})) << c.typed;
        // A refusal puts the focus back into the editor; the length test
        // stops before that.
        EXPECT_EQ(w->mle_1->has_focus(), rt::String(c.box).str().find("完整语句") == std::string::npos) << c.typed;
    }
    EXPECT_TRUE(w->ib_onoff);  // set by the ones that passed the length test
    // Text the application put there in lower case is compared as it stands.
    w->mle_1->set_text("select * from t");
    w->mle_1->SelectText(1, 15);
    user.click(*w->cb_execute);
    EXPECT_EQ(take_boxes(), (Lines{"系统提示|非法 SQL 语句或被禁止的操作！"}));
    EXPECT_EQ(committed_rows(), 0);
    EXPECT_EQ(w->dw_1->DataObject().str(), "");
    EXPECT_EQ(sqlca.ExecuteImmediate("SELECT * FROM T"), 0);  // T is still there
}

// Decision: the change is committed before its row count is shown, so the
// count never stands for a change the database did not keep.
TEST_F(SqlConsoleTest, ChangesCommitBeforeTheRowCountShows) {
    WatchingDialogs dialogs;
    long seen_while_up = -2;
    dialogs.while_up = [&] { seen_while_up = committed_rows(); };
    ui::desktop().set_dialog_service(&dialogs);
    run("INSERT INTO T VALUES (1)");
    EXPECT_EQ(ui::desktop().journal_text().str(), "MessageBox|系统信息|本次操作影响的行数为：1行|Information! OK! 1|1\n");
    EXPECT_EQ(seen_while_up, 1);  // committed already
    EXPECT_EQ(committed_rows(), 1);
    ui::desktop().set_dialog_service(nullptr);
    user.journal().clear();

    // Blanks around, one trailing semicolon: it runs.
    run("  DELETE FROM T WHERE A=1;  ");
    EXPECT_EQ(take_boxes(), (Lines{"系统信息|本次操作影响的行数为：1行"}));
    EXPECT_EQ(committed_rows(), 0);
    run("INSERT INTO T VALUES (5)");
    run("INSERT INTO T VALUES (6)\r\n");
    run("UPDATE T SET A = A + 1");
    EXPECT_EQ(take_boxes(), (Lines{"系统信息|本次操作影响的行数为：1行", "系统信息|本次操作影响的行数为：1行",
                                   "系统信息|本次操作影响的行数为：2行"}));
    EXPECT_EQ(committed_rows(), 2);
}

TEST_F(SqlConsoleTest, NoRowAFailureOrMoreThanOneStatementRollsBack) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    // Other work pending on the shared transaction ends with it.
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (8)"), 0);
    run("UPDATE T SET A=2 WHERE A=99");
    EXPECT_EQ(take_boxes(), (Lines{"错误信息|语法错误或数据错误,\n\r错误信息："}));
    EXPECT_FALSE(sqlca.InTransaction());
    EXPECT_EQ(committed_rows(), 1);

    run("UPDATE T SET A=2; DROP TABLE T");
    Lines b = take_boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].rfind("错误信息|语法错误或数据错误,\n\r错误信息：", 0), 0u) << b[0];
    EXPECT_GT(b[0].size(), std::string("错误信息|语法错误或数据错误,\n\r错误信息：").size());
    run("INSERT INTO NOSUCH VALUES (1)");
    EXPECT_EQ(take_boxes()[0].rfind("错误信息|", 0), 0u);
    // Nothing ran: T is there with its one row, unchanged.
    rt::Long a;
    EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0);
    EXPECT_EQ(a, rt::Long(7));
}

// A second statement hidden behind quoting that the server reads otherwise
// than a naive scan (an E'' text's \', brackets, dollar quotes, a CR ending a
// comment) never runs: the console shows its error box and T stays.
TEST_F(SqlConsoleTest, ASecondStatementBehindTheServersQuotingNeverRuns) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    const char* const update = "错误信息|语法错误或数据错误,\n\r错误信息：";
    const char* const select = "系统错误信息|datawindow 语法错误：";
    const char* const two = "only one SQL statement can be run at a time";
    struct Case {
        const char* typed;
        const char* box;
        // On a server, why the transaction refuses it (null: it passes it on,
        // and the server finds an error in it).  A server refuses a prepared
        // text of two statements too, in words of its own, which would hide a
        // text read otherwise than the server reads it.
        const char* refused;
        bool as_it_stands = false;  // put there by the application, not typed in capitals
    } cases[] = {
        {"UPDATE T SET A=LENGTH(E'\\'') ; DROP TABLE T; --'", update, two},
        {"SELECT LENGTH(E'\\'') ; DROP TABLE T; --'", select, two},
        // e'' is an E'' text too.
        {"UPDATE T SET A=LENGTH(e'\\'') ; DROP TABLE T; --'", update, two, true},
        {"SELECT e'\\'' ; DROP TABLE T; --'", select, two, true},
        {"UPDATE T SET A=LENGTH('\\'') ; DROP TABLE T; --'", update, nullptr},
        {"SELECT ARRAY[']'] ; DROP TABLE T; --']", select, two},
        // SQLite reads $$ as a host variable: the grid's own error box.
        {"SELECT $$'$$ ; DROP TABLE T; --'", nullptr, "dollar-quoted text"},
        {"DELETE FROM T WHERE A=0 -- X\r; DROP TABLE T", update, two},
    };
    for (const Case& c : cases) {
        if (c.as_it_stands) run_as_it_stands(c.typed);
        else run(c.typed);
        const Lines b = take_boxes();
        ASSERT_EQ(b.size(), 1u) << c.typed;
        if (c.box || db::testdb::on_server()) {
            EXPECT_EQ(b[0].rfind(c.box ? c.box : select, 0), 0u) << c.typed << "\n" << b[0];
        }
        if (db::testdb::on_server() && c.refused) {
            EXPECT_NE(b[0].find(c.refused), std::string::npos) << c.typed << "\n" << b[0];
        }
        EXPECT_FALSE(sqlca.InTransaction()) << c.typed;
        rt::Long a;
        EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0) << c.typed << sqlca.SQLErrText();
        EXPECT_EQ(a, rt::Long(7)) << c.typed;
    }
    EXPECT_EQ(committed_rows(), 1);
}

TEST_F(SqlConsoleTest, AStatementHiddenBehindABackslashNeverRuns) { hidden_statements_never_run(); }
TEST_F(SqlConsoleOnBackslashesTest, AStatementHiddenBehindABackslashNeverRuns) { hidden_statements_never_run(); }

// Where the server's reading is not known the text is read both ways: one
// that either reading finds a second statement in is refused, and nothing
// runs; one that both take as one statement runs.
TEST_F(SqlConsoleOnAGenericServerTest, EitherReadingOfABackslashFindingASecondStatementRefusesIt) {
    ASSERT_EQ(sqlca.backslash_reading(), db::BackslashReading::Unknown);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    const char* const update = "错误信息|语法错误或数据错误,\n\r错误信息：";
    const char* const select = "系统错误信息|datawindow 语法错误：";
    refused_as_more_than_one_statement({
        // Read plainly, 'A\' ends before the ';'.
        {"SELECT 'A\\'; DROP TABLE T; --'", select},
        {"UPDATE T SET A=LENGTH('A\\'); DROP TABLE T; --'", update},
        // Read with escapes, 'A\'' ends before the ';'.
        {"SELECT 'A\\'' ; DROP TABLE T; --'", select},
        {"DELETE FROM T WHERE 'A\\'' ; DROP TABLE T; --' = ''", update},
    });
    // Both readings take the whole text as one statement (the escaping one
    // reads a text to its end): it runs.
    run("SELECT 'A\\' AS X FROM T");
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 1 行"}));
    EXPECT_EQ(w->dw_1->GetItemString(1, 1).str(), "A\\");
}

// A comment inside a comment: where the server's dialect is not known, a
// text in which either reading (comments nesting or not) finds a second
// statement is refused, and nothing runs; one both take as one statement
// runs.
TEST_F(SqlConsoleOnAGenericServerTest, EitherReadingOfACommentFindingASecondStatementRefusesIt) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    const char* const update = "错误信息|语法错误或数据错误,\n\r错误信息：";
    const char* const select = "系统错误信息|datawindow 语法错误：";
    refused_as_more_than_one_statement({
        // Nesting, the inner "*/" leaves the outer comment open to the
        // second "*/", and the ';' after it ends the statement.
        {"SELECT 1 /* /* */ ' */ ; DROP TABLE T; --'", select},
        {"DELETE FROM T WHERE A=0 /* /* */ -- */ ; DROP TABLE T", update},
        {"DELETE FROM T WHERE A=0; /* /* */ -- */ DROP TABLE T", update},
        // Not nesting, the first "*/" ends the comment before the ';'.
        {"SELECT 1 /* /* */ ; DROP TABLE T; -- */", select},
        {"UPDATE T SET A=8 /* /* */ ; DROP TABLE T; -- */", update},
    });
    // Both readings take the whole text for one statement (this server's
    // own driver would refuse a ';' in a comment).
    run("SELECT A FROM T /* /* */ -- */");
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 1 行"}));
    EXPECT_EQ(w->dw_1->GetItemNumber(1, "A"), rt::Double(7));
    run("UPDATE T SET A=8 /* /* */ -- */");
    EXPECT_EQ(take_boxes(), (Lines{"系统信息|本次操作影响的行数为：1行"}));
    rt::Long a;
    EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0) << sqlca.SQLErrText();
    EXPECT_EQ(a, rt::Long(8));
}

// Decision: a COMMIT the database refuses is rolled back and shown in the
// failure box with the database's text; no row count, nothing left pending.
TEST_F(SqlConsoleTest, ARefusedCommitRollsBackAndShowsNoRowCount) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (7)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    constexpr long kFull = 13;  // the disk is full
    sqlca.set_fault_hook([](const rt::String& sql, int) { return sql == "COMMIT" ? kFull : 0L; });
    run("UPDATE T SET A = 8");
    const std::string why = db::testdb::on_server() ? "injected database error 13" : "database or disk is full";
    EXPECT_EQ(take_boxes(), (Lines{"错误信息|语法错误或数据错误,\n\r错误信息：" + why}));
    EXPECT_FALSE(sqlca.InTransaction());
    sqlca.set_fault_hook({});
    EXPECT_EQ(sqlca.Disconnect(), 0);  // nothing left to land at the disconnect
    rt::Long a;
    ASSERT_EQ(database.connect(sqlca), 0);
    EXPECT_EQ(sqlca.SelectInto("SELECT A FROM T", {}, {&a}), 0);
    EXPECT_EQ(a, rt::Long(7));
    EXPECT_TRUE(w->mle_1->has_focus());
}

TEST_F(SqlConsoleTest, SelectShowsAReadOnlyGrid) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (2)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    run("  SELECT * FROM T  ");
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 2 行"}));
    EXPECT_EQ(w->dw_1->RowCount(), rt::Long(2));
    EXPECT_EQ(w->dw_1->Describe("DataWindow.ReadOnly").str(), "yes");
    // The column as the database names it (a server folds unquoted names to
    // lower case).
    EXPECT_EQ(w->dw_1->Describe("#1.Name").str(), db::testdb::on_server() ? "a" : "A");
    EXPECT_TRUE(w->mle_1->has_focus());
    // The user cannot change the rows; the current row is the highlighted one.
    user.click(*w->dw_1, 100, 76 + 84 + 30);
    user.type("9");
    w->dw_1->AcceptText();
    EXPECT_EQ(w->dw_1->GetItemNumber(2, "A"), rt::Double(2));
    EXPECT_EQ(w->dw_1->GetRow(), rt::Long(2));
    EXPECT_FALSE(w->dw_1->IsSelected(1).get());
    EXPECT_TRUE(w->dw_1->IsSelected(2).get());

    // A SELECT over several lines; no rows: the headers and 0.
    run("SELECT A AS 数量\r\nFROM T WHERE A > 5");
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 0 行"}));
    EXPECT_EQ(w->dw_1->Describe("#1.Name").str(), "数量");

    // A syntax error: the box, the grid as it was.
    run("SELECT FROM WHERE");
    Lines b = take_boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].rfind("系统错误信息|datawindow 语法错误：", 0), 0u) << b[0];
    EXPECT_EQ(w->dw_1->Describe("#1.Name").str(), "数量");
    // More than one statement: refused the same way, nothing runs.
    run("SELECT * FROM T; DROP TABLE T");
    EXPECT_EQ(take_boxes()[0].rfind("系统错误信息|datawindow 语法错误：", 0), 0u);
    EXPECT_EQ(sqlca.ExecuteImmediate("SELECT * FROM T"), 0);
}

// SELECT followed by a line break or a comment, comments between the
// clauses: the grid shows the rows.
TEST_F(SqlConsoleTest, ASelectOverLinesWithCommentsShowsItsRows) {
    for (const char* v : {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)", "INSERT INTO T VALUES (3)"})
        ASSERT_EQ(sqlca.ExecuteImmediate(v), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    for (const char* select : {"SELECT\r\n  A -- THE COUNT\r\nFROM T /* ALL */ WHERE A > 1\r\nORDER BY A",
                               "SELECT/* THE COUNT */A/**/FROM/**/T/**/WHERE/**/A > 1/**/ORDER/**/BY/**/A"}) {
        SCOPED_TRACE(select);
        run(select);
        EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 2 行"}));
        EXPECT_EQ(w->dw_1->RowCount(), rt::Long(2));
    }
}

TEST_F(SqlConsoleTest, AFailedRetrievalShowsNoRowCount) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    // Prepares, then fails while the rows are read.
    run("SELECT abs(-9223372036854775807 - 1) FROM T");
    for (const std::string& b : take_boxes()) EXPECT_EQ(b.find("满足条件的记录共"), std::string::npos) << b;
}

TEST_F(SqlConsoleTest, TypedTextArrivesInCapitals) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    run("select 'ab', '乤' from t");
    // ASCII letters are upper-cased, never the trail byte of a character.
    EXPECT_EQ(w->mle_1->Text.str(), "SELECT 'AB', '乤' FROM T");
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 1 行"}));
    EXPECT_EQ(w->dw_1->GetItemString(1, 1).str(), "AB");
    EXPECT_EQ(w->dw_1->GetItemString(1, 2).str(), "乤");
    // Undo takes back the editor's last change.
    user.click(*w->mle_1);
    user.press(35);
    user.type("x");
    EXPECT_EQ(w->mle_1->Text.str(), "SELECT 'AB', '乤' FROM TX");
    user.click(*w->cb_undo);
    EXPECT_EQ(w->mle_1->Text.str(), "SELECT 'AB', '乤' FROM T");
    // Only the selection runs.
    run("DELETE FROM T\r\nSELECT * FROM T", 16, 15);
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 1 行"}));
}

// The editor's keys as in Windows' edit: 撤消 and Ctrl+Z take back the whole
// run of typing and pasting (a paste arrives in capitals too); Tab types a
// tab, Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back.
TEST_F(SqlConsoleTest, TheEditorUndoesARunAndCtrlTabLeavesIt) {
    ui::MultiLineEdit& m = *w->mle_1;
    user.click(m);
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    user.press(46);
    user.type("select *");
    ui::clipboard().set_text(" from t\r\nwhere a = '乤'");
    user.press('V', rt::kCtrlFlag);
    user.press(9);
    user.type("-- all");
    EXPECT_EQ(m.Text.str(), "SELECT * FROM T\r\nWHERE A = '乤'\t-- ALL");
    user.click(*w->cb_undo);
    EXPECT_EQ(m.Text.str(), "");
    user.click(*w->cb_undo);
    EXPECT_EQ(m.Text.str(), "SELECT * FROM T\r\nWHERE A = '乤'\t-- ALL");
    user.click(m);
    user.press(35, rt::kCtrlFlag);
    user.type(" x");
    user.press('Z', rt::kCtrlFlag);
    EXPECT_EQ(m.Text.str(), "SELECT * FROM T\r\nWHERE A = '乤'\t-- ALL");
    m.SelectText(1, 8);
    user.press('C', rt::kCtrlFlag);
    EXPECT_EQ(ui::clipboard().text(), "SELECT *");
    user.press(9, rt::kCtrlFlag);
    EXPECT_EQ(w->GetFocus(), w->cb_close);
    w->mle_1->SetFocus();
    user.press(9, rt::kCtrlFlag | rt::kShiftFlag);
    EXPECT_EQ(w->GetFocus(), w->dw_1);
    EXPECT_EQ(m.Text.str(), "SELECT * FROM T\r\nWHERE A = '乤'\t-- ALL");
}

// Answers the popup menus as the scripted user does, taking a picture of
// the screen while each is up.
class MenuPictures : public ui::HeadlessDialogs {
public:
    explicit MenuPictures(std::string name)
        : ui::HeadlessDialogs(ui::desktop().answers()), name_(std::move(name)) {
        previous_ = ui::desktop().set_dialog_service(this);
    }
    ~MenuPictures() override { ui::desktop().set_dialog_service(previous_); }
    MenuPictures(const MenuPictures&) = delete;
    MenuPictures& operator=(const MenuPictures&) = delete;
    int taken = 0;
    ui::MenuItem* pop_menu(ui::Menu& m, int x, int y) override {
        const std::string file = ::testing::TempDir() + name_ + "_" + std::to_string(++taken) + ".png";
        EXPECT_TRUE(ui::write_png(ui::render_screen(), rt::String::from_utf8(file)));
        return ui::HeadlessDialogs::pop_menu(m, x, y);
    }

private:
    std::string name_;
    ui::DialogService* previous_ = nullptr;
};

// The editor's edit menu: 全选 selects the hint, a statement copied from
// elsewhere is pasted over it by the mouse (in capitals, as typed text
// arrives), the menu's 撤消 takes the paste back and Ctrl+Z puts it back;
// 全选 again, and Execute runs it.
TEST_F(SqlConsoleTest, TheEditorsMenuSelectsPastesAndTakesBack) {
    ui::MultiLineEdit& m = *w->mle_1;
    const std::string hint = m.Text.str();
    MenuPictures pictures("console_menu");
    ui::clipboard().set_text("insert into t values (7)");
    auto from_menu = [&](const char* item) {
        user.choose_menu_item(item);
        user.right_click(m, 600, 150);
    };
    from_menu("全选(&A)");
    EXPECT_EQ(m.SelectedText().str(), hint);
    from_menu("粘贴(&P)");
    EXPECT_EQ(m.Text.str(), "INSERT INTO T VALUES (7)");
    from_menu("撤消(&U)");
    EXPECT_EQ(m.Text.str(), hint);
    user.press('Z', rt::kCtrlFlag);
    EXPECT_EQ(m.Text.str(), "INSERT INTO T VALUES (7)");
    from_menu("全选(&A)");
    user.click(*w->cb_execute);
    EXPECT_EQ(take_boxes(), (Lines{"系统信息|本次操作影响的行数为：1行"}));
    EXPECT_EQ(committed_rows(), 1);
    EXPECT_EQ(pictures.taken, 4);
}

TEST_F(SqlConsoleTest, ResizeLaysOutEditorAndGrid) {
    host_->gi_broderwidth = 10;
    int frame_w = w->Width() - w->WorkSpaceWidth(), frame_h = w->Height() - w->WorkSpaceHeight();
    w->Resize(2000 + frame_w, 1200 + frame_h);
    EXPECT_EQ(w->mle_1->Width(), 1550);
    EXPECT_EQ(w->mle_1->X(), 439);
    EXPECT_EQ(w->mle_1->Height(), 352);
    EXPECT_EQ(w->dw_1->X(), 10);
    EXPECT_EQ(w->dw_1->Y(), 410);
    EXPECT_EQ(w->dw_1->Width(), 1980);
    EXPECT_EQ(w->dw_1->Height(), 780);
    EXPECT_EQ(w->cb_execute->X(), 37);
    // A margin of 0: the full width, down to the bottom edge.
    host_->gi_broderwidth = 0;
    w->Resize(2000 + frame_w, 1200 + frame_h);
    EXPECT_EQ(w->dw_1->X(), 0);
    EXPECT_EQ(w->dw_1->Width(), 2000);
    EXPECT_EQ(w->dw_1->Height(), 790);
    // Too small a window: sizes stop at 0.
    host_->gi_broderwidth = 30000;
    w->Resize(300, 300);
    EXPECT_EQ(w->mle_1->Width(), 0);
    EXPECT_EQ(w->dw_1->Width(), 0);
    EXPECT_EQ(w->dw_1->Height(), 0);
}

// Alt+E, Alt+U and Alt+C press Execute, Undo and Close as clicks do; no
// letter reaches the editor as text.
TEST_F(SqlConsoleTest, AltLettersPressTheButtons) {
    auto alt = [&](int key) {
        user.key_down(18);
        user.press(key);
        user.key_up(18);
    };
    type_anew("select * from t");
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    alt('E');
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 0 行"}));
    EXPECT_EQ(w->mle_1->Text.str(), "SELECT * FROM T");
    EXPECT_TRUE(w->ib_onoff);
    user.press(35, rt::kCtrlFlag);
    user.type("z");
    const std::string typed = w->mle_1->Text.str();
    EXPECT_EQ(typed, "SELECT * FROM TZ");
    alt('U');
    EXPECT_NE(w->mle_1->Text.str(), typed);
    EXPECT_EQ(w->mle_1->Text.str().find('Z'), std::string::npos);
    alt('C');
    EXPECT_FALSE(query::w_sql_var);
}

// The console's boxes and border: maximized, its editor and grid take the
// screen; restored, its size comes back; dragged smaller, it stops where
// the editor and the grid keep a width and a height; minimized and
// restored, its layout stands.
TEST_F(SqlConsoleTest, TheBoxesAndTheBorderRunTheLayout) {
    host_->gi_broderwidth = 100;
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (2)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    run("select a from t");
    take_boxes();
    auto laid_out = [&](const char* when) {
        const int ww = w->WorkSpaceWidth(), wh = w->WorkSpaceHeight();
        EXPECT_EQ(w->mle_1->Width(), ww - 100 - 440) << when;
        EXPECT_EQ(w->dw_1->X(), 100) << when;
        EXPECT_EQ(w->dw_1->Width(), ww - 200) << when;
        EXPECT_EQ(w->dw_1->Height(), wh - 510) << when;
    };
    user.maximize_box(*w);
    EXPECT_EQ(w->state, ui::WindowState::Maximized);
    EXPECT_EQ(w->Width(), rt::px_to_lu_x(1024));
    laid_out("maximized");
    ASSERT_TRUE(ui::write_png(ui::render_screen(), rt::String::from_utf8(::testing::TempDir() + "console_maximized.png")));
    user.maximize_box(*w);  // the restore box
    EXPECT_EQ(w->state, ui::WindowState::Normal);
    EXPECT_EQ(w->Width(), 2309);
    EXPECT_EQ(w->Height(), 1396);
    laid_out("restored");
    user.drag_border(*w, ui::Window::Edge::BottomRight, -5000, -5000);
    EXPECT_EQ(w->mle_1->Width(), 1);
    EXPECT_EQ(w->dw_1->Height(), 1);
    laid_out("smallest");
    user.drag_border(*w, ui::Window::Edge::BottomRight, 800, 600);
    EXPECT_EQ(w->mle_1->Width(), 801);
    laid_out("dragged");
    ASSERT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "console_resized.png")));
    user.minimize_box(*w);
    EXPECT_EQ(w->state, ui::WindowState::Minimized);
    user.minimize_box(*w);
    EXPECT_EQ(w->state, ui::WindowState::Normal);
    EXPECT_EQ(w->mle_1->Width(), 801);
    laid_out("minimized and restored");
}

// The user scrolls the result to its last row and makes the console taller,
// by its border and then by its maximize box: the grid never starts past
// its last page, so the rows that come to fit show at once, the bar's down
// arrow has nowhere to go, and maximized, where every row fits, the first
// row shows again.
TEST_F(SqlConsoleTest, RowsThatComeToFitWhenTheWindowGrowsShowAtOnce) {
    ui::DataWindowControl& grid = *w->dw_1;
    const int rows = 30;
    for (int i = 1; i <= rows; ++i)
        ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (" + std::to_string(i) + ")"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    run("select a from t order by a");
    take_boxes();
    ASSERT_EQ(grid.RowCount().get(), rows);
    const long per_page = grid.core().rows_per_page();
    const long last_page = rows - per_page + 1;
    ASSERT_GT(last_page, 3);
    auto first = [&] { return grid.core().first_visible_row(); };
    auto cycle_shows_all = [&] {
        w->paint_pending();
        const gfx::Rect r = grid.surface_rect();
        std::vector<gfx::Rgb> cycle, whole;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) cycle.push_back(w->surface().pixel(x, y));
        const gfx::Surface all = ui::render_control(grid);
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) whole.push_back(all.pixel(x, y));
        return cycle == whole;
    };
    user.click(grid, 100, 120);
    user.press(35, rt::kCtrlFlag);  // the last row
    ASSERT_EQ(first(), last_page);
    // Taller by the border: the last page starts as many rows higher as
    // now fit in addition.
    const dw::Band* detail = grid.core().definition().band("detail");
    ASSERT_TRUE(detail);
    user.drag_border(*w, ui::Window::Edge::Bottom, 0, 2 * detail->height());
    const long taller_page = rows - grid.core().rows_per_page() + 1;
    ASSERT_LT(taller_page, last_page - 1);
    EXPECT_EQ(first(), taller_page);
    EXPECT_EQ(grid.Describe("DataWindow.FirstRowOnPage").str(), std::to_string(taller_page));
    // The bar's down arrow, inside the 2-pixel border: at the end, it stays.
    ASSERT_TRUE(grid.core().vscroll_bar_shown());
    const int arrow_x = (rt::lu_to_px_x(grid.Width()) - 2 - 8) * 35 / 8 + 1;
    const int arrow_y = (rt::lu_to_px_y(grid.Height()) - 2 - 8) * 4;
    user.click(grid, arrow_x, arrow_y);
    EXPECT_EQ(first(), taller_page);
    EXPECT_TRUE(cycle_shows_all());
    ASSERT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "console_taller.png")));
    // Maximized every row fits: the first one shows, and no bar.
    user.maximize_box(*w);
    ASSERT_GE(grid.core().rows_per_page(), rows);
    EXPECT_EQ(first(), 1);
    EXPECT_FALSE(grid.core().vscroll_bar_shown());
    EXPECT_TRUE(cycle_shows_all());
    ASSERT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "console_taller_maximized.png")));
    // Restored, the current (last) row is where the view left it: Ctrl+Home
    // and Ctrl+End still go to the ends.
    user.maximize_box(*w);
    EXPECT_EQ(first(), 1);
    user.press(35, rt::kCtrlFlag);
    EXPECT_EQ(first(), taller_page);
    user.press(36, rt::kCtrlFlag);
    EXPECT_EQ(first(), 1);
}

// The statement is chosen as a user chooses it: Shift+Home on its own line,
// a drag over it, "-- " typed before the one that must not run.
TEST_F(SqlConsoleTest, TheStatementSelectedByKeyOrMouseRunsAlone) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    // A statement typed on a new line under another, selected with Shift+Home.
    type_anew("select * from t");
    user.press(13);
    user.type("insert into t values (2)");
    user.press(36, rt::kShiftFlag);
    EXPECT_EQ(w->mle_1->SelectedText().str(), "INSERT INTO T VALUES (2)");
    ASSERT_TRUE(ui::write_png(ui::render_window(*w), rt::String::from_utf8(::testing::TempDir() + "sql_console_selection.png")));
    user.click(*w->cb_execute);
    EXPECT_EQ(take_boxes(), (Lines{"系统信息|本次操作影响的行数为：1行"}));
    EXPECT_EQ(committed_rows(), 2);
    // Shift+Up from there takes the line above in as well: two statements,
    // which the transaction refuses, and nothing runs.
    user.press(35);
    user.press(38, rt::kShiftFlag);
    user.press(36, rt::kShiftFlag);
    EXPECT_EQ(w->mle_1->SelectedText().str(), "SELECT * FROM T\r\nINSERT INTO T VALUES (2)");
    user.click(*w->cb_execute);
    const Lines refused = take_boxes();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("系统错误信息|datawindow 语法错误：", 0), 0u) << refused[0];
    EXPECT_EQ(committed_rows(), 2);
    // A drag over the first line selects it: the SELECT alone runs.
    auto [xa, ya] = point_in_editor(0, "");
    auto [xb, yb] = point_in_editor(0, "SELECT * FROM T");
    user.mouse_down(*w->mle_1, xa - 4, ya);
    user.move_to(*w->mle_1, xb, yb);
    user.mouse_up(w->mle_1->screen_x() + xb, w->mle_1->screen_y() + yb);
    EXPECT_EQ(w->mle_1->SelectedText().str(), "SELECT * FROM T");
    user.click(*w->cb_execute);
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|满足条件的记录共 2 行"}));
    EXPECT_EQ(committed_rows(), 2);
}

TEST_F(SqlConsoleTest, DashesTypedAfterAClickBeforeTheStatementDisableIt) {
    ASSERT_EQ(sqlca.ExecuteImmediate("INSERT INTO T VALUES (1)"), 0);
    ASSERT_EQ(sqlca.Commit(), 0);
    type_anew("update t set a = 5 where a = 1");
    // The caret stands at the end; a click before the first character puts it at the start.
    auto [x, y] = point_in_editor(0, "");
    user.click(*w->mle_1, x - 4, y);
    user.type("-- ");
    EXPECT_EQ(w->mle_1->Text.str(), "-- UPDATE T SET A = 5 WHERE A = 1");
    user.press(36, rt::kCtrlFlag);
    user.press(35, rt::kShiftFlag | rt::kCtrlFlag);
    user.click(*w->cb_execute);
    EXPECT_EQ(take_boxes(), (Lines{"系统提示|非法 SQL 语句或被禁止的操作！"}));
    db::Transaction other;
    ASSERT_EQ(database.connect(other), 0);
    rt::Long a;
    other.SelectInto("SELECT max(A) FROM T", {}, {&a});
    other.Disconnect();
    EXPECT_EQ(a.is_null() ? -1 : a.get(), 1);
    // A double click on the word UPDATE and typing replace it; the user can go on.
    auto [xw, yw] = point_in_editor(0, "-- UPD");
    user.double_click(*w->mle_1, xw, yw);
    EXPECT_EQ(w->mle_1->SelectedText().str(), "UPDATE");
}

}  // namespace
}  // namespace querytest
