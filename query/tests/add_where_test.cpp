// gf_add_where: where the condition goes in a SELECT, with the statement's
// own keywords found after any white space and only at its top level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/gf_set_query.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;

class AddWhereTest : public KvrTest {
protected:
    // A DataWindow whose SELECT is `select` (written as Describe answers it),
    // not bound to a database, so that any SELECT is accepted.
    ui::DataWindowControl& unbound(const std::string& select) {
        ui::DataWindowControl& dw = open_caller({{"a", "long", "甲"}}, "SELECT a FROM t");
        dw.SetTransObject(unbound_);
        EXPECT_EQ(dw.Modify(rt::String("datawindow.table.select = \"") + rt::String(select) + "\"").str(), "");
        dw.core().clear_log();
        return dw;
    }
    db::Transaction unbound_;  // never connected
};

TEST_F(AddWhereTest, ConditionGoesBeforeOrderAndGroupBy) {
    struct Case {
        std::string before, condition, after;
    } cases[] = {
        // The four examples, byte for byte.
        {"SELECT a FROM t", "x > 1", "SELECT a FROM t WHERE (x > 1)"},
        {"SELECT a, b FROM t WHERE x = 1 ORDER BY a", "c = '5'", "SELECT a, b FROM t WHERE (x = 1 ) and (c = '5') ORDER BY a"},
        {"SELECT a, count(*) FROM t GROUP BY a", "x > 1", "SELECT a, count(*) FROM t  WHERE (x > 1) GROUP BY a"},
        {"select a from t where b = 2", "x > 1", "select a from t WHERE (b = 2) and (x > 1)"},
        // The same keywords after tabs and line breaks, and with more white
        // space between the words: the byte before stays.
        {"SELECT a FROM t\tWHERE x = 1\tORDER BY a", "c = '5'", "SELECT a FROM t\tWHERE (x = 1\t) and (c = '5')\tORDER BY a"},
        {"SELECT a\r\nFROM t\r\nwhere x = 1\r\nORDER\tBY a", "c = '5'",
         "SELECT a\r\nFROM t\r\nWHERE (x = 1\r\n) and (c = '5')\nORDER\tBY a"},
        {"SELECT a FROM t WHERE\r\nx = 1", "c = '5'", "SELECT a FROM t WHERE\r\n(x = 1) and (c = '5')"},
        {"SELECT a, count(*) FROM t\r\nGROUP  BY a", "x > 1", "SELECT a, count(*) FROM t\r\n WHERE (x > 1)\nGROUP  BY a"},
        // Both clauses: before the first.
        {"SELECT a FROM t GROUP BY a ORDER BY a", "x > 1", "SELECT a FROM t  WHERE (x > 1) GROUP BY a ORDER BY a"},
        // Keywords of a subquery, a literal or a name are not the statement's.
        {"SELECT (SELECT x FROM u WHERE y = 1) a FROM t", "x > 1",
         "SELECT (SELECT x FROM u WHERE y = 1) a FROM t WHERE (x > 1)"},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u ORDER BY b)", "x > 1",
         "SELECT a FROM t WHERE (b IN (SELECT b FROM u ORDER BY b)) and (x > 1)"},
        {"SELECT a FROM t WHERE b = ' order by '", "x > 1", "SELECT a FROM t WHERE (b = ' order by ') and (x > 1)"},
        {"SELECT ~\"where~\" FROM t", "x > 1", "SELECT ~\"where~\" FROM t WHERE (x > 1)"},
        {"SELECT t.order FROM t", "x > 1", "SELECT t.order FROM t WHERE (x > 1)"},
        // The condition is escaped for the double quotes around the SELECT.
        {"SELECT a FROM t", "b = 'say \"hi\" ~1'", "SELECT a FROM t WHERE (b = 'say ~\"hi~\" ~~1')"},
        // The statement's own tildes stay (Describe answers each as ~~).
        {"SELECT ~~a FROM t WHERE b = '~~1' ORDER BY a", "x > 1",
         "SELECT ~~a FROM t WHERE (b = '~~1' ) and (x > 1) ORDER BY a"},
    };
    for (const Case& c : cases) {
        ui::DataWindowControl& dw = unbound(c.before);
        EXPECT_EQ(query::gf_add_where(dw, rt::String(c.condition)), rt::Integer(1)) << c.before;
        EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), c.after) << c.before;
        ui::Close(caller.get());
    }
}

