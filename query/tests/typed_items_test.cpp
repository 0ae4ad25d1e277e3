// Conditions of 通用查询 on items whose SQL text alone does not say their
// type, run on the database: a date-time column with rows at midnight, a
// date item of a derived table, a scalar subquery and a coalesce, and
// quoted mixed-case names.  Each is compared with the rows the item holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/test_database.h"
#include "query/gf_set_query.h"
#include "query/tests/kvr_fixture.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using query::w_kvr_query;

class TypedItemsTest : public KvrTest {
protected:
    TypedItemsTest() {
        // Rows at midnight, as the library binds a date-time, and beside it.
        for (const char* sql : {
                 "CREATE TABLE tq (id integer, ts timestamp)",
                 "INSERT INTO tq VALUES (1, '2024-02-29 00:00:00')",
                 "INSERT INTO tq VALUES (2, '2024-02-29 10:30:00')",
                 "INSERT INTO tq VALUES (3, '2024-02-28 23:59:59')",
                 "INSERT INTO tq VALUES (4, '2024-03-01 00:00:00')",
                 "CREATE TABLE \"StockItem\" (\"GId\" integer, \"GName\" varchar(20))",
                 "INSERT INTO \"StockItem\" VALUES (1, 'bolt')",
                 "INSERT INTO \"StockItem\" VALUES (2, 'nut')",
             })
            EXPECT_EQ(host_->sqlca->ExecuteImmediate(sql), 0) << sql << " " << host_->sqlca->SQLErrText().to_utf8();
        EXPECT_EQ(host_->sqlca->Commit(), 0);
    }
    // gf_set_query on `dw` with one line added by the user; the ids shown.
    Lines ask(ui::DataWindowControl& dw, const char* item, const char* op, const char* value) {
        user.when_opens("w_kvr_query", [&](ui::Window& win) {
            auto& w = static_cast<w_kvr_query&>(win);
            add(w, item, op, value);
            user.click(*w.pb_ok);
        });
        query::gf_set_query(dw);
        return column(dw, "id");
    }
};

struct Case {
    const char* op;
    const char* value;
    Lines ids;
};

// On SQLite as on a server: a day is that day's midnight beside a
// date-time column.
TEST_F(TypedItemsTest, ADayFindsTheRowsAtItsMidnight) {
    ui::DataWindowControl& dw =
        open_caller({{"id", "long", "编号"}, {"ts", "datetime", "时刻"}}, "SELECT tq.id, tq.ts FROM tq ORDER BY tq.id");
    const Case cases[] = {
        {"等于", "20240229", {"1"}},
        {"小于等于", "20240229", {"1", "3"}},
        {"大于", "20240229", {"2", "4"}},
        {"小于", "20240229", {"3"}},
        {"大于等于", "20240301", {"4"}},
        {"不等于", "20240229", {"2", "3", "4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(dw, "时刻", c.op, c.value), c.ids) << c.op << " " << c.value;
        EXPECT_EQ(take_boxes(), Lines{}) << c.op;
    }
}

// The item's type decides, whatever its expression: a date column of a
// derived table, a scalar subquery and a coalesce over q.rq (2024-02-29,
// 2024-03-01, 2023-12-31).
TEST_F(TypedItemsTest, TheItemsTypeDecidesWhateverItsExpression) {
    const char* const selects[] = {
        "SELECT x.id, x.rq FROM (SELECT q.id, q.rq FROM q) x ORDER BY x.id",
        "SELECT q.id, (SELECT d.rq FROM q d WHERE d.id = q.id) FROM q ORDER BY q.id",
        "SELECT q.id, coalesce(q.rq, q.rq) FROM q ORDER BY q.id",
    };
    const Case cases[] = {
        {"大于等于", "20240229", {"1", "2"}},
        {"小于", "20240229", {"3"}},
        {"等于", "20240229", {"1"}},
        {"大于", "20240229", {"2"}},
    };
    for (const char* select : selects) {
        ui::DataWindowControl& dw = open_caller({{"id", "long", "编号"}, {"rq", "date", "日期"}}, select);
        for (const Case& c : cases) {
            EXPECT_EQ(ask(dw, "日期", c.op, c.value), c.ids) << select << " " << c.op;
            EXPECT_EQ(take_boxes(), Lines{}) << select << " " << c.op;
        }
        ui::Close(caller.get());
    }
}

// Quoted mixed-case names keep their quotes in the item and the condition.
TEST_F(TypedItemsTest, QuotedNamesKeepTheirQuotes) {
    ui::DataWindowControl& dw = open_caller({{"id", "long", "编号"}, {"name", "char(20)", "名称"}},
                                            "SELECT \"StockItem\".\"GId\", \"StockItem\".\"GName\" FROM \"StockItem\"");
    EXPECT_EQ(dw.Retrieve().get(), 2);
    const rt::String condition = run_window(dw, [&](w_kvr_query& w) {
        add(w, "名称", "等于", "nut");
        add(w, "编号", "大于", "1");
        user.click(*w.pb_ok);
    });
    EXPECT_EQ(condition.str(), "\"StockItem\".\"GName\" = 'nut' and \"StockItem\".\"GId\" > 1");
    EXPECT_EQ(ask(dw, "名称", "右包含", "ut"), Lines{"2"});
    EXPECT_EQ(take_boxes(), Lines{});
    EXPECT_EQ(ask(dw, "编号", "小于", "2"), Lines{"1"});
    EXPECT_EQ(take_boxes(), Lines{});
}

}  // namespace
}  // namespace querytest
