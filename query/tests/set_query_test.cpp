// gf_set_query on SQLite with the scripted user: every way the query window
// can close, the question before an unconditioned retrieval, and the
// messages after it; the SELECT afterwards is always the one before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/test_database.h"
#include "platform/runtime/application.h"
#include "platform/ui/desktop.h"
#include "query/gf_set_query.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using query::w_kvr_query;

class SetQueryTest : public KvrTest {
protected:
    SetQueryTest() : dw(open_q()) {
        select = dw.Describe("DataWindow.Table.SQLSelect").str();
        dw.core().clear_log();
        take_boxes();
    }
    // Runs gf_set_query with `act` playing the user in the window.
    void query(const std::function<void(w_kvr_query&)>& act) {
        user.when_opens("w_kvr_query", [&](ui::Window& w) { act(static_cast<w_kvr_query&>(w)); });
        query::gf_set_query(dw);
        EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), select);
        EXPECT_EQ(rt::Application::current().current_pointer, "Arrow!");
    }
    // The statements retrieved.
    Lines retrieved() const {
        Lines out;
        for (const dw::LogEntry& e : dw.core().log())
            if (e.what == dw::LogEntry::Retrieve) out.push_back(e.text);
        return out;
    }
    Lines ids() const { return column(dw, "id"); }

    ui::DataWindowControl& dw;
    std::string select;
};

TEST_F(SetQueryTest, CancelRetrievesNothing) {
    query([&](w_kvr_query& w) { user.click(*w.pb_can); });
    // A window that closed with a null value cancels as well.
    query([&](w_kvr_query& w) { ui::CloseWithReturn(&w, ui::Parm(rt::String::null())); });
    EXPECT_EQ(retrieved(), Lines{});
    EXPECT_EQ(take_boxes(), Lines{});
}

TEST_F(SetQueryTest, NoConditionAsksFirst) {
    user.answer_message_box(2);
    query([&](w_kvr_query& w) { user.click(*w.pb_ok); });
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|检索所有记录将占用一段时间，继续吗？|Information!"}));
    EXPECT_EQ(retrieved(), Lines{});

    user.answer_message_box(1);
    query([&](w_kvr_query& w) { user.click(*w.pb_ok); });
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|检索所有记录将占用一段时间，继续吗？|Information!"}));
    EXPECT_EQ(retrieved(), Lines{select});
    EXPECT_EQ(ids(), (Lines{"1", "2", "3"}));
    EXPECT_EQ(rt::Application::current().pointer_log(), (Lines{"HourGlass!", "Arrow!"}));
}