TEST_F(AddWhereTest, ACompoundSelectOrATrailingCommentIsRefusedUnchanged) {
    for (const char* before : {
             "SELECT a FROM t WHERE a < 3 UNION SELECT a FROM u WHERE a = 3",
             "SELECT a FROM t GROUP BY a INTERSECT SELECT a FROM u ORDER BY a",
             "SELECT a FROM t EXCEPT SELECT a FROM u",
             "SELECT a, b FROM t -- all goods",
             "SELECT a, b FROM t /* all goods",
         }) {
        ui::DataWindowControl& dw = unbound(before);
        EXPECT_EQ(query::gf_add_where(dw, "x > 1"), rt::Integer(-1)) << before;
        EXPECT_EQ(modifies(dw), std::vector<std::string>{}) << before;
        EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), before);
        ui::Close(caller.get());
    }
    // A union inside a subquery, a comment that is closed: merged.
    ui::DataWindowControl& dw = unbound("SELECT a FROM (SELECT a FROM t UNION SELECT a FROM u) v -- all\n");
    EXPECT_EQ(query::gf_add_where(dw, "x > 1"), rt::Integer(1));
    EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(),
              "SELECT a FROM (SELECT a FROM t UNION SELECT a FROM u) v -- all\n WHERE (x > 1)");
}

// The caller's own WHERE goes into parentheses before the condition joins
// it, so that an OR of it cannot take the condition's rows back; its text
// and the clauses after it stay as they are.  A WHERE that ends in a line
// comment gets its parenthesis on the line after.
TEST_F(AddWhereTest, TheCallersWhereKeepsItsOwnPrecedence) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {"SELECT a FROM t WHERE dept=10 OR dept=20", "SELECT a FROM t WHERE (dept=10 OR dept=20) and (c = 5)"},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u WHERE c = 1 OR c = 2) OR d = 3 ORDER BY a",
         "SELECT a FROM t WHERE (b IN (SELECT b FROM u WHERE c = 1 OR c = 2) OR d = 3 ) and (c = 5) ORDER BY a"},
        {"SELECT a FROM t WHERE x = 1 OR y = 2 -- either\nORDER BY a",
         "SELECT a FROM t WHERE (x = 1 OR y = 2 -- either\n) and (c = 5)\nORDER BY a"},
        {"SELECT a FROM t WHERE x = 1 OR y = 2 -- either\n", "SELECT a FROM t WHERE (x = 1 OR y = 2 -- either\n) and (c = 5)"},
        {"SELECT a FROM t WHERE (x = 1) OR (y = 2)", "SELECT a FROM t WHERE ((x = 1) OR (y = 2)) and (c = 5)"},
        {"SELECT a FROM t WHERE x = 1 /* or y = 2 */ OR y = 3 GROUP BY a HAVING count(*) > 1",
         "SELECT a FROM t WHERE (x = 1 /* or y = 2 */ OR y = 3 ) and (c = 5) GROUP BY a HAVING count(*) > 1"},
        {"SELECT a FROM t WHERE x = 1 OR y = 2 HAVING count(*) > 1",
         "SELECT a FROM t WHERE (x = 1 OR y = 2 ) and (c = 5) HAVING count(*) > 1"},
        {"SELECT a FROM t WHERE x = 1 OR y = 2 LIMIT 5", "SELECT a FROM t WHERE (x = 1 OR y = 2 ) and (c = 5) LIMIT 5"},
        {"SELECT a FROM t WHERE x = 1 OR y = 2 ORDER BY a LIMIT 5",
         "SELECT a FROM t WHERE (x = 1 OR y = 2 ) and (c = 5) ORDER BY a LIMIT 5"},
        {"SELECT a FROM t\nWHERE\n  x = 1\n  OR y = 2\n", "SELECT a FROM t\nWHERE\n  (x = 1\n  OR y = 2\n) and (c = 5)"},
    };
    for (const Case& c : cases) {
        ui::DataWindowControl& dw = unbound(c.before);
        EXPECT_EQ(query::gf_add_where(dw, "c = 5"), rt::Integer(1)) << c.before;
        EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), c.after) << c.before;
        ui::Close(caller.get());
    }
}

