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
    EXPECT_EQ(retrieved(), Lines{select + " WHERE (q.rq >= '2024/02/29')"});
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

}  // namespace
}  // namespace querytest