TEST_F(SetQueryTest, ConditionRetrievesOnceThenTheSelectIsBack) {
    query([&](w_kvr_query& w) {
        add(w, "日期", "大于等于", "20240229");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(retrieved(), Lines{select + " WHERE (q.rq >= " + day_literal("2024/02/29") + ")"});
    EXPECT_EQ(ids(), (Lines{"1", "2"}));
    EXPECT_EQ(take_boxes(), Lines{});
    // A later plain retrieval gets every row.
    EXPECT_EQ(dw.Retrieve().get(), 3);

    // A value that tries to leave its literal stays a value.
    query([&](w_kvr_query& w) {
        add(w, "名称", "等于", "x' or '1'='1", "或者");
        add(w, nullptr, nullptr, "O'Neil");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(ids(), (Lines{"2"}));
}

TEST_F(SetQueryTest, ATypedValueOfAnExpressionItemNeverBecomesSql) {
    // The item 数量/kg stands for q.qty / 2 (2.5, 5 and 6.25).
    ui::DataWindowControl& half =
        open_caller({{"id", "long", "编号"}, {"qty", "number", "数量/kg"}}, "SELECT q.id, q.qty / 2 FROM q");
    user.when_opens("w_kvr_query", [&](ui::Window& win) {
        auto& w = static_cast<w_kvr_query&>(win);
        add(w, "数量/kg", "等于", "1 or 1=1");
        EXPECT_EQ(take_boxes(), (Lines{"错误|数据类型错误！|Exclamation!"}));
        add(w, nullptr, "大于", "5");
        user.click(*w.pb_ok);
    });
    query::gf_set_query(half);
    EXPECT_EQ(column(half, "id"), (Lines{"3"}));
    EXPECT_EQ(take_boxes(), Lines{});
}

// The caller's object selects the rows of one department by a retrieval
// argument and was retrieved with department 10.  The query's Retrieve,
// which passes no argument, takes 10 again: 编号 大于 1 finds department
// 10's row 3, and the SELECT is as before.
TEST_F(SetQueryTest, AnObjectWithARetrievalArgumentIsQueriedWithItsLastOne) {
    ui::DataWindowControl& by_dept =
        open_caller(q_columns(), std::string(kQSelect) + " WHERE q.dept = :adept", "(\"adept\", number)");
    const std::string before = by_dept.Describe("DataWindow.Table.SQLSelect").str();
    ASSERT_EQ(by_dept.Retrieve({rt::Long(10)}).get(), 2);
    take_boxes();
    user.when_opens("w_kvr_query", [&](ui::Window& win) {
        auto& w = static_cast<w_kvr_query&>(win);
        add(w, "编号", "大于", "1");
        user.click(*w.pb_ok);
    });
    query::gf_set_query(by_dept);
    EXPECT_EQ(column(by_dept, "id"), Lines{"3"});
    EXPECT_EQ(take_boxes(), Lines{});
    EXPECT_EQ(by_dept.Describe("DataWindow.Table.SQLSelect").str(), before);
}

// A caller whose SELECT is written over several lines (CR LF or LF), with
// tabs, or with comments after SELECT and between its clauses: the user's
// item list is its select list, his condition is taken, the rows it leaves
// are shown, and the SELECT is as before.
TEST_F(SetQueryTest, ASelectOverSeveralLinesOrWithCommentsTakesTheCondition) {
    const std::vector<Col> two = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}};
    for (const std::string select : {
             "SELECT\r\n  q.id,\r\n  q.name\r\nFROM q\r\nWHERE q.dept = 10\r\nORDER BY q.id",
             "SELECT\n  q.id,\n  q.name\nFROM q\nWHERE q.dept = 10\nORDER BY q.id",
             "SELECT\tq.id,\tq.name\tFROM q\tWHERE q.dept = 10\tORDER BY q.id",
             "SELECT -- stock\r\n  q.id, -- number\r\n  q.name /* name */\r\nFROM q /* all */ WHERE q.dept = 10 -- kept\r\n"
             "ORDER BY q.id",
             "SELECT/* stock */q.id,q.name/**/FROM/**/q/**/WHERE/**/q.dept = 10/**/ORDER/**/BY/**/q.id",
         }) {
        SCOPED_TRACE(select);
        ui::DataWindowControl& other = open_caller(two, select);
        const rt::String before = other.Describe("DataWindow.Table.SQLSelect");
        user.when_opens("w_kvr_query", [&](ui::Window& win) {
            auto& w = static_cast<w_kvr_query&>(win);
            EXPECT_EQ(w.dw_2->Describe("column_name.values").str(), "编号\tq.id/名称\tq.name/");
            add(w, "名称", "不等于", "bolt", "并且");
            add(w, "编号", "大于", "0");
            user.click(*w.pb_ok);
        });
        query::gf_set_query(other);
        EXPECT_EQ(take_boxes(), Lines{});
        EXPECT_EQ(column(other, "id"), (Lines{"3"}));
        EXPECT_EQ(other.Describe("DataWindow.Table.SQLSelect"), before);
        EXPECT_EQ(other.Retrieve().get(), 2);
        ui::Close(caller.get());
    }
}

// A condition that would bind one branch of a union, or vanish in the
// comment that ends the SELECT, is refused: nothing is retrieved.
TEST_F(SetQueryTest, ACompoundSelectOrATrailingCommentRetrievesNothing) {
    const std::vector<Col> two = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}};
    for (const std::string select : {
             "SELECT q.id, q.name FROM q WHERE q.id < 3 UNION SELECT q.id, q.name FROM q WHERE q.id = 3 ORDER BY 1",
             "SELECT q.id, q.name FROM q -- all goods",
         }) {
        ui::DataWindowControl& other = open_caller(two, select);
        ASSERT_EQ(other.Retrieve().get(), 3) << select;
        other.core().clear_log();
        user.when_opens("w_kvr_query", [&](ui::Window& w) {
            add(static_cast<w_kvr_query&>(w), "编号", "等于", "1");
            user.click(*static_cast<w_kvr_query&>(w).pb_ok);
        });
        query::gf_set_query(other);
        EXPECT_EQ(take_boxes(), (Lines{"提示信息|查询条件有误，无法检索！|StopSign!"})) << select;
        for (const dw::LogEntry& e : other.core().log()) EXPECT_NE(e.what, dw::LogEntry::Retrieve) << e.text;
        EXPECT_EQ(column(other, "id"), (Lines{"1", "2", "3"})) << select;
        EXPECT_EQ(other.Describe("DataWindow.Table.SQLSelect").str(), select);
        ui::Close(caller.get());
    }
}