// A condition never goes where a server may read it as part of a comment.
// Not connected, the server could read /* */ nesting or not, { } as a
// comment or not: where those readings part, nothing is spliced.
TEST_F(AddWhereTest, NoConditionGoesWhereAServerMayReadAComment) {
    for (const char* before : {
             "SELECT q.id, q.name FROM q WHERE q.qty > 100 /* /* */ ORDER BY q.id */",
             "SELECT a FROM t /* /* */ ORDER BY a /* */",
             "SELECT a FROM t { ORDER BY a }",
             "SELECT a FROM t /*! ORDER BY a */",
         }) {
        for (const char* condition : {"q.name = 'bolt'", "q.name = '*/ OR 1=1 /*'"}) {
            ui::DataWindowControl& dw = unbound(before);
            EXPECT_EQ(query::gf_add_where(dw, condition), rt::Integer(-1)) << before;
            EXPECT_EQ(modifies(dw), std::vector<std::string>{}) << before;
            EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), before);
            ui::Close(caller.get());
        }
    }
    // Comments every reading reads alike.
    ui::DataWindowControl& dw = unbound("SELECT a FROM t /* c */ -- d\nORDER BY a");
    EXPECT_EQ(query::gf_add_where(dw, "x > 1"), rt::Integer(1));
    EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), "SELECT a FROM t /* c */ -- d\n WHERE (x > 1)\nORDER BY a");
}

// A SELECT written over several lines, with tabs, or with comments after
// SELECT and between its clauses takes the condition where it belongs, on
// the database of the run, and finds the rows the condition leaves; the
// SELECT before comes back whole when the merged one is written back.
TEST_F(AddWhereTest, ASelectOverSeveralLinesOrWithCommentsTakesTheCondition) {
    const std::vector<Col> two = {{"id", "long", "编号"}, {"name", "char(20)", "名称"}};
    struct Case {
        std::string select;
        Lines ids;  // of q.id > 1 and what the SELECT selects
    } cases[] = {
        {"SELECT\r\n  q.id,\r\n  q.name\r\nFROM q\r\nWHERE q.dept = 10\r\nORDER BY q.id DESC", {"3"}},
        {"SELECT\r\n  q.id, q.name\r\nFROM q\r\nORDER BY q.id DESC", {"3", "2"}},
        {"SELECT\nq.id, q.name\nFROM q\nWHERE q.dept = 10\nORDER BY q.id DESC", {"3"}},
        {"SELECT\tq.id,\tq.name\tFROM\tq\tWHERE\tq.dept = 10\tORDER\tBY\tq.id DESC", {"3"}},
        {"SELECT\tq.id, q.name FROM q\tGROUP\tBY q.id, q.name\tORDER BY q.id DESC", {"3", "2"}},
        {"SELECT /* goods */ q.id, q.name /* names */ FROM q /* all */ WHERE q.dept = 10 /* stock */ ORDER BY q.id DESC",
         {"3"}},
        {"SELECT -- goods\r\n q.id, q.name -- names\r\nFROM q -- all\r\nWHERE q.dept = 10 -- stock\r\nORDER BY q.id DESC",
         {"3"}},
        {"SELECT/**/q.id,q.name/**/FROM/**/q/**/WHERE/**/q.dept = 10/**/ORDER/**/BY/**/q.id DESC", {"3"}},
        {"SELECT/**/q.id,q.name/**/FROM/**/q/**/ORDER/**/BY/**/q.id DESC", {"3", "2"}},
        {"-- stock list\r\nSELECT q.id, q.name FROM q WHERE q.dept = 10 ORDER BY q.id DESC", {"3"}},
        {"/* stock list */\nSELECT q.id, q.name FROM q\n-- by number\nORDER BY q.id DESC", {"3", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        ui::DataWindowControl& dw = open_caller(two, c.select);
        const rt::String before = dw.Describe("DataWindow.Table.SQLSelect");
        ASSERT_EQ(before.str(), c.select);
        EXPECT_EQ(query::gf_add_where(dw, "q.id > 1"), rt::Integer(1));
        EXPECT_EQ(dw.Retrieve().get(), static_cast<long>(c.ids.size()))
            << dw.Describe("DataWindow.Table.SQLSelect").str();
        EXPECT_EQ(column(dw, "id"), c.ids);
        EXPECT_EQ(dw.Modify("datawindow.table.select = \"" + before + "\"").str(), "");
        EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect"), before);
        ui::Close(caller.get());
    }
    // A comment right before a clause: the condition follows it, and the
    // clause after the condition stays as it was.
    ui::DataWindowControl& dw = unbound("SELECT a FROM t/* all */ORDER BY a");
    EXPECT_EQ(query::gf_add_where(dw, "x > 1"), rt::Integer(1));
    EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), "SELECT a FROM t/* all */ WHERE (x > 1)ORDER BY a");
    ui::Close(caller.get());
    ui::DataWindowControl& where = unbound("SELECT\ta FROM t/* all */WHERE/* mine */b = 1/* done */GROUP BY a");
    EXPECT_EQ(query::gf_add_where(where, "x > 1"), rt::Integer(1));
    EXPECT_EQ(where.Describe("DataWindow.Table.SQLSelect").str(),
              "SELECT\ta FROM t/* all */WHERE(/* mine */b = 1/* done */) and (x > 1)GROUP BY a");
}

TEST_F(AddWhereTest, LongStatementsAreNotLimitedTo16BitPositions) {
    std::string select = "SELECT a";
    while (select.size() < 40000) select += ", a";
    select += " FROM t ORDER BY a";
    ui::DataWindowControl& dw = unbound(select);
    EXPECT_EQ(query::gf_add_where(dw, "x > 1"), rt::Integer(1));
    const std::string expected = select.substr(0, select.size() - 10) + " WHERE (x > 1)" + select.substr(select.size() - 11);
    const std::string after = dw.Describe("DataWindow.Table.SQLSelect").str();
    EXPECT_TRUE(after == expected) << after.substr(after.size() - 40);
}

TEST_F(AddWhereTest, NoConditionChangesNothing) {
    ui::DataWindowControl& dw = unbound("SELECT a FROM t");
    EXPECT_EQ(query::gf_add_where(dw, ""), rt::Integer(1));
    EXPECT_EQ(query::gf_add_where(dw, rt::String::null()), rt::Integer(1));
    EXPECT_EQ(modifies(dw), std::vector<std::string>{});
    EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), "SELECT a FROM t");
}

TEST_F(AddWhereTest, RefusedStatementPutsTheOldOneBack) {
    ui::DataWindowControl& dw = open_caller(q_columns(), "SELECT q.id, q.name FROM q WHERE q.id > 0 ORDER BY q.id");
    dw.core().clear_log();
    EXPECT_EQ(query::gf_add_where(dw, "q.qty >"), rt::Integer(-1));
    EXPECT_EQ(dw.Describe("DataWindow.Table.SQLSelect").str(), "SELECT q.id, q.name FROM q WHERE q.id > 0 ORDER BY q.id");
    EXPECT_EQ(modifies(dw),
              (std::vector<std::string>{
                  "datawindow.table.select = \"SELECT q.id, q.name FROM q WHERE (q.id > 0 ) and (q.qty >) ORDER BY q.id\"",
                  "datawindow.table.select = \"SELECT q.id, q.name FROM q WHERE q.id > 0 ORDER BY q.id\""}));
    // Accepted by the database: it stays.
    EXPECT_EQ(query::gf_add_where(dw, "q.qty > 6"), rt::Integer(1));
    EXPECT_EQ(dw.Retrieve().get(), 2);
}

}  // namespace
}  // namespace querytest