// The DataWindow is bound to the application's transaction before the
// query and stays bound, whatever it was bound to before.
TEST_F(SetQueryTest, TheQueryRunsOnTheApplicationsTransaction) {
    db::testdb::Scratch elsewhere(db::testdb::Scratch::Kind::Memory, "other");
    db::Transaction other;
    ASSERT_EQ(elsewhere.connect(other), 0) << other.SQLErrText();
    ASSERT_EQ(other.ExecuteImmediate("CREATE TABLE q (id integer, name char(20), qty numeric, rq date, status "
                                     "char(1), dept integer, tm time)"),
              0);
    ASSERT_EQ(other.ExecuteImmediate("INSERT INTO q VALUES (9, 'bolt', 5, '2024-02-29', '1', 10, '08:00:00')"), 0);
    ASSERT_EQ(other.Commit(), 0);
    dw.SetTransObject(other);
    ASSERT_EQ(dw.Retrieve().get(), 1);
    query([&](w_kvr_query& w) {
        add(w, "名称", "等于", "bolt");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(ids(), (Lines{"1"}));
    EXPECT_EQ(dw.Retrieve().get(), 3);
    dw.SetTransObject(*host_->sqlca);
    other.Disconnect();
}

TEST_F(SetQueryTest, NoRowsIsSaid) {
    query([&](w_kvr_query& w) {
        add(w, "名称", "等于", "zzz");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(ids(), Lines{});
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|没有符合条件的记录存在！|Information!"}));
}

TEST_F(SetQueryTest, RefusedConditionRetrievesNothing) {
    ASSERT_EQ(dw.Retrieve().get(), 3);
    dw.core().clear_log();
    query([&](w_kvr_query& w) { ui::CloseWithReturn(&w, ui::Parm("q.qty >")); });
    EXPECT_EQ(take_boxes(), (Lines{"提示信息|查询条件有误，无法检索！|StopSign!"}));
    EXPECT_EQ(retrieved(), Lines{});
    EXPECT_EQ(ids(), (Lines{"1", "2", "3"}));
}

TEST_F(SetQueryTest, FailedRetrievalIsNotCalledNoRows) {
    // Accepted as a statement, failing as it runs (an integer overflow).
    query([&](w_kvr_query& w) {
        ui::CloseWithReturn(&w, ui::Parm("abs(q.id - 9223372036854775807 - 2) > 0"));
    });
    ASSERT_EQ(retrieved().size(), 1u);
    const Lines boxes = take_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("StopSign!"), std::string::npos);
    EXPECT_EQ(boxes[0].find("没有符合条件"), std::string::npos);
}

TEST_F(SetQueryTest, TildesOfTheStatementAndTheConditionStay) {
    // ~q.id (bitwise not) is below 0 for every id; '~' is a literal tilde.
    ui::DataWindowControl& tilde = open_caller(q_columns(), std::string(kQSelect) + " WHERE ~q.id < 0");
    const std::string before = tilde.Describe("DataWindow.Table.SQLSelect").str();
    EXPECT_EQ(before, std::string(kQSelect) + " WHERE ~~q.id < 0");
    user.when_opens("w_kvr_query", [&](ui::Window& w) {
        ui::CloseWithReturn(&w, ui::Parm("q.name <> '~' and q.qty > 6"));
    });
    query::gf_set_query(tilde);
    EXPECT_EQ(column(tilde, "id"), (Lines{"2", "3"}));
    EXPECT_EQ(tilde.Describe("DataWindow.Table.SQLSelect").str(), before);
    EXPECT_EQ(tilde.Retrieve().get(), 3);
}

// The caller's WHERE keeps its OR to itself: the user's condition narrows
// what it selects, through the query window and through gf_add_where, on
// the database of the run, whatever the WHERE holds (a subquery, a comment
// line, parentheses of its own).
TEST_F(SetQueryTest, AnOrOfTheCallersWhereKeepsTheCondition) {
    const std::vector<Col> two = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}};
    ui::DataWindowControl& either = open_caller(two, "SELECT q.id, q.name FROM q WHERE q.dept=10 OR q.dept=20");
    user.when_opens("w_kvr_query", [&](ui::Window& w) {
        add(static_cast<w_kvr_query&>(w), "名称", "等于", "nut");
        user.click(*static_cast<w_kvr_query&>(w).pb_ok);
    });
    query::gf_set_query(either);
    EXPECT_EQ(column(either, "id"), (Lines{"3"}));
    EXPECT_EQ(take_boxes(), Lines{});
    ui::Close(caller.get());

    for (const std::string select : {
             "SELECT q.id, q.name FROM q WHERE q.dept IN (SELECT dept.id FROM dept WHERE dept.id = 10 OR dept.id = 20) "
             "OR q.id = 2 ORDER BY q.id",
             "SELECT q.id, q.name FROM q WHERE q.dept = 10 -- stock\nOR q.dept = 20\nORDER BY q.id",
             "SELECT q.id, q.name FROM q WHERE q.dept = 10 OR q.dept = 20 -- both\n",
             "SELECT q.id, q.name FROM q WHERE (q.dept = 10) OR (q.dept = 20) ORDER BY q.id",
         }) {
        ui::DataWindowControl& other = open_caller(two, select);
        EXPECT_EQ(query::gf_add_where(other, "q.name = 'nut'"), rt::Integer(1)) << select;
        EXPECT_EQ(other.Retrieve().get(), 1) << select << "\n" << other.Describe("DataWindow.Table.SQLSelect").str();
        EXPECT_EQ(column(other, "id"), (Lines{"3"})) << select;
        ui::Close(caller.get());
    }
}

// A SELECT whose comments a server reads nested: the condition never goes
// where the database reads a comment, and a typed value never leaves its
// literal.  PostgreSQL nests them: the comment stays in the caller's WHERE
// and the condition follows it.  SQLite does not: the condition goes before
// ORDER BY, and SQLite refuses the "*/" left after it, so nothing is
// retrieved.  A text that SQLite reads as a comment and then an ORDER BY
// (PostgreSQL as a comment not closed) takes the condition there.
TEST_F(SetQueryTest, ATypedValueInANestedCommentNeverRuns) {
    const std::vector<Col> two = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}};
    const bool nests = host_->sqlca->dbms_name() != "SQLite";
    const std::string refused = "提示信息|查询条件有误，无法检索！|StopSign!";
    const std::string none = "提示信息|没有符合条件的记录存在！|Information!";
    struct Case {
        const char* select;
        const char* value;
        Lines nested, flat;  // the ids shown where comments nest, where they do not
    } cases[] = {
        {"SELECT q.id, q.name FROM q WHERE q.qty > 100 /* /* */ ORDER BY q.id */", "bolt", {}, {}},
        {"SELECT q.id, q.name FROM q WHERE q.qty > 100 /* /* */ ORDER BY q.id */", "*/ OR 1=1 /*", {}, {}},
        {"SELECT q.id, q.name FROM q WHERE q.qty > 1 /* /* */ ORDER BY q.id */", "bolt", {"1"}, {}},
        {"SELECT q.id, q.name FROM q WHERE q.qty > 1 /* /* */ ORDER BY q.id */", "*/ OR 1=1 /*", {}, {}},
        {"SELECT q.id, q.name FROM q /* /* */ ORDER BY q.id /* */", "bolt", {}, {"1"}},
    };
    for (const Case& c : cases) {
        ui::DataWindowControl& other = open_caller(two, c.select);
        other.core().clear_log();
        user.when_opens("w_kvr_query", [&](ui::Window& w) {
            add(static_cast<w_kvr_query&>(w), "名称", "等于", c.value);
            user.click(*static_cast<w_kvr_query&>(w).pb_ok);
        });
        query::gf_set_query(other);
        const Lines& ids = nests ? c.nested : c.flat;
        EXPECT_EQ(column(other, "id"), ids) << c.select << " / " << c.value;
        // Taken, the statement retrieved found its rows (or none); refused,
        // nothing was retrieved.
        bool retrieved = false;
        for (const dw::LogEntry& e : other.core().log()) retrieved = retrieved || e.what == dw::LogEntry::Retrieve;
        EXPECT_EQ(take_boxes(), retrieved ? (ids.empty() ? Lines{none} : Lines{}) : Lines{refused})
            << c.select << " / " << c.value;
        EXPECT_EQ(other.Describe("DataWindow.Table.SQLSelect").str(), c.select);
        ui::Close(caller.get());
    }
}

}  // namespace
}  // namespace querytest
